// The memory figure of the run: the peak resident set size of the process.

#include <sys/resource.h>

#include "main.h"

unsigned long getMemoryConsumption() {
    struct rusage usage;
    if (getrusage(RUSAGE_SELF, &usage) != 0) return 0;
    // Linux reports the peak in kilobytes.
    return static_cast<unsigned long>(usage.ru_maxrss) * 1024UL;
}
