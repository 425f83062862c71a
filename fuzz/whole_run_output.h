#ifndef SORVEL_FUZZ_WHOLE_RUN_OUTPUT_H
#define SORVEL_FUZZ_WHOLE_RUN_OUTPUT_H

// Reading the output of a run: its lines, the result block after
// "Done. Result:" and its comparison with another run's, the terms of a
// homology line, and whether one block is that of the other's mirror image.

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <map>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

namespace wholeRun {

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

}  // namespace wholeRun

#endif
