// The entry point and one run: options, girth order, the reduced marking, the
// tensor loop with its simplification, homology and reports.

#include <algorithm>
#include <cmath>
#include <ctime>
#include <iostream>
#include <new>
#include <random>

#include "main.h"
#include "optionArray.h"

namespace {

// Passes of the greedy girth search. The first pass starts from the given
// order; each further pass starts from a shuffle of it and is kept only when
// its girth is strictly smaller. A greedy order can leave a kink's strand or a
// short component open for most of the run, and a shuffled start often closes
// it early, which can turn minutes into milliseconds.
const int GreedyIterations = 1000;
// Bound on the work of all passes together (subtangle visits), so that large
// diagrams get fewer passes.
const double GreedyBudget = 4e7;
// Seed of the shuffles: the same diagram always gets the same order.
const unsigned GreedySeed = 20261221u;

long wallClock() { return static_cast<long>(time(nullptr)); }

// Frees every boundary point and empties the registry; the count in
// oPointMax stays.
void clearRegistry() {
    for (oPoint* p : oPoint::oPointIdx) delete p;
    oPoint::oPointIdx.clear();
}

// Largest point number of a subtangle (every entry but the action), or -1.
int largestPoint(const std::vector<int>& s) {
    int m = -1;
    for (size_t l = 0; l + 1 < s.size(); ++l) m = std::max(m, s[l]);
    return m;
}

// The number of point positions an action needs, 0 for an unknown action.
size_t pointsOfAction(int action) {
    switch (action) {
        case actionPositive:
        case actionNegative:
            return 4;
        case actionStrand:
        case actionMarked:
            return 2;
        default:
            return 0;
    }
}

// ---------------------------------------------------------------- steps of a run

// Step 4 of a run: puts the diagram in girth order when optimiseGirth is set,
// and writes the diagram line (with the girth when it was ordered).
void orderAndPrintDiagram(std::vector<std::vector<int>>& v, bool optimiseGirth) {
    if (optimiseGirth) {
        int g = minimizeWidthGreedily(v);
        std::cout << "Girth-optimised link diagram (modified pd notation) [";
        printVVi(v);
        std::cout << "Girth: " << g << ".\n";
    } else {
        std::cout << "Working on link diagram (modified pd notation) [";
        printVVi(v);
    }
}

// Whether some subtangle holds point c.
bool holdsPoint(const std::vector<std::vector<int>>& v, int c) {
    for (const auto& s : v)
        for (size_t l = 0; l + 1 < s.size(); ++l)
            if (s[l] == c) return true;
    return false;
}

// Step 5 of a run, the reduced marking: cuts one segment in two and appends
// the marked strand between its halves, to be tensored last. redStrand is the
// segment asked for (1-based), 0 for the default. False, with the message
// written, when there is no such segment to cut.
bool markReducedStrand(std::vector<std::vector<int>>& v, unsigned redStrand) {
    // 5.1 The number of segments: one more than the largest point number.
    int maxSeg = 0;
    for (const auto& s : v)
        for (size_t l = 0; l + 1 < s.size(); ++l)
            if (s[l] >= maxSeg) maxSeg = s[l] + 1;
    // 5.2 There must be a segment, and the one asked for must be in range and
    //     held by a subtangle.
    if (v.empty()) {
        std::cerr << "Reduced homology needs a diagram with at least one segment.\n";
        return false;
    }
    if (redStrand != 0 && (redStrand > static_cast<unsigned>(maxSeg) ||
                           !holdsPoint(v, static_cast<int>(redStrand) - 1))) {
        std::cerr << "The segment number must be between 1 and " << maxSeg << ".\n";
        return false;
    }
    // 5.3 The cut point c: the segment asked for, by default the first point
    //     of the last subtangle.
    const int c = redStrand != 0 ? static_cast<int>(redStrand) - 1 : v.back()[0];
    // 5.4 The end entering a subtangle becomes c + 1; higher numbers move up.
    for (auto& s : v) {
        unsigned action = static_cast<unsigned>(s.back());
        for (size_t l = 0; l + 1 < s.size(); ++l)
            if (s[l] > c || (s[l] == c && isIncoming(static_cast<unsigned>(l), action))) ++s[l];
    }
    // 5.5 The marked strand from c to c + 1.
    v.push_back(std::vector<int>{c, c + 1, actionMarked});
    return true;
}

// Step 7.4 of a run: the progress text before subtangle number k is
// tensored in, left open for the text of the simplification.
void printTensorProgress(int k, int girth, bool displayTimeMemory, long startTime) {
    std::cout << "Tensoring with subtangle number " << k << ". Girth is " << girth << ". ";
    if (displayTimeMemory) {
        std::cout << "Runtime " << wallClock() - startTime << " seconds Memory consumption: ";
        displayFloat(static_cast<float>(getMemoryConsumption()) / 1000000.0f);
        std::cout << " MB. ";
    }
    std::cout << std::flush;
}

// Step 7.5 of a run: tensors the complex with the crossing or strand s, whose
// points are registered. False, with the message written, for an unknown
// action or a subtangle too short for its action.
bool tensorWithSubtangle(chainComplex& complex, const std::vector<int>& s) {
    int action = s.back();
    size_t needed = pointsOfAction(action);
    if (needed == 0 || s.size() < needed + 1) {
        std::cerr << "Unknown action: " << action << ".\n";
        return false;
    }
    auto P = [&](int i) { return oPoint::oPointIdx[s[i]]; };
    if (action == actionPositive)
        complex.tensorPosCros(P(0), P(1), P(2), P(3));
    else if (action == actionNegative)
        complex.tensorNegCros(P(0), P(1), P(2), P(3));
    else
        complex.tensorLine(P(0), P(1));
    return true;
}

// Step 7 of a run, the tensor loop: every subtangle of the diagram in order
// is tensored in and the complex simplified after it. False, with the message
// written, at an unknown action; the caller then frees the complex and the
// registry.
bool tensorAndSimplify(chainComplex& complex, const optionArray& opt, long startTime) {
    const std::vector<std::vector<int>>& v = opt.v;
    int girth = 0;
    int k = 0;
    for (size_t si = 0; si < v.size(); ++si) {
        const std::vector<int>& s = v[si];
        // 7.1 Point numbers are never negative.
        for (size_t l = 0; l + 1 < s.size(); ++l)
            if (s[l] < 0) throw errNegativePoint;
        int max = largestPoint(s);
        // 7.2 A registered boundary point for every number up to max.
        while (max >= 0 && oPoint::oPointIdx.size() <= static_cast<size_t>(max)) new oPoint(true);
        // 7.3 The running girth.
        for (size_t l = 0; l + 1 < s.size(); ++l) {
            oPoint* P = oPoint::oPointIdx[s[l]];
            girth += P->hasAlreadyOccurred ? -1 : 1;
            P->hasAlreadyOccurred = true;
        }
        // 7.4 Progress.
        if (opt.verbosityLevel != 0)
            printTensorProgress(++k, girth, opt.displayTimeMemory, startTime);
        // 7.5 Tensor with the crossing or strand, then join the strands that
        //     the new piece continued into single edges: web composition
        //     leaves a transit point at every boundary point it closes, and
        //     kept, they would make every later walk as long as the diagram
        //     tensored so far.
        if (!tensorWithSubtangle(complex, s)) return false;
        complex.contractTransitPoints();
        // 7.6 Simplify; after the marked strand only circles may be left.
        simplifyIt(complex, static_cast<int>(opt.verbosityLevel),
                   opt.reduced && si + 1 == v.size());
    }
    return true;
}

// Steps 10 to 13 of a run: the homology of the simplified complex, the result
// block and, for unreduced homology, the s_3-concordance invariant.
void reportHomology(chainComplex& complex, const optionArray& opt) {
    // 10. Homology.
    unsigned QIdx = 0;
    int minQ = 0;
    dimTable homDims;
    std::vector<torstruct> torsion;
    complex.computeHomology(opt.rational, QIdx, minQ, homDims, torsion);
    // 11. The heading of the result block.
    std::cout << "Done. Result:\n";
    // 12. The result block.
    unsigned nSpaces = complex.spaces.size();
    printHomology(nSpaces, complex.tShift, QIdx, minQ + complex.qShift, homDims, torsion,
                  opt.rational, opt.reduced, opt.addInfo);
    // 13. The s_3-concordance invariant of unreduced homology.
    if (!opt.reduced && opt.addInfo) {
        std::vector<unsigned> rasCandidates;
        unsigned page2RasCandidate = 0;
        computeRasmussen(nSpaces, complex.tShift, QIdx, homDims, rasCandidates, page2RasCandidate);
        printRasmussen(rasCandidates, page2RasCandidate, complex.qShift + minQ);
    }
}

}  // namespace

void displayFloat(float f) {
    long whole = static_cast<long>(std::trunc(f));
    long tenth = static_cast<long>(std::trunc(10.0f * f)) - 10 * whole;
    std::cout << whole << "." << (tenth < 0 ? -tenth : tenth);
}

bool isIncoming(unsigned idx, unsigned type) {
    const int action = static_cast<int>(type);
    if (!isCrossingAction(action) && action != actionStrand) throw errUnknownAction;
    return isIncomingPosition(action, idx);
}

int minimizeWidthGreedily(std::vector<std::vector<int>>& v) {
    const size_t n = v.size();
    // The point tables cover 2n points, or more when the diagram numbers its
    // points beyond that.
    size_t tableSize = 2 * n;
    for (const auto& s : v) tableSize = std::max(tableSize, static_cast<size_t>(largestPoint(s) + 1));

    // The number of passes: each costs about n * n subtangle visits.
    int passes = GreedyIterations;
    if (n > 0) {
        double perPass = static_cast<double>(n) * static_cast<double>(n);
        passes = static_cast<int>(
            std::max(1.0, std::min(static_cast<double>(GreedyIterations), GreedyBudget / perPass)));
    }

    // occ[p] lists, once per occurrence, the subtangles (indices of v) that
    // hold point p. A pass keeps old[k], the number of points of subtangle k
    // already met, up to date as points are met, so choosing a subtangle is a
    // scan over the unplaced ones and no recount of their points.
    std::vector<std::vector<uint32_t>> occ(tableSize);
    for (size_t k = 0; k < n; ++k)
        for (size_t l = 0; l + 1 < v[k].size(); ++l)
            if (v[k][l] >= 0) occ[v[k][l]].push_back(static_cast<uint32_t>(k));

    // A pass works on positions of v: start[i] is the subtangle at place i of
    // its starting order, chosen the positions it placed, best those of the
    // order kept. open lists the places not yet placed, in order.
    std::vector<size_t> start(n), chosen(n), best, open;
    for (size_t i = 0; i < n; ++i) start[i] = i;
    std::vector<char> isIn;
    std::vector<int> old;
    std::mt19937 rng(GreedySeed);

    int bestWidth = -1;
    for (int pass = 0; pass < passes; ++pass) {
        // Every pass after the first starts from a shuffle of the given order.
        if (pass > 0) {
            for (size_t i = 0; i < n; ++i) start[i] = i;
            for (size_t i = n; i > 1; --i) std::swap(start[i - 1], start[rng() % i]);
        }
        // 1. Nothing met, nothing placed.
        isIn.assign(tableSize, 0);
        old.assign(n, 0);
        open.resize(n);
        for (size_t i = 0; i < n; ++i) open[i] = i;
        int width = 0, maxWidth = 0;
        for (size_t step = 0; step < n; ++step) {
            // 2. The subtangle with the most points already met; the first wins ties.
            size_t at = 0;
            int maxOld = -1;
            for (size_t o = 0; o < open.size(); ++o) {
                const int m = old[start[open[o]]];
                if (m > maxOld) {
                    maxOld = m;
                    at = o;
                }
            }
            const size_t maxIdx = open[at];
            open.erase(open.begin() + static_cast<std::ptrdiff_t>(at));
            // 3. Open the new points, close the ones met before.
            const std::vector<int>& s = v[start[maxIdx]];
            for (size_t l = 0; l + 1 < s.size(); ++l) {
                if (s[l] < 0) continue;
                if (isIn[s[l]]) {
                    --width;
                } else {
                    ++width;
                    isIn[s[l]] = 1;
                    for (uint32_t k : occ[s[l]]) ++old[k];
                }
            }
            // 4. The girth is taken after whole subtangles. It only grows
            //    during a pass, so a pass that has reached the best girth so
            //    far cannot be kept and ends here (the next shuffle does not
            //    depend on it).
            maxWidth = std::max(maxWidth, width);
            if (bestWidth != -1 && maxWidth >= bestWidth) break;
            // 5. Place it.
            chosen[step] = start[maxIdx];
        }
        // 6. Keep the order when its girth is smaller than the best so far.
        if (bestWidth == -1 || maxWidth < bestWidth) {
            bestWidth = maxWidth;
            best = chosen;
        }
    }
    // 7. v takes the order kept.
    std::vector<std::vector<int>> w;
    w.reserve(n);
    for (size_t i : best) w.push_back(std::move(v[i]));
    v.swap(w);
    return bestWidth == -1 ? 0 : bestWidth;
}

void simplifyIt(chainComplex& c, int verbosityLevel, bool markedReduced) {
    // 1. Heading.
    if (verbosityLevel >= 1) std::cout << "Simplifying:\n";
    // 2. Space by space.
    for (unsigned i = 0; i < c.spaces.size(); ++i) {
        // 2.1 A fresh queue for the space.
        candidateQueue gaussStack;
        int dids = faceNone;
        // 2.2 Progress label.
        if (verbosityLevel == 2) {
            std::cout << "\x1b[1mAt t-index " << i << "\x1b[m: " << std::flush;
        } else if (verbosityLevel == 1) {
            if (i == 0) std::cout << "At t-index " << std::flush;
            std::cout << i << "; " << std::flush;
        }
        // 2.3 The maps into and out of the space, taken afresh for every call.
        auto prev = [&]() -> two* { return i > 0 ? c.maps[i - 1] : nullptr; };
        auto next = [&]() -> two* { return i + 1 < c.spaces.size() ? c.maps[i] : nullptr; };
        // 2.4 Restart the scan of the space.
        c.spaces[i]->oneSimplify(prev(), next(), true, nullptr, i - 1, markedReduced);
        // 2.5 Simplify webs until none is left, eliminating after every step.
        do {
            dids = c.spaces[i]->oneSimplify(prev(), next(), false, &gaussStack, i - 1,
                                            markedReduced);
            if (dids != noFaceLeft && verbosityLevel == 2)
                std::cout << faceSides(dids) << std::flush;
            while (!gaussStack.empty()) {
                std::vector<unsigned> para = gaussStack.back();
                gaussStack.pop_back();
                if (c.gauss(para[0], para[1], para[2], &gaussStack, true) && verbosityLevel == 2)
                    std::cout << "~" << std::flush;
            }
        } while (dids != noFaceLeft);
        // 2.6 End of the space's line.
        if (verbosityLevel == 2) std::cout << "\n";
    }
    // 3. End of the progress block.
    if (verbosityLevel >= 1) std::cout << "\n";
}

int mainAlgorithm(int argc, char** argv, long startTime, unsigned long& MemoryConsumption,
                  bool& displayTimeMemory) {
    // 1. Options and diagram; the title, the help and a refused command line
    //    end the run.
    optionArray opt;
    const int parsed = parseCommandLine(argc, argv, opt);
    switch (parsed) {
        case parseTitle:
            printTitle();
            return commandLineStatus(parsed);
        case parseHelp:
            printHelp();
            return commandLineStatus(parsed);
        case parseFailed:
            return commandLineStatus(parsed);
        default:
            break;
    }

    // 2. The kind of coefficients, for the whole run; the time-line flag.
    ratio::useRationals = opt.rational;
    displayTimeMemory = opt.displayTimeMemory;

    // 3. The complex of the empty diagram.
    chainComplex complex;
    complex.setToSmall();

    // 4. The diagram line, in girth order unless -g.
    orderAndPrintDiagram(opt.v, opt.optimiseGirth);

    // 5. The reduced marking; a segment that cannot be cut is a refusal of
    //    the command line.
    if (opt.reduced && !markReducedStrand(opt.v, opt.redStrand)) {
        complex.deleteContents();
        return exitRefused;
    }

    // 6. Start.
    std::cout << "Calculating...\n";

    // 7. The tensor loop; an unknown action ends the run. The parser lets
    //    only crossings and strands through, so no command line leads here;
    //    the status is that of a run past its command line.
    if (!tensorAndSimplify(complex, opt, startTime)) {
        complex.deleteContents();
        clearRegistry();
        return exitFinished;
    }

    // 8. The memory figure.
    MemoryConsumption = getMemoryConsumption();

    // 9. No web refers to a boundary point any more.
    clearRegistry();

    // 10.-13. Homology and the reports.
    reportHomology(complex, opt);

    // 14. Free the complex.
    complex.deleteContents();
    return exitFinished;
}

#ifndef SORVEL_NO_ENTRY_POINT
int main(int argc, char** argv) {
    // 1. The start of the run.
    long startTime = wallClock();
    unsigned long MemoryConsumption = 0;
    bool displayTimeMemory = false;
    int status = exitFinished;
    try {
        // 2. The run.
        status = mainAlgorithm(argc, argv, startTime, MemoryConsumption, displayTimeMemory);
    } catch (int n) {
        // 3. A thrown code: a broken invariant or no link diagram.
        std::cerr << "\nError " << n
                  << " occurred. Either your input is not a link diagram, or this is a bug.\n";
        return exitFailed;
    } catch (std::bad_alloc& e) {
        // 4. Exhausted memory.
        std::cerr << "\nError: Ran out of memory when allocating (" << e.what()
                  << "). Probably your link is just too big for the memory.\n";
        return exitFailed;
    }
    // 5. The time lines, after a run that returned, refused or not.
    if (displayTimeMemory) {
        std::cout << "Run time in seconds: " << wallClock() - startTime << "\n"
                  << "Memory consumption in megabytes: ";
        displayFloat(static_cast<float>(MemoryConsumption) / 1000000.0f);
        std::cout << "\n";
    }
    return status;
}
#endif
