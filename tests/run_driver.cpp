// The driver's small functions and the whole run's texts, exit statuses and
// error paths.

#include <gtest/gtest.h>

#include <algorithm>
#include <iostream>

#include "main.h"
#include "run_support.h"
#include "support.h"

namespace {

std::string captureDisplayFloat(float f) {
    support::StreamCapture out(std::cout);
    displayFloat(f);
    return out.str();
}

TEST(RunDriverSmall, DisplayFloatTruncatesToOneDecimal) {
    struct {
        float f;
        const char* text;
    } cases[] = {{0.0f, "0.0"}, {2.56f, "2.5"}, {0.75f, "0.7"}, {12.37f, "12.3"}, {1500.0f, "1500.0"}};
    for (const auto& c : cases) EXPECT_EQ(captureDisplayFloat(c.f), c.text) << c.f;
}

TEST(RunDriverSmall, IncomingPositionsByAction) {
    EXPECT_TRUE(isIncoming(0, 1));
    EXPECT_FALSE(isIncoming(1, 1));
    EXPECT_FALSE(isIncoming(2, 1));
    EXPECT_TRUE(isIncoming(3, 1));
    EXPECT_TRUE(isIncoming(0, 2));
    EXPECT_TRUE(isIncoming(1, 2));
    EXPECT_FALSE(isIncoming(2, 2));
    EXPECT_FALSE(isIncoming(3, 2));
    EXPECT_TRUE(isIncoming(0, 3));
    EXPECT_FALSE(isIncoming(1, 3));
    EXPECT_EQ(support::thrownBy([] { isIncoming(0, 6); }), errUnknownAction);
}

TEST(RunDriverGirth, GreedyOrderOfFourCrossings) {
    std::vector<std::vector<int>> v = {
        {0, 1, 2, 3, 1}, {4, 5, 6, 7, 1}, {1, 2, 5, 4, 1}, {3, 0, 7, 6, 1}};
    EXPECT_EQ(minimizeWidthGreedily(v), 4);
    std::vector<std::vector<int>> expected = {
        {0, 1, 2, 3, 1}, {1, 2, 5, 4, 1}, {4, 5, 6, 7, 1}, {3, 0, 7, 6, 1}};
    EXPECT_EQ(v, expected);
    // A second pass over its own result changes nothing.
    EXPECT_EQ(minimizeWidthGreedily(v), 4);
    EXPECT_EQ(v, expected);
}

TEST(RunDriverGirth, SmallAndEmptyDiagrams) {
    std::vector<std::vector<int>> empty;
    EXPECT_EQ(minimizeWidthGreedily(empty), 0);
    EXPECT_TRUE(empty.empty());
    std::vector<std::vector<int>> one = {{0, 1, 2, 3, 2}};
    EXPECT_EQ(minimizeWidthGreedily(one), 4);
    // A strand closing on itself counts +1 then -1.
    std::vector<std::vector<int>> loop = {{0, 1, 3}, {1, 0, 3}};
    EXPECT_EQ(minimizeWidthGreedily(loop), 2);
}

TEST(RunDriverGirth, SignsDoNotMatterAndLargePointsFit) {
    std::vector<std::vector<int>> a = {{0, 1, 2, 3, 1}, {9, 8, 1, 0, 1}, {2, 3, 8, 9, 1}};
    std::vector<std::vector<int>> b = {{0, 1, 2, 3, 2}, {9, 8, 1, 0, 2}, {2, 3, 8, 9, 2}};
    int ga = minimizeWidthGreedily(a), gb = minimizeWidthGreedily(b);
    EXPECT_EQ(ga, gb);
    for (size_t i = 0; i < a.size(); ++i)
        EXPECT_TRUE(std::equal(a[i].begin(), a[i].end() - 1, b[i].begin()));
}

TEST(RunDriverGirth, ShuffledStartsCloseAKinkStrandEarly) {
    // The closure of BccABcdBCd as the braid reader gives it (0-based, signs
    // dropped): one pass from this order leaves the kink strand [9, 20] open
    // to the end, girth 8; a shuffled start reaches girth 6.
    const std::vector<std::vector<int>> given = {
        {0, 1, 3, 2, 1},    {4, 6, 5, 3, 1},     {6, 8, 7, 5, 1},     {20, 2, 10, 9, 1},
        {10, 7, 12, 11, 1}, {8, 14, 13, 12, 1},  {15, 17, 16, 14, 1}, {11, 13, 18, 0, 1},
        {18, 16, 19, 1, 1}, {17, 15, 4, 19, 1},  {9, 20, 3}};
    std::vector<std::vector<int>> v = given;
    EXPECT_EQ(minimizeWidthGreedily(v), 6);
    // The same subtangles in a new order, and the same order on every call.
    std::vector<std::vector<int>> a = v, b = given;
    std::sort(a.begin(), a.end());
    std::sort(b.begin(), b.end());
    EXPECT_EQ(a, b);
    std::vector<std::vector<int>> again = given;
    minimizeWidthGreedily(again);
    EXPECT_EQ(again, v);
}

// ---------------------------------------------------------------- whole runs

TEST(RunDriverBinary, TitleHelpAndExitStatuses) {
    RunResult title = runSorvel({});
    EXPECT_EQ(title.status, 0);
    EXPECT_EQ(title.out,
              "sorvel, a sl3-homology calculator, version 1.1. Have fun. Call with \"-h\" for help.\n");
    RunResult help = runSorvel({"-h"});
    EXPECT_EQ(help.status, 0);
    EXPECT_EQ(help.out.rfind("sorvel, a sl3-homology calculator, version 1.1.\n\nUsage: ", 0), 0u);
    RunResult bad = runSorvel({"-x", "braid", "a"});
    EXPECT_EQ(bad.status, 0);
    EXPECT_EQ(bad.out, "");
    EXPECT_EQ(bad.err, "Unrecognised option \"-x\".\n");
}

TEST(RunDriverBinary, FigureEightIntegral) {
    RunResult r = runSorvel({"braid", "aBaB"});
    ASSERT_EQ(r.status, 0) << r.err;
    std::vector<std::string> lines = splitLines(r.out);
    ASSERT_GE(lines.size(), 3u);
    EXPECT_EQ(lines[0].rfind("Girth-optimised link diagram (modified pd notation) [[", 0), 0u);
    EXPECT_EQ(lines[1].rfind("Girth: ", 0), 0u);
    EXPECT_EQ(lines[2], "Calculating...");
    EXPECT_EQ(r.err, "");
}

TEST(RunDriverBinary, NoGirthOrderPrintsDiagramAsGiven) {
    RunResult r = runSorvel({"-g", "braid", "aBaB"});
    ASSERT_EQ(r.status, 0) << r.err;
    std::vector<std::string> lines = splitLines(r.out);
    ASSERT_GE(lines.size(), 2u);
    EXPECT_EQ(lines[0],
              "Working on link diagram (modified pd notation) "
              "[[2,4,3,1],[4,5,7,6],[6,8,1,3],[8,7,5,2]].");
    EXPECT_EQ(lines[1], "Calculating...");
}

TEST(RunDriverBinary, MarkedSegmentOutOfRange) {
    // Eight segments: 8 is accepted, 9 and negative numbers are refused.
    RunResult ok = runSorvel({"-r", "8", "braid", "aBaB"});
    EXPECT_EQ(ok.status, 0);
    EXPECT_EQ(ok.err, "");
    for (const char* n : {"9", "-2"}) {
        RunResult r = runSorvel({"-r", n, "braid", "aBaB"});
        EXPECT_EQ(r.status, 0) << n;
        EXPECT_EQ(r.err, "The segment number must be between 1 and 8.\n") << n;
        EXPECT_EQ(r.out.find("Calculating"), std::string::npos) << n;
    }
    // With -t the time lines follow the message.
    RunResult t = runSorvel({"-t", "-r", "9", "braid", "aBaB"});
    EXPECT_EQ(t.err, "The segment number must be between 1 and 8.\n");
    std::vector<std::string> lines = splitLines(t.out);
    ASSERT_GE(lines.size(), 2u);
    EXPECT_EQ(lines[lines.size() - 2].rfind("Run time in seconds: ", 0), 0u);
    EXPECT_EQ(lines.back().rfind("Memory consumption in megabytes: ", 0), 0u);
}

TEST(RunDriverBinary, MarkedSegmentThatNoSubtangleHolds) {
    // braid A has the points 0, 1, 3 and 4 after the kink splitting: segment 3
    // (point 2) lies in range but is held by nothing.
    RunResult r = runSorvel({"-r", "3", "braid", "A"});
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.err, "The segment number must be between 1 and 5.\n");
    RunResult ok = runSorvel({"-r", "4", "braid", "A"});
    EXPECT_EQ(ok.status, 0);
    EXPECT_EQ(ok.err, "");
    EXPECT_NE(ok.out.find("Done. Result:"), std::string::npos);
}

TEST(RunDriverBinary, ReducedEmptyDiagramIsRefused) {
    RunResult r = runSorvel({"-r", "braid", ""});
    EXPECT_EQ(r.status, 0);
    EXPECT_NE(r.err, "");
    EXPECT_EQ(r.out.find("Done. Result:"), std::string::npos);
}

TEST(RunDriverBinary, EmptyDiagramUnreduced) {
    RunResult r = runSorvel({"braid", ""});
    ASSERT_EQ(r.status, 0) << r.err;
    std::vector<std::string> block = resultBlock(r.out);
    ASSERT_FALSE(block.empty());
    EXPECT_EQ(block[0], "Rational homology: (1)");
}

TEST(RunDriverBinary, TimeLinesAndProgress) {
    RunResult r = runSorvel({"-t", "-v", "braid", "aBaB"});
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_NE(r.out.find("Tensoring with subtangle number 1. Girth is 4. Runtime "), std::string::npos)
        << r.out;
    EXPECT_NE(r.out.find("Simplifying:\nAt t-index 0; "), std::string::npos) << r.out;
    std::vector<std::string> lines = splitLines(r.out);
    ASSERT_GE(lines.size(), 2u);
    EXPECT_EQ(lines[lines.size() - 2].rfind("Run time in seconds: ", 0), 0u);
    EXPECT_EQ(lines.back().rfind("Memory consumption in megabytes: ", 0), 0u);
    EXPECT_EQ(lines.back().find("megabytes: 0.0"), std::string::npos)
        << "the memory figure is the real peak";
}

}  // namespace
