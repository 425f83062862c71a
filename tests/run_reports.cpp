// The reports of a result: the homology polynomial and its sum, the mirror
// comparison, the result block with its torsion sections, the title, help and
// diagram lines, and the memory figure.

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "main.h"
#include "run_reports_support.h"

namespace {

using namespace reportsTest;

// ---------------------------------------------------------------- polynomial

struct PolyCase {
    const char* name;
    unsigned nSpaces;
    // Row i of the table is t-degree tShift + i, so with tShift 1 the rows 0 and 2 print as t and
    // t^3.
    int tShift;
    unsigned QIdx;
    // Column j is q-degree qMin + 2j: with qMin -2, column 3 is q^4.
    int qMin;
    std::vector<TableEntry> entries;
    const char* text;
    // The sum of the counts whatever their degrees, 2 + 1 + 1 + 1 = 5 in the first case.
    unsigned total;
};

class RunReportsPolynomial : public ::testing::TestWithParam<PolyCase> {};

TEST_P(RunReportsPolynomial, PrintsTableAndReturnsItsSum) {
    const PolyCase& c = GetParam();
    dimTable t = makeTable(c.nSpaces, c.QIdx, c.entries);
    unsigned total;
    std::string out;
    {
        // The capture's buffer dies with this scope, so the text is copied to out, and std::cout
        // has its own buffer back before the checks run.
        StreamCapture cap(std::cout);
        total = printHomologyModN(c.nSpaces, c.tShift, c.QIdx, c.qMin, t);
        out = cap.str();
    }
    EXPECT_EQ(out, c.text);
    EXPECT_EQ(total, c.total);
}

// The cases fix how a term is spelled. A count of 1 is left out except at q^0, where it is the
// whole term; an exponent of 1 has no ^; t-degree 0 has no prefix; a row of zeros leaves no stray
// " + ". Tables without rows, without columns or with only zeros print a bare newline and sum to
// 0.
INSTANTIATE_TEST_SUITE_P(
    Cases, RunReportsPolynomial,
    ::testing::Values(
        // t^-1 holds 2 at q^4; t^0 holds 1 at q^-2, 1, q^2.
        PolyCase{"Example", 2, -1, 4, -2, {{0, 3, 2}, {1, 0, 1}, {1, 1, 1}, {1, 2, 1}},
                 "t^-1(2q^4) + (q^-2 + 1 + q^2)\n", 5},
        PolyCase{"CountAtQZero", 1, 0, 2, 0, {{0, 0, 3}}, "(3)\n", 3},
        PolyCase{"CountAtQOne", 1, 0, 1, 1, {{0, 0, 3}}, "(3q)\n", 3},
        PolyCase{"OneAtQOne", 1, 0, 1, 1, {{0, 0, 1}}, "(q)\n", 1},
        PolyCase{"TDegreeOne", 1, 1, 1, -3, {{0, 0, 1}}, "t(q^-3)\n", 1},
        PolyCase{"TDegreesAroundEmptyRow", 3, 1, 2, 2, {{0, 0, 1}, {2, 1, 4}},
                 "t(q^2) + t^3(4q^4)\n", 5},
        PolyCase{"EmptyRowsFirst", 3, -2, 1, 0, {{2, 0, 1}}, "(1)\n", 1},
        PolyCase{"AllZero", 2, 0, 3, -2, {}, "\n", 0},
        PolyCase{"NoSpaces", 0, 0, 3, -2, {}, "\n", 0},
        PolyCase{"NoQIndices", 2, 0, 0, 0, {}, "\n", 0}),
    [](const ::testing::TestParamInfo<PolyCase>& info) { return std::string(info.param.name); });

// ---------------------------------------------------------------- mirror

struct ChiralCase {
    const char* name;
    unsigned nSpaces;
    int tShift;
    unsigned QIdx;
    int qMin;
    std::vector<TableEntry> entries;
    // Picks the mirror rule: an entry at (T, q) is compared with (-T, -q) in the free part, but
    // with (1 - T, -q) in torsion.
    bool torsion;
    // True as soon as one entry differs from its mirror, where a mirror position outside the table
    // counts as 0.
    bool chiral;
};

class RunReportsChirality : public ::testing::TestWithParam<ChiralCase> {};

TEST_P(RunReportsChirality, ComparesEachEntryWithItsMirror) {
    const ChiralCase& c = GetParam();
    dimTable t = makeTable(c.nSpaces, c.QIdx, c.entries);
    EXPECT_EQ(isChiral(c.nSpaces, c.tShift, c.QIdx, c.qMin, t, c.torsion), c.chiral);
}

// TorsionNotSelfDual tells the two rules apart: its entries at (1, 4) and (-1, -4) mirror each
// other under the free rule, but the torsion rule looks for the partner of (1, 4) at (0, -4),
// where the table holds 0. MirrorFarBelow has its entry at (41, 102) and the mirror at (-40,
// -102), far before the first row and column, so the lookup must cope with negative positions.
INSTANTIATE_TEST_SUITE_P(
    Cases, RunReportsChirality,
    ::testing::Values(
        ChiralCase{"UnknotLike", 1, 0, 3, -2, {{0, 0, 1}, {0, 1, 1}, {0, 2, 1}}, false, false},
        // (2, 5) mirrors to (-2, -5): outside a one-entry table.
        ChiralCase{"MirrorOutside", 1, 2, 1, 5, {{0, 0, 1}}, false, true},
        // The same entry in a table that reaches (-2, -5), where it holds 0.
        ChiralCase{"MirrorHoldsZero", 5, -2, 6, -5, {{4, 5, 1}}, false, true},
        ChiralCase{"MirrorOtherCount", 5, -2, 6, -5, {{4, 5, 1}, {0, 0, 2}}, false, true},
        ChiralCase{"MirrorSameCount", 5, -2, 6, -5, {{4, 5, 2}, {0, 0, 2}}, false, false},
        // 2-torsion at (1, 4) and (0, -4) mirrors under T -> 1 - T.
        ChiralCase{"TorsionSelfDual", 2, 0, 5, -4, {{1, 4, 1}, {0, 0, 1}}, true, false},
        ChiralCase{"TorsionNotSelfDual", 3, -1, 5, -4, {{2, 4, 1}, {0, 0, 1}}, true, true},
        // The free part of the same table is not self-dual.
        ChiralCase{"FreeOfTorsionTable", 2, 0, 5, -4, {{1, 4, 1}, {0, 0, 1}}, false, true},
        ChiralCase{"Empty", 2, 0, 3, -2, {}, false, false},
        ChiralCase{"MirrorFarBelow", 2, 40, 2, 100, {{1, 1, 1}}, true, true}),
    [](const ::testing::TestParamInfo<ChiralCase>& info) { return std::string(info.param.name); });

// ---------------------------------------------------------------- result block

struct BlockCase {
    const char* name;
    // rational drops the sentence about torsion, reduced changes only the heading, and addInfo
    // adds the rank and the self-duality sentences.
    bool rational, reduced, addInfo;
    const char* text;
};

class RunReportsBlock : public ::testing::TestWithParam<BlockCase> {};

// Free part 1 at q^-2, 1, q^2 in t-degree 0; no torsion.
TEST_P(RunReportsBlock, TorsionFreeUnknot) {
    const BlockCase& c = GetParam();
    dimTable hom = makeTable(1, 3, {{0, 0, 1}, {0, 1, 1}, {0, 2, 1}});
    StreamCapture cap(std::cout);
    printHomology(1, 0, 3, -2, hom, {}, c.rational, c.reduced, c.addInfo);
    EXPECT_EQ(cap.str(), c.text);
}

// The torsion-free sentence depends on rational, not on addInfo, so NoInfo still ends with it. The
// self-duality sentence says "Rational homology" even in the reduced case.
INSTANTIATE_TEST_SUITE_P(
    Cases, RunReportsBlock,
    ::testing::Values(
        BlockCase{"Integral", false, false, true,
                  "Rational homology: (q^-2 + 1 + q^2)\nTotal rank: 3\n"
                  "Rational homology is self-dual.\nThe homology is torsion-free.\n"},
        BlockCase{"Rational", true, false, true,
                  "Rational homology: (q^-2 + 1 + q^2)\nTotal rank: 3\n"
                  "Rational homology is self-dual.\n"},
        BlockCase{"Reduced", false, true, true,
                  "Rational reduced homology: (q^-2 + 1 + q^2)\nTotal rank: 3\n"
                  "Rational homology is self-dual.\nThe homology is torsion-free.\n"},
        BlockCase{"RationalReducedNoInfo", true, true, false,
                  "Rational reduced homology: (q^-2 + 1 + q^2)\n"},
        BlockCase{"NoInfo", false, false, false,
                  "Rational homology: (q^-2 + 1 + q^2)\nThe homology is torsion-free.\n"}),
    [](const ::testing::TestParamInfo<BlockCase>& info) { return std::string(info.param.name); });

// The torsion sections follow the order of the vector, not of the moduli.
TEST(RunReportsBlockTorsion, SectionsInVectorOrder) {
    // The positive trefoil: free part and 3-torsion as in the reference data,
    // with an invented 2-torsion summand put before it.
    dimTable hom = makeTable(4, 7, {{0, 4, 1}, {0, 5, 1}, {0, 6, 1}, {2, 3, 1}, {2, 4, 1},
                                    {3, 0, 1}, {3, 1, 1}});
    std::vector<torstruct> torsion;
    // With the qMin of -14 passed below, column 0 is q^-14 and column 4 is q^-6, so this section
    // reads t(q^-14) + t^2(q^-6).
    torsion.push_back(torstruct{makeTable(4, 7, {{1, 0, 1}, {2, 4, 1}}), 2});
    torsion.push_back(torstruct{makeTable(4, 7, {{3, 2, 1}}), 3});
    StreamCapture cap(std::cout);
    printHomology(4, 0, 7, -14, hom, torsion, false, false, true);
    // The total rank counts the free part only, 3 + 2 + 2 = 7. No section here can be self-dual:
    // 3-torsion at (3, -10), for example, would need a partner at (-2, 10), and the table has no
    // negative t-degree.
    EXPECT_EQ(cap.str(),
              "Rational homology: (q^-6 + q^-4 + q^-2) + t^2(q^-8 + q^-6) + t^3(q^-14 + q^-12)\n"
              "Total rank: 7\n"
              "Rational homology is not self-dual => the link is chiral.\n"
              "2-torsion: t(q^-14) + t^2(q^-6)\n"
              "The 2-torsion part of homology is not self-dual => the link is chiral.\n"
              "3-torsion: t^3(q^-10)\n"
              "The 3-torsion part of homology is not self-dual => the link is chiral.\n");
}

// An all-zero free part leaves nothing after the colon, has rank 0 and counts as self-dual. The
// torsion entries at (0, -4) and (1, 4) are each other's mirrors. Without addInfo the torsion
// section is still printed and only the verdicts go.
TEST(RunReportsBlockTorsion, SelfDualTorsionWithoutInfo) {
    dimTable hom = makeTable(2, 5, {});
    std::vector<torstruct> torsion{torstruct{makeTable(2, 5, {{1, 4, 1}, {0, 0, 1}}), 2}};
    {
        StreamCapture cap(std::cout);
        printHomology(2, 0, 5, -4, hom, torsion, false, false, false);
        EXPECT_EQ(cap.str(), "Rational homology: \n2-torsion: (q^-4) + t(q^4)\n");
    }
    StreamCapture cap(std::cout);
    printHomology(2, 0, 5, -4, hom, torsion, false, false, true);
    EXPECT_EQ(cap.str(),
              "Rational homology: \nTotal rank: 0\nRational homology is self-dual.\n"
              "2-torsion: (q^-4) + t(q^4)\nThe 2-torsion part of homology is self-dual.\n");
}

// ---------------------------------------------------------------- title, diagram line

TEST(RunReportsTexts, TitleLine) {
    StreamCapture cap(std::cout);
    printTitle();
    EXPECT_EQ(cap.str(),
              "sorvel, a sl3-homology calculator, version 1.1. Have fun. Call with \"-h\" for "
              "help.\n");
}

TEST(RunReportsTexts, HelpColumns) {
    StreamCapture cap(std::cout);
    printHelp();
    const std::string help = cap.str();
    // A backward search from position 0 can match only at the very start, so this checks a prefix.
    EXPECT_EQ(help.rfind("sorvel, a sl3-homology calculator, version 1.1.\n\nUsage: ", 0), 0u);
    // One literal spans the last usage example, the blank line, the header and the first option,
    // so their order and the example's indentation are checked together.
    EXPECT_NE(help.find("\n                    sorvel dt [4,6,8,2]\n\nOptions:\n-q      "),
              std::string::npos);
    const std::string last = "\n-h                  Display this help message and exit.\n\n";
    // Guards the subtraction below: sizes are unsigned, so for a shorter text it would wrap and
    // substr would throw.
    ASSERT_GE(help.size(), last.size());
    EXPECT_EQ(help.substr(help.size() - last.size()), last);
}

// The last number of each inner vector is left out and the others are printed plus 1: {0, 1, 2, 3,
// 1} gives [1,2,3,4].
TEST(RunReportsTexts, DiagramLineShowsPointsOneBasedWithoutAction) {
    std::vector<std::vector<int>> v{{0, 1, 2, 3, 1}, {2, 3, 0, 1, 2}};
    {
        StreamCapture cap(std::cout);
        printVVi(v);
        EXPECT_EQ(cap.str(), "[1,2,3,4],[3,4,1,2]].\n");
    }
    // An empty inner vector has no last number to leave out and must still print as [].
    std::vector<std::vector<int>> strandAndEmpty{{4, 5, 6}, {}};
    {
        StreamCapture cap(std::cout);
        printVVi(strandAndEmpty);
        EXPECT_EQ(cap.str(), "[5,6],[]].\n");
    }
    // Even an empty list gets the closing "]."; the matching outer opening bracket is not part of
    // this function's output.
    std::vector<std::vector<int>> none;
    StreamCapture cap(std::cout);
    printVVi(none);
    EXPECT_EQ(cap.str(), "].\n");
}

// ---------------------------------------------------------------- memory figure

TEST(RunReportsMemory, PeakResidentSizeInBytes) {
    // The peak is at least what is resident now: a touched block of 64 MB.
    const size_t size = 64u << 20;
    // The array is left uninitialized, so its pages need not be in physical memory until the
    // memset writes to them.
    std::unique_ptr<char[]> block(new char[size]);
    std::memset(block.get(), 1, size);
    // This also pins the unit: the block is 67108864 bytes, and a figure in kilobytes, about 65536
    // for the block, would fail.
    EXPECT_GE(getMemoryConsumption(), size);
    // Reading the block after the call gives its writes a visible use, so they cannot be optimized
    // away.
    EXPECT_EQ(block[size - 1], 1);
}

}  // namespace
