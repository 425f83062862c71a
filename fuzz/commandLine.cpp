// libFuzzer target: arbitrary bytes as command lines for parseCommandLine.

#include <cstdio>
#include <cstdlib>

#include "commandLineInput.h"

// Decodes the input into arguments and hands them to check, whose answer, when not empty, is
// printed before the process ends.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::vector<std::string> args = commandLineFuzz::decode(data, size);
    std::string failure = commandLineFuzz::check(args);
    if (!failure.empty()) {
        std::fprintf(stderr, "check failed: %s\n", failure.c_str());
        for (const std::string& a : args) std::fprintf(stderr, "  arg '%s'\n", a.c_str());
        // libFuzzer treats the abort as a crash and saves the input; returning would hide the
        // failure.
        std::abort();
    }
    return 0;
}
