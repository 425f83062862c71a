#ifndef SORVEL_FUZZ_WHOLE_RUN_ORACLE_H
#define SORVEL_FUZZ_WHOLE_RUN_ORACLE_H

// The oracle of one run: what its command line asks for (predict) and
// whether the run ended in an outcome that the command line allows (judge).

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <string>
#include <vector>

#include "whole_run_output.h"
#include "whole_run_process.h"

namespace wholeRun {

// ---------------------------------------------------------------- the command line

// What the command line asks for, read by the documented rules: options are
// the arguments before the last two, compared whole; "-r" takes the next
// argument as its number when that is still an option and its value (see
// segmentValue) is not 0.
struct Prediction {
    enum Kind { Title, Help, Message, Run } kind = Run;
    std::string message;  // for Message: the exact standard error
    bool reduced = false, rational = false, optimiseGirth = true, time = false;
    unsigned verbosity = 0;
    unsigned redStrand = 0;
    std::string notation, diagram;
};

// The number that "-r" reads from s, worked out on its digits as text: what
// atoi reads (leading blanks, an optional sign, the digits, the rest
// ignored), a negative value modulo 2^32; a value beyond the range of int is
// no segment and gives the largest unsigned number.
inline unsigned segmentValue(const std::string& s) {
    size_t k = 0;
    while (k < s.size() && std::isspace(static_cast<unsigned char>(s[k]))) ++k;
    bool negative = false;
    if (k < s.size() && (s[k] == '+' || s[k] == '-')) negative = s[k++] == '-';
    std::string digits;
    while (k < s.size() && s[k] >= '0' && s[k] <= '9') digits += s[k++];
    digits.erase(0, digits.find_first_not_of('0'));
    const std::string limit = negative ? "2147483648" : "2147483647";
    if (digits.size() > limit.size() || (digits.size() == limit.size() && digits > limit))
        return 0xFFFFFFFFu;
    const unsigned long long v = digits.empty() ? 0 : std::stoull(digits);
    return static_cast<unsigned>(negative ? 0 - v : v);
}

inline Prediction predict(const std::vector<std::string>& args) {
    Prediction p;
    size_t n = args.size();
    const std::string keywordError = "Next to last parameter has to be \"braid\", \"dt\" or \"pd\".\n";
    if (n == 0) {
        p.kind = Prediction::Title;
        return p;
    }
    if (n == 1) {
        if (args[0] == "-h") {
            p.kind = Prediction::Help;
        } else {
            // The program's own name stands in the keyword's place.
            p.kind = Prediction::Message;
            p.message = keywordError;
        }
        return p;
    }
    for (size_t i = 0; i + 2 < n; ++i) {
        const std::string& o = args[i];
        if (o == "-v") {
            if (p.verbosity == 0) p.verbosity = 1;
        } else if (o == "-vv") {
            p.verbosity = 2;
        } else if (o == "-h") {
            p.kind = Prediction::Message;
            p.message = "For help, give -h as only parameter.\n";
            return p;
        } else if (o == "-t") {
            p.time = true;
        } else if (o == "-q") {
            p.rational = true;
        } else if (o == "-r") {
            p.reduced = true;
            if (i + 3 < n) {
                unsigned v = segmentValue(args[i + 1]);
                if (v != 0) {
                    p.redStrand = v;
                    ++i;
                }
            }
        } else if (o == "-g") {
            p.optimiseGirth = false;
        } else {
            p.kind = Prediction::Message;
            p.message = "Unrecognised option \"" + o + "\".\n";
            return p;
        }
    }
    p.notation = args[n - 2];
    p.diagram = args[n - 1];
    if (p.notation != "braid" && p.notation != "dt" && p.notation != "pd") {
        p.kind = Prediction::Message;
        p.message = keywordError;
    }
    return p;
}

// ---------------------------------------------------------------- judging one run

// The exit statuses: a finished run, the title and the help end with 0, a
// thrown code and exhausted memory with 1, a refused command line (an option
// or notation error, a segment that cannot be marked) with 2.
constexpr int statusFinished = 0, statusFailed = 1, statusRefused = 2;

struct Verdict {
    std::string outcome;  // result, parse-error, option-message, segment, empty-reduced,
                          // title, help, error-N, out-of-memory, signal, timeout,
                          // sanitizer, unexpected, "slow, more than 12 crossings"; the
                          // fuzzer adds "slow chosen order or segment"
    std::string failure;  // why the run is not allowed; empty when it is
    std::vector<std::string> block;
};

inline bool isSanitizerReport(const std::string& err) {
    return err.find("Sanitizer") != std::string::npos || err.find("runtime error:") != std::string::npos;
}

// Diagrams of up to this many crossings must finish within the bound.
constexpr int boundedCrossings = 12;

// knownValid: the diagram is a link diagram by construction. crossings: its
// number of crossings (every point number below 2 x crossings is held).
inline Verdict judge(const Prediction& p, const RunOutcome& r, bool knownValid, int crossings) {
    Verdict v;
    const std::string title = "sorvel, a sl3-homology calculator, version ";
    auto fail = [&](const std::string& outcome, const std::string& why) {
        v.outcome = outcome;
        v.failure = why;
        return v;
    };
    if (r.timedOut) {
        // The bound holds for diagrams of at most boundedCrossings crossings.
        // A Markov variant of a 12-letter word has up to 18, and a kink in it
        // can make the run far longer than the word's own: such a run is
        // counted, not failed, unless the sanitizers reported before the kill.
        if (crossings > boundedCrossings && !isSanitizerReport(r.err)) {
            v.outcome = "slow, more than " + std::to_string(boundedCrossings) + " crossings";
            return v;
        }
        return fail("timeout", "ran past the wall-clock bound");
    }
    if (isSanitizerReport(r.err)) return fail("sanitizer", "sanitizer report");
    if (r.signal != 0) return fail("signal", "died by signal " + std::to_string(r.signal));
    if (r.truncated) return fail("unexpected", "more output than expected");

    switch (p.kind) {
        case Prediction::Title:
            v.outcome = "title";
            if (r.status != statusFinished || !r.err.empty() || !startsWith(r.out, title) ||
                !endsWith(r.out, ". Have fun. Call with \"-h\" for help.\n") ||
                std::count(r.out.begin(), r.out.end(), '\n') != 1)
                v.failure = "expected the title line alone";
            return v;
        case Prediction::Help:
            v.outcome = "help";
            if (r.status != statusFinished || !r.err.empty() || !startsWith(r.out, title) ||
                r.out.find("Usage: sorvel [OPTIONS] braid | pd | dt NOTATION\n") == std::string::npos)
                v.failure = "expected the help text";
            return v;
        case Prediction::Message:
            v.outcome = "option-message";
            if (r.status != statusRefused || !r.out.empty() || r.err != p.message)
                v.failure = "expected exactly the message " + p.message + " and exit status 2";
            return v;
        case Prediction::Run:
            break;
    }

    const std::string errorTail = " occurred. Either your input is not a link diagram, or this is a bug.\n";
    if (r.status == statusFailed && r.err.find("\nError ") != std::string::npos && endsWith(r.err, errorTail)) {
        size_t at = r.err.rfind("\nError ");
        std::string code = r.err.substr(at + 7, r.err.size() - at - 7 - errorTail.size());
        v.outcome = "error-N";
        v.failure = "Error " + code + " on a diagram the program accepted" +
                    std::string(knownValid ? " (a valid diagram)" : "");
        return v;
    }
    if (r.status == statusFailed && r.err.find("Ran out of memory") != std::string::npos)
        return fail("out-of-memory", "ran out of memory");
    // The run ended with status 0 or 2; which one its output asks for is
    // checked with each outcome below.
    if (r.status != statusFinished && r.status != statusRefused)
        return fail("unexpected", "exit status " + std::to_string(r.status));
    auto refusedStatus = [&]() {
        if (r.status != statusRefused && v.failure.empty())
            v.failure = "a refusal ended with exit status " + std::to_string(r.status);
        return v;
    };

    std::vector<std::string> lines = splitLines(r.out);
    if (r.err == "Error parsing the given diagram.\n") {
        v.outcome = "parse-error";
        if (!r.out.empty())
            v.failure = "output next to the parse error";
        else if (knownValid)
            v.failure = "a valid diagram was rejected";
        return refusedStatus();
    }
    // The diagram line and the girth line come first in every run past the parser.
    size_t head = p.optimiseGirth ? 2 : 1;
    bool headOk =
        lines.size() >= head &&
        startsWith(lines[0], p.optimiseGirth ? "Girth-optimised link diagram (modified pd notation) ["
                                             : "Working on link diagram (modified pd notation) [") &&
        (!p.optimiseGirth || startsWith(lines[1], "Girth: "));
    if (!headOk) return fail("unexpected", "no diagram line");
    bool emptyDiagram = lines[0].find("[].") != std::string::npos;
    auto timeLinesOk = [&]() {
        size_t n = lines.size();
        if (!p.time) return n == 0 || !isTimeLine(lines[n - 1]);
        return n >= 2 && startsWith(lines[n - 2], "Run time in seconds: ") &&
               startsWith(lines[n - 1], "Memory consumption in megabytes: ");
    };
    if (startsWith(r.err, "The segment number must be between 1 and ") && endsWith(r.err, ".\n") &&
        std::count(r.err.begin(), r.err.end(), '\n') == 1) {
        v.outcome = "segment";
        if (!p.reduced || p.redStrand == 0)
            v.failure = "segment message without a segment number";
        else if (knownValid && p.redStrand <= 2u * static_cast<unsigned>(crossings))
            v.failure = "segment " + std::to_string(p.redStrand) + " refused on a diagram of " +
                        std::to_string(crossings) + " crossings";
        else if (lines.size() != head + (p.time ? 2 : 0) || !timeLinesOk())
            v.failure = "unexpected output next to the segment message";
        return refusedStatus();
    }
    if (r.err == "Reduced homology needs a diagram with at least one segment.\n") {
        v.outcome = "empty-reduced";
        if (!p.reduced || !emptyDiagram)
            v.failure = "empty-diagram message on a diagram that is not empty";
        else if (lines.size() != head + (p.time ? 2 : 0) || !timeLinesOk())
            v.failure = "unexpected output next to the empty-diagram message";
        return refusedStatus();
    }
    if (!r.err.empty()) return fail("unexpected", "unexpected standard error");
    if (r.status != statusFinished)
        return fail("unexpected", "a finished run ended with exit status " + std::to_string(r.status));

    // A finished run. A number beyond the range of int (or a negative one)
    // names no segment of any diagram and must have been refused.
    v.outcome = "result";
    if (p.reduced && p.redStrand > 0x7FFFFFFFu)
        return fail("unexpected", "reduced at segment " + std::to_string(p.redStrand) + ", which no diagram has");
    if (std::find(lines.begin(), lines.end(), "Calculating...") == lines.end() ||
        std::find(lines.begin(), lines.end(), "Done. Result:") == lines.end())
        return fail("unexpected", "no \"Calculating...\" or \"Done. Result:\"");
    v.block = resultLines(r.out);
    const std::vector<std::string>& b = v.block;
    if (b.empty() || !startsWith(b[0], p.reduced ? "Rational reduced homology: " : "Rational homology: "))
        return fail("unexpected", "the block does not begin with the homology");
    if (b.size() < 3 || !startsWith(b[1], "Total rank: ") || !startsWith(b[2], "Rational homology is "))
        return fail("unexpected", "no rank or self-duality line");
    bool torsionLines = false, torsionFree = false, s3 = false;
    for (const std::string& l : b) {
        if (isTorsionLine(l)) torsionLines = true;
        if (l == "The homology is torsion-free.") torsionFree = true;
        if (startsWith(l, "s_3-concordance invariant: ") ||
            l == "Cannot get the s3-concordance invariant of multi-component links." ||
            startsWith(l, "There are several possibilites for the s_3-concordance invariant: "))
            s3 = true;
    }
    if (p.rational && (torsionLines || torsionFree)) return fail("unexpected", "torsion over the rationals");
    if (!p.rational && torsionLines == torsionFree) return fail("unexpected", "torsion lines inconsistent");
    if (s3 == p.reduced) return fail("unexpected", "s_3 line present or missing wrongly");
    if (!timeLinesOk()) return fail("unexpected", "time lines present or missing wrongly");
    bool progress = r.out.find("Tensoring with subtangle number 1. ") != std::string::npos;
    bool tensored = lines.size() > head + 1 && !(emptyDiagram && !p.reduced);
    if (progress != (p.verbosity > 0 && tensored)) return fail("unexpected", "progress lines wrong");
    return v;
}

}  // namespace wholeRun

#endif
