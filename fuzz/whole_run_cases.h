#ifndef SORVEL_FUZZ_WHOLE_RUN_CASES_H
#define SORVEL_FUZZ_WHOLE_RUN_CASES_H

// What the whole-run fuzzer draws and records: its random numbers, the
// options of a command line, the diagram of a case, its failures and the
// counts of outcomes.

#include <cstdint>
#include <map>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "whole_run_diagrams.h"
#include "whole_run_process.h"
#include "whole_run_reference.h"

namespace wholeRun {

// ---------------------------------------------------------------- random numbers

// splitmix64: the same sequence for a seed on every platform.
class Rng {
public:
    explicit Rng(uint64_t seed) : s_(seed) {}
    uint64_t next() {
        uint64_t z = (s_ += 0x9E3779B97F4A7C15ull);
        z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
        z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
        return z ^ (z >> 31);
    }
    // A number from 0 to n - 1 (n > 0).
    unsigned below(unsigned n) { return static_cast<unsigned>(next() % n); }
    // A number from lo to hi, both included.
    int range(int lo, int hi) { return lo + static_cast<int>(below(static_cast<unsigned>(hi - lo + 1))); }
    bool chance(unsigned percent) { return below(100) < percent; }
    template <class T>
    const T& pick(const std::vector<T>& v) {
        return v[below(static_cast<unsigned>(v.size()))];
    }

private:
    uint64_t s_;
};

// ---------------------------------------------------------------- options

// One well-formed option, with the segment number of "-r N" kept apart so
// that a variant of the case can renumber it.
struct Option {
    std::string name;        // "-q", "-r", "-g", "-v", "-vv", "-t"
    bool hasNumber = false;  // "-r N"
    std::string number;      // as written
};

inline std::vector<std::string> renderOptions(const std::vector<Option>& opts) {
    std::vector<std::string> t;
    for (const Option& o : opts) {
        t.push_back(o.name);
        if (o.hasNumber) t.push_back(o.number);
    }
    return t;
}

// ---------------------------------------------------------------- the cases

struct Failure {
    Failure(std::string k, std::string w, std::vector<RunOutcome> r)
        : kind(std::move(k)), what(std::move(w)), runs(std::move(r)) {}
    std::string kind;  // the generator of the case
    std::string what;
    std::vector<RunOutcome> runs;  // the runs involved, the failing one last
    std::string source;            // where the diagram came from (braid word, table knot)
};

using Counts = std::map<std::string, std::map<std::string, long>>;

inline void mergeCounts(Counts& into, const Counts& from) {
    for (const auto& k : from)
        for (const auto& o : k.second) into[k.first][o.first] += o.second;
}

inline std::string formatCounts(const Counts& c) {
    std::ostringstream s;
    for (const auto& k : c) {
        long total = 0;
        for (const auto& o : k.second) total += o.second;
        s << "  " << k.first << ": " << total << " (";
        bool first = true;
        for (const auto& o : k.second) {
            s << (first ? "" : ", ") << o.first << " " << o.second;
            first = false;
        }
        s << ")\n";
    }
    return s.str();
}

// A diagram of a case with what is known about it.
struct Diagram {
    std::string kind;  // generator, for the counts
    std::string notation, text;
    bool knownValid = false;
    int crossings = 0;
    int components = 0;  // 0 when unknown
    // Where the case knows the same link in another form.
    bool fromBraid = false;
    BraidClosure braid;
    bool hasPd = false;
    PdCode pd;  // of the braid closure
    const ReferenceKnot* knot = nullptr;
    // For a planar diagram code made from the braid's: label map of the
    // transformation (label of braidToPd -> label here), empty if none.
    std::vector<int> labelMap;
    bool dtPrime = false;  // a code of a braid closure that fixes it up to mirror image
};

}  // namespace wholeRun

#endif
