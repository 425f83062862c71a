#ifndef SORVEL_FUZZ_WHOLE_RUN_H
#define SORVEL_FUZZ_WHOLE_RUN_H

// Whole runs of the sorvel binary on random diagrams and option sets.
//
// A case is one diagram (a random braid word, a planar diagram code made
// from a braid closure or taken from the knot table and perhaps corrupted,
// a Dowker-Thistlethwaite code from the knot table, from a braid closure or
// at random) with one random command line. The binary runs as a child
// process under a wall-clock bound; its exit status, signal, standard output
// and standard error must be one of the outcomes that the command line
// allows. Every diagram that the binary accepted is then run again with "-g"
// toggled and with "-q" toggled, and, where the case knows the same link in
// another form, in that form; a braid closure also as another braid word of
// the same link (Markov moves): the result blocks must agree. The mirror
// image of a braid closure must give the mirror block.
//
// This header holds the fuzzer itself. Each piece it uses is a header of its
// own: whole_run_process.h (running the binary), whole_run_output.h (reading
// its output), whole_run_diagrams.h (braid closures, their codes and Markov
// moves), whole_run_reference.h (the reference data), whole_run_oracle.h
// (predicting and judging one run) and whole_run_cases.h (random numbers,
// options, diagrams, failures and counts).
//
// Used by the fuzz driver fuzz/whole_run.cpp and by tests/run_fuzz.cpp.

#include <algorithm>
#include <cstdint>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "whole_run_cases.h"
#include "whole_run_diagrams.h"
#include "whole_run_oracle.h"
#include "whole_run_output.h"
#include "whole_run_process.h"
#include "whole_run_reference.h"

namespace wholeRun {

// What the generators may produce.
struct FuzzSettings {
    int maxLetters = 12;     // braid words of up to this many letters (2 to 5 strands)
    bool hugeLabels = true;  // now and then planar diagram labels up to 2^31 - 1
};

class Fuzzer {
public:
    Fuzzer(std::string binary, const std::vector<ReferenceKnot>& knots, uint64_t seed, RunLimits limits,
           FuzzSettings settings, std::function<void(const Failure&)> report)
        : binary_(std::move(binary)),
          knots_(knots),
          rng_(seed),
          moveRng_(seed ^ 0x6d61726b6f76ull),
          limits_(limits),
          settings_(settings),
          report_(std::move(report)) {}

    const Counts& counts() const { return counts_; }
    // The slowest runs so far (seconds, command line), slowest first.
    const std::vector<std::pair<double, std::string>>& slowest() const { return slowest_; }
    long runs() const { return runs_; }
    long failures() const { return failures_; }

    // One case: a diagram, a command line, its run and, when the diagram was
    // accepted, its variants.
    void oneCase() {
        Diagram d = makeDiagram();
        source_ = d.fromBraid ? "closure of the braid " + d.braid.word
                  : d.knot    ? "table knot " + d.knot->name
                              : "";
        std::vector<Option> opts = randomOptions(d.crossings);
        std::vector<std::string> args;
        bool clean = !rng_.chance(12);
        if (clean) {
            args = renderOptions(opts);
            args.push_back(d.notation);
            args.push_back(d.text);
        } else {
            args = junkCommandLine(opts, d);
        }
        Verdict v;
        RunOutcome r = run(d.kind, args, d.knownValid, d.crossings, v, {});
        if (v.outcome != "result" || !clean) return;
        variants(d, opts, r, v);
        markovVariant(d, opts, r, v);
        mirrorVariant(d, opts, r, v);
    }

private:
    std::string binary_;
    const std::vector<ReferenceKnot>& knots_;
    Rng rng_;
    // The Markov moves draw from their own sequence, so that a seed gives
    // the same diagrams and command lines with or without them.
    Rng moveRng_;
    RunLimits limits_;
    FuzzSettings settings_;
    std::function<void(const Failure&)> report_;
    Counts counts_;
    long runs_ = 0, failures_ = 0;
    std::vector<std::pair<double, std::string>> slowest_;
    std::string source_;  // of the current case

    void noteTime(const RunOutcome& r) {
        const size_t keep = 10;
        if (slowest_.size() == keep && r.seconds <= slowest_.back().first) return;
        slowest_.emplace_back(r.seconds, shellLine(r.args));
        std::sort(slowest_.begin(), slowest_.end(),
                  [](const auto& a, const auto& b) { return a.first > b.first; });
        if (slowest_.size() > keep) slowest_.pop_back();
    }

    RunOutcome run(const std::string& counter, const std::vector<std::string>& args, bool knownValid,
                   int crossings, Verdict& v, const std::vector<RunOutcome>& context) {
        RunOutcome r = runBinary(binary_, args, limits_);
        ++runs_;
        noteTime(r);
        v = judge(predict(args), r, knownValid, crossings);
        // With "-g" the subtangles are tensored in the order given, kink
        // strands last, and with "-r N" the two halves of segment N stay open
        // until the marked strand is tensored at the very end: either choice
        // can make the run far wider than with the program's own order and
        // segment. A run that times out there is not held against the
        // program when the same command line without these choices finishes
        // within the bound.
        std::vector<RunOutcome> ownOrder;
        if (v.outcome == "timeout") {
            std::vector<std::string> own = withoutChoices(args);
            if (own != args) {
                RunOutcome o = runBinary(binary_, own, limits_);
                ++runs_;
                noteTime(o);
                Verdict ov = judge(predict(own), o, knownValid, crossings);
                counts_["own order and segment of a slow run"][ov.outcome]++;
                if (ov.failure.empty()) {
                    v.outcome = "slow chosen order or segment";
                    v.failure.clear();
                } else {
                    ownOrder.push_back(o);
                }
            }
        }
        counts_[counter][v.outcome]++;
        counts_["time"][r.seconds < 0.1  ? "0 to 0.1 s"
                        : r.seconds < 1  ? "0.1 to 1 s"
                        : r.seconds < 10 ? "1 to 10 s"
                        : r.timedOut     ? "killed"
                                         : "10 s or more"]++;
        if (!v.failure.empty()) {
            Failure f{counter, v.failure, context};
            f.runs.push_back(r);
            for (const RunOutcome& o : ownOrder) f.runs.push_back(o);
            fail(f);
        }
        return r;
    }

    // The command line without "-g" and without the segment number of "-r"
    // (options stand before the notation keyword and the diagram).
    static std::vector<std::string> withoutChoices(const std::vector<std::string>& args) {
        std::vector<std::string> own;
        size_t options = args.size() < 2 ? 0 : args.size() - 2;
        for (size_t i = 0; i < args.size(); ++i) {
            if (i < options && args[i] == "-g") continue;
            if (i < options && i > 0 && args[i - 1] == "-r" && !args[i].empty() &&
                std::all_of(args[i].begin(), args[i].end(), [](char c) { return c >= '0' && c <= '9'; }))
                continue;
            own.push_back(args[i]);
        }
        return own;
    }

    void fail(Failure f) {
        f.source = source_;
        ++failures_;
        counts_["failures"][f.kind]++;
        if (report_) report_(f);
    }

    // ---- diagrams

    std::string randomWord() {
        int strands = rng_.range(2, 5);
        int len = rng_.chance(3) ? 0 : rng_.range(1, settings_.maxLetters);
        std::string w;
        for (int i = 0; i < len; ++i) {
            int o = rng_.below(static_cast<unsigned>(strands - 1));
            w += static_cast<char>((rng_.chance(50) ? 'a' : 'A') + o);
        }
        return w;
    }

    Diagram braidDiagram(const std::string& w) {
        Diagram d;
        d.kind = "braid";
        d.notation = "braid";
        d.text = w;
        d.knownValid = true;
        d.crossings = static_cast<int>(w.size());
        d.fromBraid = true;
        d.braid = closeBraid(w);
        d.components = componentCount(d.braid);
        d.hasPd = braidToPd(d.braid, d.pd);
        return d;
    }

    // A braid whose closure has a planar diagram code (a few tries).
    bool pdBraid(Diagram& d) {
        for (int tries = 0; tries < 20; ++tries) {
            d = braidDiagram(randomWord());
            if (d.hasPd) return true;
        }
        return false;
    }

    Diagram makeDiagram() {
        unsigned k = rng_.below(100);
        if (k < 30) return braidDiagram(randomWord());
        Diagram d;
        if (k < 45) {
            // A valid planar diagram code of a braid closure.
            if (!pdBraid(d)) return d;
            d.kind = "pd-braid";
            d.notation = "pd";
            d.text = pdText(d.pd.crossings);
            return d;
        }
        if (k < 52) {
            // The same, with its crossings reordered and/or its labels turned
            // along the components: still the same diagram.
            if (!pdBraid(d)) return d;
            d.kind = "pd-transformed";
            d.notation = "pd";
            std::vector<std::vector<int>> c = d.pd.crossings;
            int turn = rng_.chance(60) ? rng_.range(1, 11) : 0;
            d.labelMap.assign(d.pd.lo.size(), 0);
            for (size_t l = 1; l < d.pd.lo.size(); ++l)
                d.labelMap[l] = rotatedLabel(d.pd, static_cast<int>(l), turn);
            for (auto& x : c)
                for (int& l : x) l = d.labelMap[l];
            if (turn == 0 || rng_.chance(50))
                for (size_t i = c.size(); i > 1; --i)
                    std::swap(c[i - 1], c[rng_.below(static_cast<unsigned>(i))]);
            d.text = pdText(c);
            if (rng_.chance(15))
                d.text += rng_.pick(std::vector<std::string>{"x", "]", ",[1]", " ", "[[1,2,3,4]]"});
            return d;
        }
        if (k < 70) return corruptPd();
        // A knot of the table by its planar diagram code, or by its DT code.
        if (k < 75) return tableDiagram(true);
        if (k < 83) return tableDiagram(false);
        if (k < 88) {
            // The code of a braid closure that is a knot.
            for (int tries = 0; tries < 40; ++tries) {
                d = braidDiagram(randomWord());
                std::string dt;
                bool prime;
                if (!braidToDt(d.braid, dt, prime)) continue;
                d.kind = "dt-braid";
                d.notation = "dt";
                d.text = dt;
                d.dtPrime = prime;
                return d;
            }
            return braidDiagram("aBaB");
        }
        return perturbedDt();
    }

    // A random knot of the table, given by its pd code or by its DT code.
    Diagram tableDiagram(bool asPd) {
        Diagram d;
        d.knot = &rng_.pick(knots_);
        d.kind = asPd ? "pd-table" : "dt-table";
        d.notation = asPd ? "pd" : "dt";
        d.text = asPd ? d.knot->pd : d.knot->dt;
        d.knownValid = true;
        d.crossings = d.knot->crossings;
        d.components = 1;
        return d;
    }

    Diagram corruptPd() {
        Diagram d;
        std::vector<std::vector<int>> c;
        if (rng_.chance(75)) {
            if (!pdBraid(d)) return d;
            c = d.pd.crossings;
        } else {
            const ReferenceKnot& knot = rng_.pick(knots_);
            c = parseLists(knot.pd);
            d.crossings = knot.crossings;
        }
        d = Diagram{};
        d.kind = "pd-corrupt";
        d.notation = "pd";
        d.crossings = static_cast<int>(c.size());
        int n = static_cast<int>(c.size());
        int changes = rng_.chance(70) ? 1 : rng_.range(2, 3);
        bool textLevel = false;
        for (int ch = 0; ch < changes && !c.empty(); ++ch) {
            unsigned what = rng_.below(10);
            auto someCrossing = [&]() -> std::vector<int>& {
                return c[rng_.below(static_cast<unsigned>(c.size()))];
            };
            switch (what) {
                case 0: {  // a label changed
                    std::vector<int>& x = someCrossing();
                    x[rng_.below(static_cast<unsigned>(x.size()))] = randomLabel(n);
                    break;
                }
                case 1:  // a crossing dropped
                    c.erase(c.begin() + rng_.below(static_cast<unsigned>(c.size())));
                    break;
                case 2:  // a crossing duplicated (at most 12 crossings)
                    if (c.size() >= 12) c.erase(c.begin() + rng_.below(static_cast<unsigned>(c.size())));
                    if (!c.empty())
                        c.insert(c.begin() + rng_.below(static_cast<unsigned>(c.size() + 1)), someCrossing());
                    break;
                case 3: {  // two labels of a crossing swapped
                    std::vector<int>& x = someCrossing();
                    std::swap(x[rng_.below(4)], x[rng_.below(4)]);
                    break;
                }
                case 4: {  // labels of two crossings swapped
                    std::vector<int>& x = someCrossing();
                    std::vector<int>& y = someCrossing();
                    std::swap(x[rng_.below(4)], y[rng_.below(4)]);
                    break;
                }
                case 5: {  // a crossing turned
                    std::vector<int>& x = someCrossing();
                    std::rotate(x.begin(), x.begin() + rng_.range(1, 3), x.end());
                    break;
                }
                case 6: {  // one arc renamed everywhere
                    int from = rng_.range(1, 2 * n), to = randomLabel(n);
                    for (auto& x : c)
                        for (int& l : x)
                            if (l == from) l = to;
                    break;
                }
                case 7: {  // a label added or removed
                    std::vector<int>& x = someCrossing();
                    if (rng_.chance(50))
                        x.push_back(randomLabel(n));
                    else
                        x.pop_back();
                    break;
                }
                case 8:  // two crossings swapped
                    std::swap(someCrossing(), someCrossing());
                    break;
                default:
                    textLevel = true;
                    break;
            }
        }
        d.text = pdText(c);
        if (textLevel) d.text = corruptText(d.text);
        return d;
    }

    int randomLabel(int n) {
        unsigned k = rng_.below(200);
        if (k == 0 && settings_.hugeLabels) return rng_.range(1000000, 2147483647);  // far beyond any diagram
        if (k < 3) return rng_.range(100, 100000);
        if (k < 10) return 0;
        return rng_.range(1, 2 * n + 3);
    }

    std::string corruptText(std::string s) {
        static const std::string chars = " ,[]-x0123456789+;";
        unsigned what = rng_.below(4);
        size_t at = s.empty() ? 0 : rng_.below(static_cast<unsigned>(s.size()));
        switch (what) {
            case 0:
                if (!s.empty()) s.erase(at, 1);
                break;
            case 1:
                s.insert(at, 1, chars[rng_.below(static_cast<unsigned>(chars.size()))]);
                break;
            case 2:
                s.resize(at);
                break;
            default:
                s[at] = chars[rng_.below(static_cast<unsigned>(chars.size()))];
                break;
        }
        return s;
    }

    static std::vector<std::vector<int>> parseLists(const std::string& s) {
        std::vector<std::vector<int>> out;
        std::vector<int> cur;
        long value = 0;
        bool digit = false, neg = false;
        int depth = 0;
        for (char ch : s) {
            if (ch == '[') {
                ++depth;
                if (depth == 2) cur.clear();
            } else if (ch >= '0' && ch <= '9') {
                value = value * 10 + (ch - '0');
                digit = true;
            } else if (ch == '-') {
                neg = true;
            } else if (ch == ',' || ch == ']') {
                if (digit) cur.push_back(static_cast<int>(neg ? -value : value));
                value = 0;
                digit = neg = false;
                if (ch == ']') {
                    if (depth == 2) out.push_back(cur);
                    --depth;
                }
            }
        }
        return out;
    }

    Diagram perturbedDt() {
        Diagram d;
        d.notation = "dt";
        unsigned k = rng_.below(100);
        std::vector<int> code;
        if (k < 30) {
            // A random code: a permutation of the even labels, random signs.
            int n = rng_.chance(70) ? rng_.range(1, 7) : rng_.range(8, 12);
            for (int i = 1; i <= n; ++i) code.push_back(2 * i);
            for (size_t i = code.size(); i > 1; --i)
                std::swap(code[i - 1], code[rng_.below(static_cast<unsigned>(i))]);
            for (int& e : code)
                if (rng_.chance(30)) e = -e;
            d.kind = "dt-random";
        } else {
            const ReferenceKnot& knot = rng_.pick(knots_);
            auto lists = parseLists("[" + knot.dt + "]");
            code = lists.empty() ? std::vector<int>{} : lists[0];
            if (k < 50) {
                // Signs changed: the same plane curve with crossings changed,
                // still a knot diagram.
                int flips = rng_.range(1, 3);
                for (int f = 0; f < flips; ++f) code[rng_.below(static_cast<unsigned>(code.size()))] *= -1;
                d.kind = "dt-signs";
                d.knownValid = true;
            } else {
                d.kind = "dt-perturbed";
                unsigned what = rng_.below(5);
                int n = static_cast<int>(code.size());
                if (what == 0)
                    std::swap(code[rng_.below(n)], code[rng_.below(n)]);
                else if (what == 1)
                    code[rng_.below(n)] = rng_.range(-2 * n - 2, 2 * n + 2);
                else if (what == 2)
                    code.erase(code.begin() + rng_.below(n));
                else if (what == 3)
                    code.insert(code.begin() + rng_.below(n + 1), 2 * rng_.range(1, n + 1));
                else
                    code.push_back(2 * n + 2);
            }
        }
        d.crossings = static_cast<int>(code.size());
        d.components = 1;
        d.text = "[";
        for (size_t i = 0; i < code.size(); ++i) d.text += (i ? "," : "") + std::to_string(code[i]);
        d.text += "]";
        if (d.kind == "dt-perturbed" && rng_.chance(20)) d.text = corruptText(d.text);
        return d;
    }

    // ---- command lines

    std::vector<Option> randomOptions(int crossings) {
        std::vector<Option> opts;
        auto add = [&](const std::string& name) { opts.push_back(Option{name, false, ""}); };
        if (rng_.chance(35)) add("-q");
        if (rng_.chance(40)) {
            Option r{"-r", false, ""};
            if (rng_.chance(60)) {
                r.hasNumber = true;
                unsigned k = rng_.below(100);
                int top = std::max(1, 2 * crossings);
                if (k < 75)
                    r.number = std::to_string(rng_.range(1, top));
                else if (k < 88)
                    r.number = std::to_string(top + rng_.range(1, 6));
                else if (k < 93)
                    r.number = std::to_string(-rng_.range(1, 5));
                else if (k < 96)
                    r.number = std::to_string(rng_.range(1, top)) + "x";
                else if (k < 98)
                    r.number = "99999999999";
                else
                    // Beyond int, where the low 32 bits would name segment 1 or 2.
                    r.number = std::to_string((1ull << 32) + (k - 97));
            }
            opts.push_back(r);
        }
        if (rng_.chance(30)) add("-g");
        unsigned v = rng_.below(100);
        if (v < 12)
            add("-v");
        else if (v < 20)
            add("-vv");
        if (rng_.chance(20)) add("-t");
        if (rng_.chance(8)) add(rng_.pick(std::vector<std::string>{"-q", "-g", "-v", "-t", "-r"}));
        for (size_t i = opts.size(); i > 1; --i)
            std::swap(opts[i - 1], opts[rng_.below(static_cast<unsigned>(i))]);
        return opts;
    }

    std::vector<std::string> junkCommandLine(const std::vector<Option>& opts, const Diagram& d) {
        static const std::vector<std::string> junk = {"-x",   "--v",   "-V",   "-h", "",    " ",
                                                      "-rr",  "braid", "-q-r", "-",  "-g1", "0",
                                                      "-vvv", "pd",    "-R",   "--", "-r0"};
        std::vector<std::string> t = renderOptions(opts);
        unsigned k = rng_.below(10);
        if (k < 4) {
            t.insert(t.begin() + rng_.below(static_cast<unsigned>(t.size() + 1)), rng_.pick(junk));
            t.push_back(d.notation);
            t.push_back(d.text);
        } else if (k < 5) {
            t.push_back(rng_.pick(std::vector<std::string>{"BRAID", "Pd", "dtt", "", "-q", "knot"}));
            t.push_back(d.text);
        } else if (k < 6) {
            t.push_back(d.notation);  // the diagram missing
        } else if (k < 7) {
            t.push_back(d.notation);
            t.push_back(d.text);
            t.push_back(rng_.pick(std::vector<std::string>{"-v", "-q", "x"}));
        } else if (k < 8) {
            t = {rng_.pick(std::vector<std::string>{"-h", "aaa", d.text, "braid"})};
        } else if (k < 9) {
            t.clear();
        } else {
            t.push_back("-r");
            t.push_back("0");
            t.push_back(d.notation);
            t.push_back(d.text);
        }
        return t;
    }

    // ---- variants of an accepted diagram

    // The options with -g or -q toggled.
    static std::vector<Option> toggled(const std::vector<Option>& opts, const std::string& name) {
        std::vector<Option> t;
        bool had = false;
        for (const Option& o : opts) {
            if (o.name == name)
                had = true;
            else
                t.push_back(o);
        }
        if (!had) t.insert(t.begin(), Option{name, false, ""});
        return t;
    }

    static bool has(const std::vector<Option>& opts, const std::string& name) {
        for (const Option& o : opts)
            if (o.name == name) return true;
        return false;
    }

    // The segment number of the command line, as the program reads it (the
    // last "-r" with a number that is not 0), or 0.
    static unsigned segment(const std::vector<Option>& opts) {
        unsigned s = 0;
        for (const Option& o : opts)
            if (o.name == "-r" && o.hasNumber && segmentValue(o.number) != 0) s = segmentValue(o.number);
        return s;
    }

    // The options with every segment number replaced.
    static std::vector<Option> withSegment(std::vector<Option> opts, unsigned s) {
        for (Option& o : opts)
            if (o.name == "-r" && o.hasNumber) o.number = std::to_string(s);
        return opts;
    }

    static std::vector<std::string> commandLine(const std::vector<Option>& opts, const std::string& notation,
                                                const std::string& text) {
        std::vector<std::string> a = renderOptions(opts);
        a.push_back(notation);
        a.push_back(text);
        return a;
    }

    // Runs a variant that must finish with the block of the case.
    void expectSame(const std::string& check, const Diagram& d, const std::vector<std::string>& args,
                    const RunOutcome& first, const std::vector<std::string>& block, int crossings) {
        Verdict v;
        RunOutcome r = run("variant:" + check, args, true, crossings, v, {first});
        if (v.outcome != "result") {
            counts_["check:" + check]["no result"]++;
            return;  // reported by run() when it is a failure
        }
        bool same = sameBlock(block, v.block);
        counts_["check:" + check][same ? "same" : "different"]++;
        if (!same) fail(Failure{d.kind, check + ": the result blocks differ", {first, r}});
    }

    void variants(const Diagram& d, const std::vector<Option>& opts, const RunOutcome& first,
                  const Verdict& v) {
        bool reduced = has(opts, "-r");
        unsigned seg = segment(opts);
        bool knot = d.components == 1;
        bool rational = has(opts, "-q");
        // The cut point of "-r" without a number depends on the order of
        // the crossings; on a link it may lie on another component.
        bool orderFree = !reduced || seg != 0 || knot;

        // 1. The order of the crossings: with and without -g.
        if (orderFree)
            expectSame("g", d, commandLine(toggled(opts, "-g"), d.notation, d.text), first, v.block,
                       d.crossings);
        // 2. Over the rationals: the free part of the integral homology.
        {
            std::vector<Option> q = toggled(opts, "-q");
            Verdict w;
            RunOutcome r =
                run("variant:q", commandLine(q, d.notation, d.text), true, d.crossings, w, {first});
            if (w.outcome != "result") {
                counts_["check:q"]["no result"]++;
            } else {
                bool same = rational ? rationalView(w.block) == v.block : rationalView(v.block) == w.block;
                counts_["check:q"][same ? "same" : "different"]++;
                if (!same)
                    fail(Failure{d.kind,
                                 "q: the rational block is not the free part of the integral one",
                                 {first, r}});
            }
        }
        // 3. The reference table.
        if (d.knot) {
            int idx = 2 * reduced + rational;
            const std::vector<std::string>& e =
                d.notation == "pd" ? d.knot->pdExpect[idx] : d.knot->dtExpect[idx];
            if (!e.empty()) {
                bool same = sameBlock(e, v.block);
                counts_["check:table"][same ? "same" : "different"]++;
                if (!same)
                    fail(Failure{
                        d.kind, "table: the block differs from the table's (" + d.knot->name + ")", {first}});
            }
        }
        if (!d.fromBraid) return;
        // 4. The same braid closure in the other notations. A segment number
        //    names a point; on a link it is carried over through the labels
        //    (only points of the crossings), on a knot any segment will do.
        if (!orderFree) return;
        if (d.notation == "dt") {
            // A code of a prime diagram: the braid's knot or its mirror image.
            if (d.dtPrime) upToMirror(d, opts, first, v.block, true);
            return;
        }
        if (d.notation == "pd") {
            std::vector<Option> o = opts;
            if (seg != 0 && !knot) {
                int point = -1;
                for (int p = 0; p < d.braid.points; ++p) {
                    int l = d.pd.labelOf[p];
                    if (!d.labelMap.empty()) l = d.labelMap[l];
                    if (l == static_cast<int>(seg)) point = p;
                }
                if (point < 0) return;
                o = withSegment(opts, static_cast<unsigned>(point + 1));
            }
            expectSame("braid", d, commandLine(o, "braid", d.braid.word), first, v.block, d.crossings);
            return;
        }
        if (d.hasPd) {
            std::vector<Option> o = opts;
            bool carried = true;
            if (seg != 0 && !knot) {
                carried = seg <= static_cast<unsigned>(d.braid.points);
                if (carried) o = withSegment(opts, static_cast<unsigned>(d.pd.labelOf[seg - 1]));
            }
            if (carried)
                expectSame("pd", d, commandLine(o, "pd", pdText(d.pd.crossings)), first, v.block,
                           d.crossings);
        }
        std::string dt;
        bool prime = false;
        if (knot && braidToDt(d.braid, dt, prime) && prime) upToMirror(d, opts, first, v.block, false);
    }

    // Whether a braid closure's result can be compared with that of another
    // braid word: the case's own run is of the braid word or its planar
    // diagram code (a DT code fixes the knot only up to mirror image), and
    // reduced only on a knot (on a link the other word may mark another
    // component; on a knot any segment that the first run accepted exists in
    // the other word too, since no move drops a letter).
    static bool comparableAsBraid(const Diagram& d, const std::vector<Option>& opts) {
        return d.fromBraid && d.notation != "dt" && !d.braid.word.empty() &&
               (!has(opts, "-r") || d.components == 1);
    }

    // Another braid word of the same link, made by one to three Markov moves
    // and braid relations, gives the same block.
    void markovVariant(const Diagram& d, const std::vector<Option>& opts, const RunOutcome& first,
                       const Verdict& v) {
        if (!comparableAsBraid(d, opts)) return;
        std::string w = d.braid.word;
        const int count = moveRng_.range(1, 3);
        for (int i = 0; i < count; ++i) {
            MarkovMove m = static_cast<MarkovMove>(moveRng_.below(5));
            applyMarkovMove(w, m, moveRng_.below(1000), moveRng_.chance(50), moveRng_.below(8));
        }
        if (w == d.braid.word) return;
        expectSame("markov", d, commandLine(opts, "braid", w), first, v.block, static_cast<int>(w.size()));
    }

    // The mirror image of a braid closure (every letter's sign changed)
    // gives the mirror block (see mirrorBlocks).
    void mirrorVariant(const Diagram& d, const std::vector<Option>& opts, const RunOutcome& first,
                       const Verdict& v) {
        if (!comparableAsBraid(d, opts)) return;
        Verdict mv;
        RunOutcome r = run("variant:mirror-image", commandLine(opts, "braid", mirrorWord(d.braid.word)), true,
                           d.crossings, mv, {first});
        if (mv.outcome != "result") {
            counts_["check:mirror-image"]["no result"]++;
            return;
        }
        std::string why;
        bool mirrored = mirrorBlocks(v.block, mv.block, why);
        counts_["check:mirror-image"][mirrored ? "mirrored" : "different"]++;
        if (!mirrored) fail(Failure{d.kind, "mirror image: " + why, {first, r}});
    }

    // The braid word of a knot and the Dowker-Thistlethwaite code of its
    // closure (a prime diagram) give the same block, or the code gives that
    // of the mirror image. firstIsDt: the case's own run is the code's.
    void upToMirror(const Diagram& d, const std::vector<Option>& opts, const RunOutcome& first,
                    const std::vector<std::string>& block, bool firstIsDt) {
        std::string dt;
        bool prime = false;
        braidToDt(d.braid, dt, prime);
        Verdict w;
        RunOutcome other =
            firstIsDt ? run("variant:braid", commandLine(opts, "braid", d.braid.word), true, d.crossings, w,
                            {first})
                      : run("variant:dt", commandLine(opts, "dt", dt), true, d.crossings, w, {first});
        const std::string check = firstIsDt ? "check:braid-of-dt" : "check:dt";
        if (w.outcome != "result") {
            counts_[check]["no result"]++;
            return;
        }
        if (sameBlock(block, w.block)) {
            counts_[check]["same"]++;
            return;
        }
        Verdict m;
        RunOutcome mirror = run("variant:mirror", commandLine(opts, "braid", mirrorWord(d.braid.word)), true,
                                d.crossings, m, {first, other});
        if (m.outcome != "result") {
            counts_[check]["no result"]++;
            return;
        }
        const std::vector<std::string>& dtBlock = firstIsDt ? block : w.block;
        bool same = sameBlock(dtBlock, m.block);
        counts_[check][same ? "mirror" : "different"]++;
        if (!same)
            fail(Failure{d.kind,
                         check.substr(6) + ": the code gives neither the knot's block nor its mirror image's",
                         {first, other, mirror}});
    }
};

}  // namespace wholeRun

#endif
