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
// Used by the fuzz driver fuzz/whole_run.cpp and by tests/run_fuzz.cpp.

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <functional>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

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

// ---------------------------------------------------------------- running the binary

struct RunOutcome {
    std::vector<std::string> args;  // after the program name
    std::string out, err;
    int status = -1;         // exit status, -1 when ended by a signal
    int signal = 0;          // the signal that ended it, 0 if none
    bool timedOut = false;   // killed at the wall-clock bound
    bool truncated = false;  // more output than is kept
    double seconds = 0;      // wall time
};

struct RunLimits {
    double wallSeconds = 60;
    // Address-space limit of the child in megabytes, 0 for none (a sanitizer
    // build reserves far more address space than it uses: give 0 there).
    unsigned long memoryMB = 0;
    // For a sanitizer build: the resident-memory bound in megabytes that
    // AddressSanitizer enforces (added to ASAN_OPTIONS of the child), 0 for
    // none.
    unsigned long sanitizerRssMB = 0;
    size_t maxCapture = 4u << 20;  // bytes kept of each stream
};

// Runs binary with args; kills it with SIGKILL when it runs past the bound.
inline RunOutcome runBinary(const std::string& binary, const std::vector<std::string>& args,
                            const RunLimits& limits) {
    RunOutcome r;
    r.args = args;
    // Everything the child needs is made before the fork.
    std::vector<char*> argv;
    argv.push_back(const_cast<char*>(binary.c_str()));
    for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    rlimit asLimit{static_cast<rlim_t>(limits.memoryMB) << 20, static_cast<rlim_t>(limits.memoryMB) << 20};
    std::vector<std::string> envText;
    std::string asan = "ASAN_OPTIONS=";
    for (char** e = environ; *e != nullptr; ++e) {
        if (std::strncmp(*e, "ASAN_OPTIONS=", 13) == 0)
            asan = *e;
        else
            envText.push_back(*e);
    }
    if (limits.sanitizerRssMB != 0)
        asan += std::string(asan.size() > 13 ? ":" : "") +
                "hard_rss_limit_mb=" + std::to_string(limits.sanitizerRssMB);
    if (asan.size() > 13) envText.push_back(asan);
    std::vector<char*> envp;
    for (std::string& e : envText) envp.push_back(&e[0]);
    envp.push_back(nullptr);

    // Close-on-exec pipes, so that children started by other threads do not
    // hold this child's pipes open.
    int outPipe[2], errPipe[2];
    if (pipe2(outPipe, O_CLOEXEC) != 0) {
        r.err = "pipe failed";
        return r;
    }
    if (pipe2(errPipe, O_CLOEXEC) != 0) {
        close(outPipe[0]);
        close(outPipe[1]);
        r.err = "pipe failed";
        return r;
    }
    auto start = std::chrono::steady_clock::now();
    pid_t pid = fork();
    if (pid == 0) {
        dup2(outPipe[1], 1);
        dup2(errPipe[1], 2);
        if (limits.memoryMB != 0) setrlimit(RLIMIT_AS, &asLimit);
        execve(binary.c_str(), argv.data(), envp.data());
        _exit(127);
    }
    close(outPipe[1]);
    close(errPipe[1]);
    if (pid < 0) {
        close(outPipe[0]);
        close(errPipe[0]);
        r.err = "fork failed";
        return r;
    }
    auto deadline = start + std::chrono::duration_cast<std::chrono::steady_clock::duration>(
                                std::chrono::duration<double>(limits.wallSeconds));
    pollfd fds[2] = {{outPipe[0], POLLIN, 0}, {errPipe[0], POLLIN, 0}};
    int open = 2;
    char buf[65536];
    while (open > 0) {
        int wait = -1;
        if (!r.timedOut) {
            auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
                            deadline - std::chrono::steady_clock::now())
                            .count();
            if (left <= 0) {
                // Past the bound: kill the child; its pipes close as it dies.
                kill(pid, SIGKILL);
                r.timedOut = true;
                continue;
            }
            wait = static_cast<int>(std::min<long long>(left, 1000));
        }
        int ready = poll(fds, 2, wait);
        if (ready < 0) {
            if (errno == EINTR) continue;
            break;
        }
        for (int i = 0; i < 2; ++i) {
            if (fds[i].fd < 0 || !(fds[i].revents & (POLLIN | POLLHUP | POLLERR))) continue;
            ssize_t n = read(fds[i].fd, buf, sizeof buf);
            if (n <= 0) {
                close(fds[i].fd);
                fds[i].fd = -1;
                --open;
                continue;
            }
            std::string& text = i == 0 ? r.out : r.err;
            size_t room = limits.maxCapture > text.size() ? limits.maxCapture - text.size() : 0;
            if (static_cast<size_t>(n) > room) r.truncated = true;
            text.append(buf, std::min(static_cast<size_t>(n), room));
        }
    }
    for (int i = 0; i < 2; ++i)
        if (fds[i].fd >= 0) close(fds[i].fd);
    int st = 0;
    while (waitpid(pid, &st, 0) < 0 && errno == EINTR) {
    }
    r.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    if (WIFEXITED(st)) r.status = WEXITSTATUS(st);
    if (WIFSIGNALED(st)) r.signal = WTERMSIG(st);
    return r;
}

// ---------------------------------------------------------------- text helpers

inline std::vector<std::string> splitLines(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    std::string line;
    while (std::getline(in, line)) lines.push_back(line);
    return lines;
}

inline bool startsWith(const std::string& s, const std::string& prefix) {
    return s.compare(0, prefix.size(), prefix) == 0;
}

inline bool endsWith(const std::string& s, const std::string& suffix) {
    return s.size() >= suffix.size() && s.compare(s.size() - suffix.size(), suffix.size(), suffix) == 0;
}

// The arguments as a command line a shell reads back.
inline std::string shellLine(const std::vector<std::string>& args) {
    std::string s = "sorvel";
    for (const std::string& a : args) {
        bool plain = !a.empty();
        for (char c : a)
            if (!(isalnum(static_cast<unsigned char>(c)) || std::strchr("-_[],.+/=:", c))) plain = false;
        if (plain) {
            s += " " + a;
        } else {
            s += " '";
            for (char c : a) s += c == '\'' ? std::string("'\\''") : std::string(1, c);
            s += "'";
        }
    }
    return s;
}

// ---------------------------------------------------------------- result blocks

inline bool isTorsionLine(const std::string& l) {
    size_t dash = l.find("-torsion: ");
    return dash != std::string::npos && dash > 0 &&
           std::all_of(l.begin(), l.begin() + dash, [](char ch) { return ch >= '0' && ch <= '9'; });
}

inline bool isTimeLine(const std::string& l) {
    return startsWith(l, "Run time in seconds: ") || startsWith(l, "Memory consumption in megabytes: ");
}

// The lines after "Done. Result:" without the time lines; empty when missing.
inline std::vector<std::string> resultLines(const std::string& out) {
    std::vector<std::string> lines = splitLines(out);
    for (size_t i = 0; i < lines.size(); ++i) {
        if (lines[i] != "Done. Result:") continue;
        std::vector<std::string> block;
        for (size_t j = i + 1; j < lines.size(); ++j)
            if (!isTimeLine(lines[j])) block.push_back(lines[j]);
        return block;
    }
    return {};
}

// A block as its ordered lines and its torsion sections ("N-torsion: ..."
// with the self-duality line after it), the sections sorted: their order may
// differ between runs of the same link.
inline void splitBlock(const std::vector<std::string>& block, std::vector<std::string>& ordered,
                       std::vector<std::string>& torsion) {
    for (size_t i = 0; i < block.size(); ++i) {
        if (isTorsionLine(block[i])) {
            std::string section = block[i];
            if (i + 1 < block.size() && startsWith(block[i + 1], "The ") &&
                block[i + 1].find("-torsion part") != std::string::npos)
                section += "\n" + block[++i];
            torsion.push_back(section);
        } else {
            ordered.push_back(block[i]);
        }
    }
    std::sort(torsion.begin(), torsion.end());
}

inline bool sameBlock(const std::vector<std::string>& a, const std::vector<std::string>& b) {
    std::vector<std::string> ao, at, bo, bt;
    splitBlock(a, ao, at);
    splitBlock(b, bo, bt);
    return ao == bo && at == bt;
}

// What a run over the rationals prints for the same complex: the integral
// block without its torsion (the free part has the rational dimensions).
inline std::vector<std::string> rationalView(const std::vector<std::string>& block) {
    std::vector<std::string> ordered, torsion, view;
    splitBlock(block, ordered, torsion);
    for (const std::string& l : ordered)
        if (l != "The homology is torsion-free.") view.push_back(l);
    return view;
}

// ---------------------------------------------------------------- mirror images

typedef std::map<std::pair<int, int>, long> HomologyTerms;  // (t, q) -> count

// The entries of a homology line ("Rational homology: t^-1(q^2 + 2) + (1)" or
// "3-torsion: ..."), added to terms. False when the line does not read.
inline bool homologyTerms(const std::string& line, HomologyTerms& terms) {
    size_t i = line.find(": ");
    if (i == std::string::npos) return false;
    i += 2;
    const size_t n = line.size();
    // An optionally signed number at i, or false.
    auto number = [&](long& x) {
        size_t j = i;
        if (j < n && line[j] == '-') ++j;
        size_t digits = j;
        while (j < n && line[j] >= '0' && line[j] <= '9') ++j;
        if (j == digits || j - digits > 9) return false;
        x = std::stol(line.substr(i, j - i));
        i = j;
        return true;
    };
    auto literal = [&](const char* text) {
        size_t len = std::strlen(text);
        if (line.compare(i, len, text) != 0) return false;
        i += len;
        return true;
    };
    bool firstGroup = true;
    while (i < n) {
        if (!firstGroup && !literal(" + ")) return false;
        firstGroup = false;
        long t = 0;
        if (literal("t")) {
            t = 1;
            if (literal("^") && !number(t)) return false;
        }
        if (!literal("(")) return false;
        bool firstTerm = true;
        while (!literal(")")) {
            if (!firstTerm && !literal(" + ")) return false;
            firstTerm = false;
            long count = 1, q = 0;
            bool hasCount = i < n && line[i] >= '0' && line[i] <= '9';
            if (hasCount && !number(count)) return false;
            if (literal("q")) {
                q = 1;
                if (literal("^") && !number(q)) return false;
            } else if (!hasCount) {
                return false;
            }
            terms[{static_cast<int>(t), static_cast<int>(q)}] += count;
        }
    }
    return true;
}

// Whether block b is that of the mirror image of the link of block a. Over
// the rationals the entry at (t, q) moves to (-t, -q), a torsion entry to
// (1 - t, -q); the total rank and every self-duality verdict stay, and the
// s_3-concordance invariant of a knot changes sign (of several candidates
// only the kind of line is compared). False with why set otherwise.
inline bool mirrorBlocks(const std::vector<std::string>& a, const std::vector<std::string>& b,
                         std::string& why) {
    struct Parts {
        std::map<std::string, HomologyTerms> groups;  // by the free part's name or the torsion's modulus
        std::vector<std::string> rest;               // lines that a mirror image keeps
        bool hasS3 = false;
        long s3 = 0;
    };
    auto split = [&](const std::vector<std::string>& block, bool mirrored, Parts& parts) {
        for (const std::string& l : block) {
            const bool rational =
                startsWith(l, "Rational homology: ") || startsWith(l, "Rational reduced homology: ");
            if (rational || isTorsionLine(l)) {
                HomologyTerms terms;
                if (!homologyTerms(l, terms)) {
                    why = "unreadable line: " + l;
                    return false;
                }
                const std::string key = rational ? l.substr(0, l.find(':')) : l.substr(0, l.find('-'));
                HomologyTerms& g = parts.groups[key];
                for (const auto& e : terms) {
                    int t = e.first.first, q = e.first.second;
                    if (mirrored) {
                        t = rational ? -t : 1 - t;
                        q = -q;
                    }
                    g[{t, q}] += e.second;
                }
            } else if (startsWith(l, "s_3-concordance invariant: ")) {
                const char* text = l.c_str() + std::strlen("s_3-concordance invariant: ");
                char* end = nullptr;
                parts.hasS3 = true;
                parts.s3 = std::strtol(text, &end, 10);
                if (end == text || *end != '\0') {
                    why = "unreadable line: " + l;
                    return false;
                }
            } else if (startsWith(l, "There are several possibilites for the s_3-concordance invariant: ")) {
                parts.rest.push_back("several s_3 candidates");
            } else {
                parts.rest.push_back(l);
            }
        }
        std::sort(parts.rest.begin(), parts.rest.end());
        return true;
    };
    Parts pa, pb;
    if (!split(a, true, pa) || !split(b, false, pb)) return false;
    if (pa.groups != pb.groups) {
        why = "the homology is not the mirror image's";
        return false;
    }
    if (pa.rest != pb.rest) {
        why = "the rank or a self-duality verdict differs";
        return false;
    }
    if (pa.hasS3 != pb.hasS3 || pa.s3 != -pb.s3) {
        why = "the s_3-concordance invariant does not change sign";
        return false;
    }
    return true;
}

// ---------------------------------------------------------------- braid closures

// The closure of a braid word, numbered as the braid reader numbers it:
// crossings as [a, b, c, d, action] with 0-based points (a positive crossing
// [in1, out1, out0, in0, 1], a negative one [in0, in1, out1, out0, 2]),
// after joining the bottom of every strand position to its top.
struct BraidClosure {
    std::string word;
    std::vector<std::array<int, 5>> crossings;
    int points = 0;            // 2 x letters: the points 0 .. points - 1
    bool freeCircles = false;  // a strand position that no letter reaches
    std::vector<int> next;     // the point that follows each point along its strand
    std::vector<int> componentOf;
    std::vector<int> componentArcs;  // points on each component
};

inline BraidClosure closeBraid(const std::string& word) {
    BraidClosure b;
    b.word = word;
    std::vector<int> top, bottom;
    int nextPoint = 0;
    for (char ch : word) {
        bool positive = ch >= 'a' && ch <= 'z';
        int o = positive ? ch - 'a' : ch - 'A';
        if (top.size() < size_t(o) + 2) {
            top.resize(o + 2, -1);
            bottom.resize(o + 2, -1);
        }
        for (int i = o; i <= o + 1; ++i)
            if (top[i] == -1) top[i] = bottom[i] = nextPoint++;
        int in0 = bottom[o], in1 = bottom[o + 1];
        int out0 = nextPoint, out1 = nextPoint + 1;
        bottom[o] = out0;
        bottom[o + 1] = out1;
        nextPoint += 2;
        if (positive)
            b.crossings.push_back({in1, out1, out0, in0, 1});
        else
            b.crossings.push_back({in0, in1, out1, out0, 2});
    }
    // The bottom of each position joins its top; the gaps close.
    for (auto& c : b.crossings) {
        for (int k = 0; k < 4; ++k) {
            int w = c[k];
            for (size_t i = 0; i < bottom.size(); ++i)
                if (bottom[i] != -1 && w == bottom[i]) w = top[i];
            int lower = 0;
            for (size_t i = 0; i < bottom.size(); ++i)
                if (bottom[i] != -1 && bottom[i] < w) ++lower;
            c[k] = w - lower;
        }
    }
    for (int t : top)
        if (t == -1) b.freeCircles = true;
    b.points = 2 * static_cast<int>(word.size());
    // Both kinds of crossing take position 0 to 2; the other strand runs
    // 3 to 1 (positive) or 1 to 3 (negative).
    b.next.assign(b.points, -1);
    for (const auto& c : b.crossings) {
        b.next[c[0]] = c[2];
        if (c[4] == 1)
            b.next[c[3]] = c[1];
        else
            b.next[c[1]] = c[3];
    }
    b.componentOf.assign(b.points, -1);
    for (int p = 0; p < b.points; ++p) {
        if (b.componentOf[p] != -1) continue;
        int id = static_cast<int>(b.componentArcs.size());
        int n = 0;
        for (int q = p; b.componentOf[q] == -1; q = b.next[q]) {
            b.componentOf[q] = id;
            ++n;
        }
        b.componentArcs.push_back(n);
    }
    return b;
}

inline int componentCount(const BraidClosure& b) {
    return static_cast<int>(b.componentArcs.size()) + (b.freeCircles ? 1 : 0);
}

// The mirror image: every crossing changed.
inline std::string mirrorWord(std::string w) {
    for (char& c : w) c = (c >= 'a' && c <= 'z') ? char(c - 'a' + 'A') : char(c - 'A' + 'a');
    return w;
}

// ---------------------------------------------------------------- Markov moves

// Moves on a braid word that keep the link type of its closure. Letter k
// ('a' + k or 'A' + k) crosses strand positions k and k + 1; a lower-case
// letter is positive. None applies to the empty word.
inline int letterIndex(char c) { return c >= 'a' && c <= 'z' ? c - 'a' : c - 'A'; }
inline bool letterPositive(char c) { return c >= 'a' && c <= 'z'; }
inline char letterOf(int k, bool positive) { return static_cast<char>((positive ? 'a' : 'A') + k); }

// The highest letter index of the word, -1 for the empty word.
inline int topIndex(const std::string& w) {
    int m = -1;
    for (char c : w) m = std::max(m, letterIndex(c));
    return m;
}

enum class MarkovMove { conjugation, stabilization, inversePair, farCommutation, braidRelation };

inline const char* markovMoveName(MarkovMove m) {
    switch (m) {
        case MarkovMove::conjugation: return "conjugation";
        case MarkovMove::stabilization: return "stabilization";
        case MarkovMove::inversePair: return "inverse pair";
        case MarkovMove::farCommutation: return "far commutation";
        case MarkovMove::braidRelation: return "braid relation";
    }
    return "";
}

// One move at place `at` of the word (taken modulo the places the move has),
// with `positive` the sign of a letter it adds and `index` (modulo the
// letters in use) the letter of an inverse pair. Conjugation turns the word
// by 1 to (length - 1) letters; stabilization puts a letter of a new top
// strand at a place (not past 'z'); an inverse pair xX or Xx goes in at a
// place; far commutation swaps two neighbouring letters at least two apart;
// the braid relation turns xyx into yxy for neighbouring x and y of one
// sign. False, with w left alone, when the move has no place in w.
inline bool applyMarkovMove(std::string& w, MarkovMove m, unsigned at, bool positive, unsigned index) {
    const int top = topIndex(w);
    if (top < 0) return false;
    const size_t n = w.size();
    switch (m) {
        case MarkovMove::conjugation: {
            if (n < 2) return false;
            size_t r = 1 + at % (n - 1);
            w = w.substr(r) + w.substr(0, r);
            return true;
        }
        case MarkovMove::stabilization:
            if (top + 1 > 'z' - 'a') return false;
            w.insert(w.begin() + static_cast<std::ptrdiff_t>(at % (n + 1)), letterOf(top + 1, positive));
            return true;
        case MarkovMove::inversePair: {
            int k = static_cast<int>(index % static_cast<unsigned>(top + 1));
            std::string pair{letterOf(k, positive), letterOf(k, !positive)};
            w.insert(at % (n + 1), pair);
            return true;
        }
        case MarkovMove::farCommutation:
        case MarkovMove::braidRelation: {
            std::vector<size_t> places;
            for (size_t p = 0; p + 1 < n; ++p) {
                int d = std::abs(letterIndex(w[p]) - letterIndex(w[p + 1]));
                if (m == MarkovMove::farCommutation ? d >= 2
                                                    : d == 1 && p + 2 < n && w[p + 2] == w[p] &&
                                                          letterPositive(w[p]) == letterPositive(w[p + 1]))
                    places.push_back(p);
            }
            if (places.empty()) return false;
            size_t p = places[at % places.size()];
            if (m == MarkovMove::farCommutation) {
                std::swap(w[p], w[p + 1]);
            } else {
                char x = w[p], y = w[p + 1];
                w[p] = y;
                w[p + 1] = x;
                w[p + 2] = y;
            }
            return true;
        }
    }
    return false;
}

// A planar diagram code with its labels 1 .. 2n consecutive along each
// component (the component of label l being the range lo[l] .. hi[l]).
struct PdCode {
    std::vector<std::vector<int>> crossings;
    std::vector<int> labelOf;  // point of the braid closure -> label
    std::vector<int> lo, hi;   // by label (index 0 unused)
};

inline std::string pdText(const std::vector<std::vector<int>>& crossings) {
    std::string s = "[";
    for (size_t i = 0; i < crossings.size(); ++i) {
        if (i > 0) s += ",";
        s += "[";
        for (size_t k = 0; k < crossings[i].size(); ++k) {
            if (k > 0) s += ",";
            s += std::to_string(crossings[i][k]);
        }
        s += "]";
    }
    return s + "]";
}

// The planar diagram code of a braid closure: the strands followed from the
// lowest unlabelled point, the points labelled 1 .. 2n in that order, every
// crossing written as the braid reader lists it (counterclockwise from the
// incoming end of the strand that passes under). Only for closures whose
// every component passes at least three crossings: the planar diagram
// reader takes the orientation of a component from its labels, which a
// component of one or two arcs does not fix.
inline bool braidToPd(const BraidClosure& b, PdCode& pd) {
    if (b.freeCircles || b.crossings.empty()) return false;
    for (int n : b.componentArcs)
        if (n < 3) return false;
    pd = PdCode();
    pd.labelOf.assign(b.points, 0);
    pd.lo.assign(b.points + 1, 0);
    pd.hi.assign(b.points + 1, 0);
    int label = 0;
    for (int p = 0; p < b.points; ++p) {
        if (pd.labelOf[p] != 0) continue;
        int first = label + 1;
        for (int q = p; pd.labelOf[q] == 0; q = b.next[q]) pd.labelOf[q] = ++label;
        for (int l = first; l <= label; ++l) {
            pd.lo[l] = first;
            pd.hi[l] = label;
        }
    }
    for (const auto& c : b.crossings)
        pd.crossings.push_back({pd.labelOf[c[0]], pd.labelOf[c[1]], pd.labelOf[c[2]], pd.labelOf[c[3]]});
    return true;
}

// Labels turned by k along every component (orientation and diagram stay).
inline int rotatedLabel(const PdCode& pd, int label, int k) {
    int lo = pd.lo[label], len = pd.hi[label] - lo + 1;
    return lo + ((label - lo + k) % len + len) % len;
}

// Whether a cyclic sequence of 2n visits, paired by partner, holds a proper
// interval of visits closed under the pairing: then the diagram is a
// connected sum or has a nugatory crossing, and its Dowker-Thistlethwaite
// code does not fix it up to mirror image.
inline bool hasClosedInterval(const std::vector<int>& partner) {
    int m = static_cast<int>(partner.size());
    for (int start = 0; start < m; ++start) {
        for (int len = 2; len <= m - 2; ++len) {
            bool closed = true;
            for (int k = 0; k < len && closed; ++k) {
                int p = partner[(start + k) % m];
                int off = ((p - start) % m + m) % m;
                if (off >= len) closed = false;
            }
            if (closed) return true;
        }
    }
    return false;
}

// The Dowker-Thistlethwaite code of the closure of a braid that is a knot.
// The walk goes along the labels of braidToPd; the arc with label l ends at
// the visit with label l. The entry of an odd label is its even partner,
// negative when the odd visit passes under. prime tells whether the code
// fixes the diagram up to mirror image.
inline bool braidToDt(const BraidClosure& b, std::string& dt, bool& prime) {
    if (b.freeCircles || b.crossings.empty() || b.componentArcs.size() != 1) return false;
    // Labels along the knot (one component: any start will do).
    std::vector<int> labelOf(b.points, 0);
    int label = 0;
    for (int q = 0; labelOf[q] == 0; q = b.next[q]) labelOf[q] = ++label;
    int n = static_cast<int>(b.crossings.size());
    std::vector<int> entry(n + 1, 0);
    std::vector<int> partner(2 * n, 0);
    for (const auto& c : b.crossings) {
        int under = labelOf[c[0]];
        int over = labelOf[c[4] == 1 ? c[3] : c[1]];
        if ((under + over) % 2 == 0) return false;  // not planar: cannot happen
        int odd = under % 2 == 1 ? under : over;
        int even = under + over - odd;
        entry[(odd + 1) / 2] = odd == under ? -even : even;
        partner[under - 1] = over - 1;
        partner[over - 1] = under - 1;
    }
    dt = "[";
    for (int i = 1; i <= n; ++i) dt += (i > 1 ? "," : "") + std::to_string(entry[i]);
    dt += "]";
    prime = !hasClosedInterval(partner);
    return true;
}

// ---------------------------------------------------------------- reference data

struct ReferenceEntry {
    std::string name;
    std::vector<std::string> args;
    std::vector<std::string> expect;
    std::vector<std::string> mirror;
};

// Reader for the flat objects of tests/data/*.jsonl: string values and
// arrays of strings, no escapes.
class JsonLine {
public:
    explicit JsonLine(const std::string& s) : s_(s) {}
    bool read(ReferenceEntry& e) {
        if (!expect('{')) return false;
        for (;;) {
            std::string key;
            if (!readString(key) || !expect(':')) return false;
            blanks();
            if (pos_ < s_.size() && s_[pos_] == '[') {
                std::vector<std::string> list;
                if (!readList(list)) return false;
                if (key == "args")
                    e.args = list;
                else if (key == "expect")
                    e.expect = list;
                else if (key == "mirror")
                    e.mirror = list;
            } else {
                std::string value;
                if (!readString(value)) return false;
                if (key == "name") e.name = value;
            }
            if (expect(',')) continue;
            return expect('}');
        }
    }

private:
    const std::string& s_;
    size_t pos_ = 0;
    void blanks() {
        while (pos_ < s_.size() && (s_[pos_] == ' ' || s_[pos_] == '\t')) ++pos_;
    }
    bool expect(char c) {
        blanks();
        if (pos_ >= s_.size() || s_[pos_] != c) return false;
        ++pos_;
        return true;
    }
    bool readString(std::string& out) {
        if (!expect('"')) return false;
        size_t end = s_.find('"', pos_);
        if (end == std::string::npos) return false;
        out = s_.substr(pos_, end - pos_);
        pos_ = end + 1;
        return true;
    }
    bool readList(std::vector<std::string>& out) {
        if (!expect('[')) return false;
        blanks();
        if (pos_ < s_.size() && s_[pos_] == ']') {
            ++pos_;
            return true;
        }
        for (;;) {
            std::string item;
            if (!readString(item)) return false;
            out.push_back(item);
            if (expect(',')) continue;
            return expect(']');
        }
    }
};

inline std::vector<ReferenceEntry> loadReference(const std::string& file) {
    std::vector<ReferenceEntry> entries;
    std::ifstream in(file);
    std::string line;
    while (std::getline(in, line)) {
        ReferenceEntry e;
        JsonLine reader(line);
        if (!line.empty() && reader.read(e)) entries.push_back(e);
    }
    return entries;
}

// One knot of the table: its two codes and the expected block for each
// choice of -q and -r (index 2 x reduced + rational), by notation.
struct ReferenceKnot {
    std::string name;
    std::string pd, dt;
    int crossings = 0;
    std::vector<std::string> pdExpect[4], dtExpect[4];
};

inline std::vector<ReferenceKnot> referenceKnots(const std::vector<ReferenceEntry>& entries) {
    std::map<std::string, ReferenceKnot> byName;
    std::vector<std::string> order;
    for (const ReferenceEntry& e : entries) {
        if (e.args.size() < 2) continue;
        bool rational = false, reduced = false, other = false;
        for (size_t i = 0; i + 2 < e.args.size(); ++i) {
            if (e.args[i] == "-q")
                rational = true;
            else if (e.args[i] == "-r")
                reduced = true;
            else
                other = true;
        }
        const std::string& notation = e.args[e.args.size() - 2];
        if (other || (notation != "pd" && notation != "dt")) continue;
        if (!byName.count(e.name)) order.push_back(e.name);
        ReferenceKnot& k = byName[e.name];
        k.name = e.name;
        int idx = 2 * reduced + rational;
        if (notation == "pd") {
            k.pd = e.args.back();
            k.pdExpect[idx] = e.expect;
        } else {
            k.dt = e.args.back();
            k.dtExpect[idx] = e.expect;
        }
    }
    std::vector<ReferenceKnot> knots;
    for (const std::string& n : order) {
        ReferenceKnot& k = byName[n];
        k.crossings = static_cast<int>(std::count(k.dt.begin(), k.dt.end(), ',') + (k.dt.size() > 2));
        if (!k.pd.empty() && !k.dt.empty()) knots.push_back(k);
    }
    return knots;
}

// ---------------------------------------------------------------- the command line

// What the command line asks for, read by the documented rules: options are
// the arguments before the last two, compared whole; "-r" takes the next
// argument as its number when that is still an option and atoi reads it as
// non-zero.
struct Prediction {
    enum Kind { Title, Help, Message, Run } kind = Run;
    std::string message;  // for Message: the exact standard error
    bool reduced = false, rational = false, optimiseGirth = true, time = false;
    unsigned verbosity = 0;
    unsigned redStrand = 0;
    std::string notation, diagram;
};

inline unsigned atoiValue(const std::string& s) {
    return static_cast<unsigned>(std::strtol(s.c_str(), nullptr, 10));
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
                unsigned v = atoiValue(args[i + 1]);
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
            if (r.status != 0 || !r.err.empty() || !startsWith(r.out, title) ||
                !endsWith(r.out, ". Have fun. Call with \"-h\" for help.\n") ||
                std::count(r.out.begin(), r.out.end(), '\n') != 1)
                v.failure = "expected the title line alone";
            return v;
        case Prediction::Help:
            v.outcome = "help";
            if (r.status != 0 || !r.err.empty() || !startsWith(r.out, title) ||
                r.out.find("Usage: sorvel [OPTIONS] braid | pd | dt NOTATION\n") == std::string::npos)
                v.failure = "expected the help text";
            return v;
        case Prediction::Message:
            v.outcome = "option-message";
            if (r.status != 0 || !r.out.empty() || r.err != p.message)
                v.failure = "expected exactly the message " + p.message;
            return v;
        case Prediction::Run:
            break;
    }

    const std::string errorTail = " occurred. Either your input is not a link diagram, or this is a bug.\n";
    if (r.status == 1 && r.err.find("\nError ") != std::string::npos && endsWith(r.err, errorTail)) {
        size_t at = r.err.rfind("\nError ");
        std::string code = r.err.substr(at + 7, r.err.size() - at - 7 - errorTail.size());
        v.outcome = "error-N";
        v.failure = "Error " + code + " on a diagram the program accepted" +
                    std::string(knownValid ? " (a valid diagram)" : "");
        return v;
    }
    if (r.status == 1 && r.err.find("Ran out of memory") != std::string::npos)
        return fail("out-of-memory", "ran out of memory");
    if (r.status != 0) return fail("unexpected", "exit status " + std::to_string(r.status));

    std::vector<std::string> lines = splitLines(r.out);
    if (r.err == "Error parsing the given diagram.\n") {
        v.outcome = "parse-error";
        if (!r.out.empty())
            v.failure = "output next to the parse error";
        else if (knownValid)
            v.failure = "a valid diagram was rejected";
        return v;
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
        return v;
    }
    if (r.err == "Reduced homology needs a diagram with at least one segment.\n") {
        v.outcome = "empty-reduced";
        if (!p.reduced || !emptyDiagram)
            v.failure = "empty-diagram message on a diagram that is not empty";
        else if (lines.size() != head + (p.time ? 2 : 0) || !timeLinesOk())
            v.failure = "unexpected output next to the empty-diagram message";
        return v;
    }
    if (!r.err.empty()) return fail("unexpected", "unexpected standard error");

    // A finished run.
    v.outcome = "result";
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
                else
                    r.number = "99999999999";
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
            if (o.name == "-r" && o.hasNumber && atoiValue(o.number) != 0) s = atoiValue(o.number);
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
