// What the system writes to standard output besides progress: the title, the
// help text, the diagram line, the result block, and the s_3-concordance
// invariant read off the free homology.

#include <cstdint>
#include <iostream>
#include <vector>

#include "main.h"

namespace {

const char* const version = "1.1";

// page2RasCandidate when no candidate splits with pairs of k = 1 alone.
// Candidates are even, so this odd value is never one of them.
const unsigned noPage2Candidate = 0xFFFFFFFFu;

}  // namespace

// ---------------------------------------------------------------- title and help

void printTitle() {
    std::cout << "sorvel, a sl3-homology calculator, version " << version
              << ". Have fun. Call with \"-h\" for help.\n";
}

void printHelp() {
    std::cout << "sorvel, a sl3-homology calculator, version " << version << ".\n\n"
              << "Usage: sorvel [OPTIONS] braid | pd | dt NOTATION\n\n"
              << "For example, the following three commands all compute the\n"
              << "figure-8-knot's integral homology:\n\n"
              << "                    sorvel braid aBaB\n"
              << "                    sorvel pd [[4,2,5,1],[8,6,1,5],[6,3,7,4],[2,7,3,8]]\n"
              << "                    sorvel dt [4,6,8,2]\n\n"
              << "Options:\n"
              << "-q                  Compute rational homology instead of integral.\n"
              << "-r                  Compute reduced homology instead of unreduced. You may give\n"
              << "                    a number right after -r to indicate the marked strand\n"
              << "                    (useful for links).\n\n"
              << "-g                  Do not attempt to optimise the girth.\n"
              << "-v                  Display some progress information.\n"
              << "-vv                 Display more detailed progress information.\n"
              << "-t                  Display time and memory consumption.\n"
              << "-h                  Display this help message and exit.\n\n";
}

// ---------------------------------------------------------------- diagram line

void printVVi(std::vector<std::vector<int>>& v) {
    for (size_t s = 0; s < v.size(); ++s) {
        if (s > 0) std::cout << ",";
        std::cout << "[";
        // Point numbers 1-based; the action code at the end is not shown.
        for (size_t l = 0; l + 1 < v[s].size(); ++l) {
            if (l > 0) std::cout << ",";
            std::cout << v[s][l] + 1;
        }
        std::cout << "]";
    }
    std::cout << "].\n";
}

// ---------------------------------------------------------------- result block

unsigned printHomologyModN(unsigned nSpaces, int tShift, unsigned QIdx, int qMin, dimTable& dims) {
    unsigned total = 0;
    bool firstGroup = true;
    // 1. One group per t-index with a non-zero entry.
    for (unsigned i = 0; i < nSpaces; ++i) {
        bool open = false;
        const int T = static_cast<int>(i) + tShift;
        for (unsigned j = 0; j < QIdx; ++j) {
            const unsigned d = dims[i][j];
            if (d == 0) continue;
            total += d;
            // 2. The separator and the t-part open the group.
            if (!open) {
                if (!firstGroup) std::cout << " + ";
                if (T == 1)
                    std::cout << "t";
                else if (T != 0)
                    std::cout << "t^" << T;
                std::cout << "(";
                open = true;
                firstGroup = false;
            } else {
                std::cout << " + ";
            }
            // 3. The term: its count unless 1, then its q-part.
            const int Q = qMin + 2 * static_cast<int>(j);
            if (d != 1) std::cout << d;
            if (Q == 0) {
                if (d == 1) std::cout << "1";
            } else if (Q == 1) {
                std::cout << "q";
            } else {
                std::cout << "q^" << Q;
            }
        }
        if (open) std::cout << ")";
    }
    // 4. End of the line; the sum of all entries.
    std::cout << "\n";
    return total;
}

bool isChiral(unsigned nSpaces, int tShift, unsigned QIdx, int qMin, const dimTable& dims,
              bool torsion) {
    // The mirror of (T, Q) is (torsion - T, -Q).
    const long long mirrorRowSum = (torsion ? 1 : 0) - 2LL * tShift;
    const long long mirrorColSum = -static_cast<long long>(qMin);
    for (unsigned i = 0; i < nSpaces; ++i) {
        for (unsigned j = 0; j < QIdx; ++j) {
            const unsigned d = dims[i][j];
            if (d == 0) continue;
            const long long mi = mirrorRowSum - i, mj = mirrorColSum - j;
            if (mi < 0 || mi >= nSpaces || mj < 0 || mj >= QIdx) return true;
            if (dims[mi][mj] != d) return true;
        }
    }
    return false;
}

void printHomology(unsigned nSpaces, int tShift, unsigned QIdx, int qMin, dimTable& homDims,
                   std::vector<torstruct> torsion, bool rational, bool reduced, bool addInfo) {
    // 1. The free part.
    std::cout << "Rational " << (reduced ? "reduced " : "") << "homology: ";
    const unsigned total = printHomologyModN(nSpaces, tShift, QIdx, qMin, homDims);
    // 2. Total rank and self-duality.
    if (addInfo) {
        std::cout << "Total rank: " << total << "\n"
                  << "Rational homology is "
                  << (isChiral(nSpaces, tShift, QIdx, qMin, homDims, false)
                          ? "not self-dual => the link is chiral.\n"
                          : "self-dual.\n");
    }
    // 3. Over the rationals nothing more.
    if (rational) return;
    // 4. No torsion at all.
    if (torsion.empty()) std::cout << "The homology is torsion-free.\n";
    // 5. Each prime power in order of first occurrence.
    for (torstruct& t : torsion) {
        std::cout << t.mod << "-torsion: ";
        printHomologyModN(nSpaces, tShift, QIdx, qMin, t.dim);
        if (addInfo) {
            std::cout << "The " << t.mod << "-torsion part of homology is "
                      << (isChiral(nSpaces, tShift, QIdx, qMin, t.dim, true)
                              ? "not self-dual => the link is chiral.\n"
                              : "self-dual.\n");
        }
    }
}

// ---------------------------------------------------------------- s_3 invariant

namespace {

// The search of isDecomposable on one table, which it changes and restores:
// a level lowers its pair, searches on, and raises the pair again. Entries
// before (i, j) are known to be zero, since every level lowers only its first
// non-zero entry and one after it.
int decomposeFrom(unsigned ccSpacesSize, unsigned QIdx, dimTable& homDims, unsigned i, unsigned j) {
    // 1. The first non-zero entry, t-indices upward, then q-indices upward.
    while (i < ccSpacesSize && homDims[i][j] == 0) {
        if (++j == QIdx) {
            j = 0;
            ++i;
        }
    }
    if (i == ccSpacesSize) return 1;
    // 2. Its partners (t + 1, q - 6k), k upward, in the next row if there is one.
    if (i + 1 < ccSpacesSize) {
        for (long long k = 1; static_cast<long long>(j) - 3 * k >= 0; ++k) {
            const unsigned pj = static_cast<unsigned>(j - 3 * k);
            if (homDims[i + 1][pj] == 0) continue;
            homDims[i][j] -= 1;
            homDims[i + 1][pj] -= 1;
            const int r = decomposeFrom(ccSpacesSize, QIdx, homDims, i, j);
            homDims[i][j] += 1;
            homDims[i + 1][pj] += 1;
            if (r != 0) return (k > 1 || r > 1) ? 2 : 1;
        }
    }
    // 3. No partner left.
    return 0;
}

}  // namespace

int isDecomposable(unsigned ccSpacesSize, unsigned QIdx, dimTable homDims) {
    if (QIdx == 0) return 1;
    return decomposeFrom(ccSpacesSize, QIdx, homDims, 0, 0);
}

void computeRasmussen(unsigned ccSpacesSize, int tShift, unsigned QIdx, dimTable homDims,
                      std::vector<unsigned>& rasCandidates, unsigned& page2RasCandidate) {
    page2RasCandidate = noPage2Candidate;
    // 1. The row of t-degree 0; a table without it has no candidate.
    const long long t0 = -static_cast<long long>(tShift);
    if (t0 < 0 || t0 >= ccSpacesSize) return;
    std::vector<unsigned>& col = homDims[t0];
    // 2. Three generators at consecutive q-indices j - 1, j, j + 1.
    for (unsigned j = 1; j + 1 < QIdx; ++j) {
        if (col[j - 1] == 0 || col[j] == 0 || col[j + 1] == 0) continue;
        // 2.1 Take them out.
        col[j - 1] -= 1;
        col[j] -= 1;
        col[j + 1] -= 1;
        // 2.2 Does the rest cancel in pairs?
        const int decRes = isDecomposable(ccSpacesSize, QIdx, homDims);
        // 2.3 A candidate; the last one that cancels on page 2.
        if (decRes != 0) rasCandidates.push_back(2 * j);
        if (decRes == 1) page2RasCandidate = 2 * j;
        // 2.4 Put them back.
        col[j - 1] += 1;
        col[j] += 1;
        col[j + 1] += 1;
    }
}

void printRasmussen(const std::vector<unsigned>& rasCandidates, unsigned page2RasCandidate,
                    int offset) {
    const size_t n = rasCandidates.size();
    auto value = [offset](unsigned stored) { return static_cast<int>(stored) + offset; };
    if (n == 0) {
        std::cout << "Cannot get the s3-concordance invariant of multi-component links.\n";
        return;
    }
    if (n == 1) {
        std::cout << "s_3-concordance invariant: " << value(rasCandidates[0]) << "\n";
        return;
    }
    std::cout << "There are several possibilites for the s_3-concordance invariant: ";
    for (size_t c = 0; c < n; ++c) {
        std::cout << value(rasCandidates[c]);
        if (c + 2 < n)
            std::cout << ", ";
        else if (c + 2 == n)
            std::cout << " or ";
    }
    // The page-2 value only when some candidate cancels with k = 1 alone.
    bool hasPage2 = false;
    for (unsigned c : rasCandidates)
        if (c == page2RasCandidate) hasPage2 = true;
    if (hasPage2)
        std::cout << "; if the spectral sequence to the filtered homology converges on the "
                     "second page (as conjectured), the s_3-concordance is "
                  << value(page2RasCandidate);
    std::cout << ".\n";
}
