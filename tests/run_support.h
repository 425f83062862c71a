// Running the sorvel binary from tests: its output, error text and how it ended.
#ifndef SORVEL_TESTS_RUN_SUPPORT_H
#define SORVEL_TESTS_RUN_SUPPORT_H

#include <limits>
#include <string>
#include <utility>
#include <vector>

#include <cctype>
#include <cstdlib>

#include "../fuzz/whole_run_output.h"
#include "../fuzz/whole_run_process.h"
#include "../fuzz/whole_run_reference.h"

struct RunResult {
    std::string out;
    std::string err;
    int status = -1;  // exit status, or -1 when ended by a signal
    int signal = 0;   // the signal that ended it, or 0
};

// Runs the binary with the given arguments (after the program name); it is
// killed after a bound of seconds of wall-clock time.
inline RunResult runSorvel(const std::vector<std::string>& args, int seconds = 600,
                           const char* binary = SORVEL_BINARY) {
    wholeRun::RunLimits limits;
    limits.wallSeconds = seconds;
    limits.maxCapture = std::numeric_limits<size_t>::max();
    wholeRun::RunOutcome o = wholeRun::runBinary(binary, args, limits);
    RunResult r;
    r.out = std::move(o.out);
    r.err = std::move(o.err);
    r.status = o.status;
    r.signal = o.signal;
    return r;
}

using wholeRun::splitLines;

// The lines after "Done. Result:", or an empty list when it is missing.
inline std::vector<std::string> resultBlock(const std::string& out) {
    std::vector<std::string> lines = splitLines(out);
    for (size_t i = 0; i < lines.size(); ++i)
        if (lines[i] == "Done. Result:")
            return std::vector<std::string>(lines.begin() + i + 1, lines.end());
    return {};
}

// Every case of the reference data (tests/data/knots.jsonl, then links.jsonl),
// read once.
inline const std::vector<wholeRun::ReferenceEntry>& referenceCases() {
    static const std::vector<wholeRun::ReferenceEntry> cases = [] {
        std::vector<wholeRun::ReferenceEntry> all;
        for (const char* file : {"knots.jsonl", "links.jsonl"}) {
            std::vector<wholeRun::ReferenceEntry> more =
                wholeRun::loadReference(std::string(SORVEL_TEST_DATA) + "/" + file);
            all.insert(all.end(), more.begin(), more.end());
        }
        return all;
    }();
    return cases;
}

// Whether test i of a table over the reference data runs: all do, unless
// SORVEL_REFERENCE_STRIDE=n asks for every n-th (the sanitizer build does).
inline bool inReferenceSample(size_t i) {
    const char* stride = std::getenv("SORVEL_REFERENCE_STRIDE");
    if (stride == nullptr) return true;
    const long n = std::atol(stride);
    return n <= 1 || i % static_cast<size_t>(n) == 0;
}

// A test name for case i of a table: its index and its name, with every
// character other than a letter or a digit made '_'.
inline std::string caseTestName(size_t i, const std::string& name) {
    std::string n = std::to_string(i) + "_" + name;
    for (char& ch : n)
        if (!std::isalnum(static_cast<unsigned char>(ch))) ch = '_';
    return n;
}

// Lines for a failure message: each on a line of its own, indented by two.
inline std::string joinLines(const std::vector<std::string>& lines) {
    std::string s;
    for (const std::string& l : lines) s += "  " + l + "\n";
    return s;
}

#endif
