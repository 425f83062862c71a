// The s_3-concordance invariant: the splitting of a table into pairs (against
// an exhaustive search on random tables), its candidates and the line that
// reports them.

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "main.h"
#include "run_reports_support.h"

namespace {

using namespace reportsTest;

// ---------------------------------------------------------------- pair splitting

struct SplitCase {
    const char* name;
    // Columns are 2 apart in q, so partners that differ by 6k in q lie 3k columns apart.
    unsigned nSpaces, QIdx;
    std::vector<TableEntry> entries;
    // 0 when no complete split exists, 1 when some split uses only pairs with k = 1, 2 when splits
    // exist but each needs a pair with larger k.
    int result;
};

class RunReportsSplit : public ::testing::TestWithParam<SplitCase> {};

TEST_P(RunReportsSplit, ClassifiesTheSplit) {
    const SplitCase& c = GetParam();
    EXPECT_EQ(isDecomposable(c.nSpaces, c.QIdx, makeTable(c.nSpaces, c.QIdx, c.entries)),
              c.result);
}

// The distance is the row 0 column minus the row 1 column: 5 - 2 = 3 is k = 1, 7 - 1 = 6 is k = 2,
// and 5 - 1 = 4 is no multiple of 3. An empty table splits into no pairs at all and so counts as
// 1. In Backtracks the split that works is (0, 6) with (1, 0) and (1, 3) with (2, 0).
INSTANTIATE_TEST_SUITE_P(
    Cases, RunReportsSplit,
    ::testing::Values(SplitCase{"Empty", 2, 8, {}, 1}, SplitCase{"NoQIndices", 2, 0, {}, 1},
                      SplitCase{"PairOfKOne", 2, 8, {{0, 5, 1}, {1, 2, 1}}, 1},
                      SplitCase{"PairOfKTwo", 2, 8, {{0, 7, 1}, {1, 1, 1}}, 2},
                      SplitCase{"NoPair", 2, 8, {{0, 5, 1}, {1, 1, 1}}, 0},
                      SplitCase{"LastRowHasNoPartner", 2, 8, {{1, 3, 1}}, 0},
                      SplitCase{"SameRowNeverPairs", 2, 8, {{0, 0, 1}, {0, 3, 1}}, 0},
                      SplitCase{"Multiplicities", 2, 8, {{0, 5, 2}, {1, 2, 2}}, 1},
                      // Pairing (0, 6) with (1, 3), k = 1, leaves (1, 0) alone; k = 2 works.
                      SplitCase{"Backtracks", 3, 7, {{0, 6, 1}, {1, 0, 1}, {1, 3, 1}, {2, 0, 1}},
                                2}),
    [](const ::testing::TestParamInfo<SplitCase>& info) { return std::string(info.param.name); });

// A slow model: any generator may pair with any partner one t-degree away and
// 6k lower in q (k >= 1) on either side. Returns the same classification.
struct Gen {
    // Row and column indices of the table, not degrees; a count of 2 becomes two equal generators.
    int t, j;
};

// Depth-first search over complete pairings. The two flags are only ever set to true, so the
// caller must start them at false, and g is handed back with its original content and order.
void naiveSplit(std::vector<Gen>& g, bool& any, bool& onlyKOne, bool kOneSoFar) {
    if (g.empty()) {
        any = true;
        if (kOneSoFar) onlyKOne = true;
        return;
    }
    // In a complete split this generator has some partner, so trying each partner for it alone
    // misses no split.
    Gen a = g.back();
    g.pop_back();
    for (size_t b = 0; b < g.size(); ++b) {
        // lo is to be the one of lower t-degree, which must have the higher column. For (0, 5) and
        // (1, 2) this gives d = 3, so k = 1.
        Gen lo = a, hi = g[b];
        if (hi.t + 1 == lo.t) std::swap(lo, hi);
        if (lo.t + 1 != hi.t) continue;
        int d = lo.j - hi.j;
        if (d <= 0 || d % 3 != 0) continue;
        // Copied before the erase, which shifts or removes the element at b.
        Gen partner = g[b];
        g.erase(g.begin() + b);
        naiveSplit(g, any, onlyKOne, kOneSoFar && d == 3);
        // Goes back to the same place, so that b keeps walking over the same sequence in the next
        // step.
        g.insert(g.begin() + b, partner);
    }
    g.push_back(a);
}

TEST(RunReportsSplitRandom, AgreesWithExhaustiveSearch) {
    const unsigned seed = std::random_device{}();
    std::mt19937 rng(seed);
    for (int round = 0; round < 3000; ++round) {
        // At least 2 rows keep the modulus nSpaces - 1 below from being 0, and at least 4 columns
        // leave room for a pair with k = 1.
        unsigned nSpaces = 2 + rng() % 3, QIdx = 4 + rng() % 9;
        dimTable t(nSpaces, std::vector<unsigned>(QIdx, 0));
        std::vector<Gen> gens;
        // Updates the table and the generator list together, so both searches see the same
        // multiset.
        auto add = [&](unsigned i, unsigned j) {
            t[i][j] += 1;
            gens.push_back(Gen{static_cast<int>(i), static_cast<int>(j)});
        };
        // Mostly true pairs, so that splits occur, plus a stray generator now and then.
        unsigned pairs = rng() % 6;
        // At most 5 pairs and one stray make 11 generators, which keeps the exhaustive search
        // short.
        for (unsigned p = 0; p < pairs; ++p) {
            unsigned i = rng() % (nSpaces - 1), k = 1 + rng() % 3;
            // Without room for the pair, the unsigned QIdx - 3 * k would be 0 or wrap. With 8
            // columns and k = 2, j is 6 or 7 and the partner's column 0 or 1.
            if (QIdx <= 3 * k) continue;
            unsigned j = 3 * k + rng() % (QIdx - 3 * k);
            add(i, j);
            add(i + 1, j - 3 * k);
        }
        // A stray makes the number of generators odd, so such a round can have no complete split.
        if (rng() % 3 == 0) add(rng() % nSpaces, rng() % QIdx);
        bool any = false, onlyKOne = false;
        naiveSplit(gens, any, onlyKOne, true);
        int expected = !any ? 0 : onlyKOne ? 1 : 2;
        ASSERT_EQ(isDecomposable(nSpaces, QIdx, t), expected) << "seed " << seed << " round "
                                                              << round;
    }
}

// ---------------------------------------------------------------- candidates and lines

struct RasCase {
    const char* name;
    unsigned nSpaces;
    int tShift;
    unsigned QIdx;
    // The q-degree of column 0, which printRasmussen adds to a candidate to get the printed value.
    int offset;
    std::vector<TableEntry> entries;
    // Offsets in q from column 0, twice the middle column of the three that are taken out of the
    // row of t-degree 0. The trefoil's columns 4, 5 and 6 give 10, printed as 10 - 14 = -4.
    std::vector<unsigned> candidates;
    std::string line;
};

class RunReportsRasmussen : public ::testing::TestWithParam<RasCase> {};

TEST_P(RunReportsRasmussen, FindsCandidatesAndPrintsTheLine) {
    const RasCase& c = GetParam();
    std::vector<unsigned> candidates;
    // A start value that is no candidate in these cases; the result is checked only through the
    // printed line.
    unsigned page2 = 12345;
    computeRasmussen(c.nSpaces, c.tShift, c.QIdx, makeTable(c.nSpaces, c.QIdx, c.entries),
                     candidates, page2);
    EXPECT_EQ(candidates, c.candidates);
    StreamCapture cap(std::cout);
    printRasmussen(candidates, page2, c.offset);
    EXPECT_EQ(cap.str(), c.line);
}

const char* const several = "There are several possibilites for the s_3-concordance invariant: ";
const std::string page2Clause =
    "; if the spectral sequence to the filtered homology converges on the second page (as "
    "conjectured), the s_3-concordance is ";

// A candidate needs three neighboring columns in the row of t-degree 0 and a remainder that splits
// into pairs. TwoComponents fails on the second condition, since its six leftover generators share
// one row; TooFewQIndices and NoRowOfTDegreeZero fail on the first. An empty candidate list prints
// the multi-component message.
INSTANTIATE_TEST_SUITE_P(
    Cases, RunReportsRasmussen,
    ::testing::Values(
        RasCase{"Unknot", 1, 0, 3, -2, {{0, 0, 1}, {0, 1, 1}, {0, 2, 1}}, {2},
                "s_3-concordance invariant: 0\n"},
        // The positive trefoil of the reference data.
        RasCase{"PositiveTrefoil",
                4,
                0,
                7,
                -14,
                {{0, 4, 1}, {0, 5, 1}, {0, 6, 1}, {2, 3, 1}, {2, 4, 1}, {3, 0, 1}, {3, 1, 1}},
                {10},
                "s_3-concordance invariant: -4\n"},
        RasCase{"TwoComponents",
                1,
                0,
                5,
                -4,
                {{0, 0, 1}, {0, 1, 2}, {0, 2, 3}, {0, 3, 2}, {0, 4, 1}},
                {},
                "Cannot get the s3-concordance invariant of multi-component links.\n"},
        RasCase{"TooFewQIndices", 1, 0, 2, 0, {{0, 0, 1}, {0, 1, 1}}, {},
                "Cannot get the s3-concordance invariant of multi-component links.\n"},
        RasCase{"EmptyTable", 1, 0, 0, 0, {}, {},
                "Cannot get the s3-concordance invariant of multi-component links.\n"},
        RasCase{"NoRowOfTDegreeZero", 2, 1, 3, -2, {{0, 0, 1}, {0, 1, 1}, {0, 2, 1}}, {},
                "Cannot get the s3-concordance invariant of multi-component links.\n"},
        // j = 1 leaves (1, 3) + (0, 6), k = 1; j = 2 leaves (1, 0) + (0, 6), k = 2.
        RasCase{"TwoCandidates",
                2,
                -1,
                8,
                -4,
                {{0, 6, 1}, {1, 0, 1}, {1, 1, 1}, {1, 2, 1}, {1, 3, 1}},
                {2, 4},
                std::string(several) + "-2 or 0" + page2Clause + "-2.\n"},
        // With (0, 9) instead both remainders need k > 1: no page-2 value.
        RasCase{"TwoCandidatesWithoutPage2",
                2,
                -1,
                10,
                -4,
                {{0, 9, 1}, {1, 0, 1}, {1, 1, 1}, {1, 2, 1}, {1, 3, 1}},
                {2, 4},
                std::string(several) + "-2 or 0.\n"}),
    [](const ::testing::TestParamInfo<RasCase>& info) { return std::string(info.param.name); });

// The line for given candidates, page-2 candidate and offset.
struct LineCase {
    const char* name;
    std::vector<unsigned> candidates;
    // In the same units as the candidates, before the offset is added.
    unsigned page2;
    int offset;
    std::string line;
};

class RunReportsRasmussenLine : public ::testing::TestWithParam<LineCase> {};

// Calls the printer alone, so candidate lists can be tried without finding a table that yields
// them.
TEST_P(RunReportsRasmussenLine, PrintsTheLine) {
    const LineCase& c = GetParam();
    StreamCapture cap(std::cout);
    printRasmussen(c.candidates, c.page2, c.offset);
    EXPECT_EQ(cap.str(), c.line);
}

// Commas separate the values and "or" stands before the last. In the first case page2 = 2 with
// offset -2 prints as 0; in the second, 8 is not in the list, so the clause is left out.
INSTANTIATE_TEST_SUITE_P(
    Cases, RunReportsRasmussenLine,
    ::testing::Values(
        LineCase{"ThreeCandidatesPage2IsTheLastThatSplitsOnPage2", {0, 2, 4}, 2, -2,
                 std::string(several) + "-2, 0 or 2" + page2Clause + "0.\n"},
        LineCase{"Page2ValueMustBeACandidate", {0, 2, 4, 6}, 8, 0,
                 std::string(several) + "0, 2, 4 or 6.\n"}),
    [](const ::testing::TestParamInfo<LineCase>& info) { return std::string(info.param.name); });

}  // namespace
