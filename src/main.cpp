// The entry point and one run: options, girth order, the tensor loop with its
// simplification, homology and reports.

#include <ctime>
#include <iostream>
#include <new>

#include "main.h"

void mainAlgorithm(int argc, char** argv, long startTime, unsigned long& MemoryConsumption,
                   bool& displayTimeMemory) {
    (void)argc;
    (void)argv;
    (void)startTime;
    (void)MemoryConsumption;
    (void)displayTimeMemory;
    std::cout << "sorvel: the driver is not built yet.\n";
}

#ifndef SORVEL_NO_ENTRY_POINT
int main(int argc, char** argv) {
    long startTime = static_cast<long>(time(nullptr));
    unsigned long MemoryConsumption = 0;
    bool displayTimeMemory = false;
    try {
        mainAlgorithm(argc, argv, startTime, MemoryConsumption, displayTimeMemory);
    } catch (int n) {
        std::cerr << "\nError " << n
                  << " occurred. Either your input is not a link diagram, or this is a bug.\n";
        return 1;
    } catch (std::bad_alloc& e) {
        std::cerr << "\nError: Ran out of memory when allocating (" << e.what()
                  << "). Probably your link is just too big for the memory.\n";
        return 1;
    }
    return 0;
}
#endif
