// The driver's small functions and the whole run's texts, exit statuses and
// error paths.

#include <gtest/gtest.h>

#include <algorithm>
#include <iostream>

#include "main.h"
#include "run_support.h"
#include "support.h"

namespace {

// Whatever displayFloat prints to std::cout is collected by the stream capture and read back while
// that capture is still in scope, so a test can compare the exact characters.
std::string captureDisplayFloat(float f) {
    support::StreamCapture out(std::cout);
    displayFloat(f);
    return out.str();
}

// Three of the cases tell truncation from rounding: 2.56, 0.75 and 12.37 would round up to 2.6,
// 0.8 and 12.4, but the text has to be 2.5, 0.7 and 12.3. Whole values keep their ".0".
TEST(RunDriverSmall, DisplayFloatTruncatesToOneDecimal) {
    struct {
        float f;
        const char* text;
    } cases[] = {{0.0f, "0.0"}, {2.56f, "2.5"}, {0.75f, "0.7"}, {12.37f, "12.3"}, {1500.0f, "1500.0"}};
    for (const auto& c : cases) EXPECT_EQ(captureDisplayFloat(c.f), c.text) << c.f;
}

// The first argument is a position in a subtangle, the second its last entry. With 1 the strands
// enter at positions 0 and 3, with 2 at 0 and 1; with 3 there are just two points, and the strand
// enters at 0 and leaves at 1. Position 0 is incoming in all three.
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
    // An action outside the known ones has to throw errUnknownAction even at position 0, which is
    // incoming for each of the actions tested above.
    EXPECT_EQ(support::thrownBy([] { isIncoming(0, 6); }), errUnknownAction);
}

// The width is the number of points open after each step. In the given order the first two
// crossings share no point, so 8 would be open. Taking {1,2,5,4} second closes 1 and 2 and opens 5
// and 4, which keeps the width at 4 until the last crossing closes everything.
TEST(RunDriverGirth, GreedyOrderOfFourCrossings) {
    std::vector<std::vector<int>> v = {
        {0, 1, 2, 3, 1}, {4, 5, 6, 7, 1}, {1, 2, 5, 4, 1}, {3, 0, 7, 6, 1}};
    // The call returns the girth and also reorders v in place, so it has to run before v is
    // compared with the expected order.
    EXPECT_EQ(minimizeWidthGreedily(v), 4);
    std::vector<std::vector<int>> expected = {
        {0, 1, 2, 3, 1}, {1, 2, 5, 4, 1}, {4, 5, 6, 7, 1}, {3, 0, 7, 6, 1}};
    EXPECT_EQ(v, expected);
    // A second pass over its own result changes nothing.
    EXPECT_EQ(minimizeWidthGreedily(v), 4);
    EXPECT_EQ(v, expected);
}

// The smallest inputs fix the base values: no subtangle gives 0 and leaves the vector empty, and a
// single crossing gives 4, since none of its four points meets a partner.
TEST(RunDriverGirth, SmallAndEmptyDiagrams) {
    std::vector<std::vector<int>> empty;
    EXPECT_EQ(minimizeWidthGreedily(empty), 0);
    EXPECT_TRUE(empty.empty());
    std::vector<std::vector<int>> one = {{0, 1, 2, 3, 2}};
    EXPECT_EQ(minimizeWidthGreedily(one), 4);
    // A strand closing on itself counts +1 then -1.
    std::vector<std::vector<int>> loop = {{0, 1, 3}, {1, 0, 3}};
    // The first arc opens points 0 and 1, and the second closes both, so the width peaks at 2 and
    // ends at 0.
    EXPECT_EQ(minimizeWidthGreedily(loop), 2);
}

// Both diagrams hold the same points and differ only in the last entry of each crossing, 1 against
// 2. The labels jump from 3 to 8, so the pass must also cope with points numbered higher than the
// count of points in use.
TEST(RunDriverGirth, SignsDoNotMatterAndLargePointsFit) {
    std::vector<std::vector<int>> a = {{0, 1, 2, 3, 1}, {9, 8, 1, 0, 1}, {2, 3, 8, 9, 1}};
    std::vector<std::vector<int>> b = {{0, 1, 2, 3, 2}, {9, 8, 1, 0, 2}, {2, 3, 8, 9, 2}};
    int ga = minimizeWidthGreedily(a), gb = minimizeWidthGreedily(b);
    EXPECT_EQ(ga, gb);
    // The range stops one short of the end because the last entries differ by construction; only
    // the four points have to match, crossing by crossing.
    for (size_t i = 0; i < a.size(); ++i)
        EXPECT_TRUE(std::equal(a[i].begin(), a[i].end() - 1, b[i].begin()));
}

// The two-point piece {9, 20, 3} shares both its points with {20, 2, 10, 9, 1}. Placed straight
// after that crossing it takes two off the width for all later steps; placed last, it leaves 9 and
// 20 open throughout.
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
    // Sorting copies compares the contents without regard to order, so a lost, repeated or altered
    // subtangle shows up. v itself stays unsorted because its order is needed for the comparison
    // with the second call.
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
    // rfind with start 0 can match only at the very beginning, so this is a prefix test. The rest
    // of the usage text may change without breaking it.
    EXPECT_EQ(help.out.rfind("sorvel, a sl3-homology calculator, version 1.1.\n\nUsage: ", 0), 0u);
    RunResult bad = runSorvel({"-x", "braid", "a"});
    EXPECT_EQ(bad.status, 2);
    EXPECT_EQ(bad.out, "");
    EXPECT_EQ(bad.err, "Unrecognised option \"-x\".\n");
}

// Every kind of refused command line ends with status 2 and its message
// alone on standard error; the title, the help and a finished run with 0. A
// number after "-r" beyond the range of int is refused as a segment, never
// wrapped to one that exists.
TEST(RunDriverBinary, ExitStatusOfEachKindOfCommandLine) {
    const std::string title =
        "sorvel, a sl3-homology calculator, version 1.1. Have fun. Call with \"-h\" for help.\n";
    const std::string help = "sorvel, a sl3-homology calculator, version 1.1.\n\nUsage: ";
    const std::string keyword = "Next to last parameter has to be \"braid\", \"dt\" or \"pd\".\n";
    const std::string parse = "Error parsing the given diagram.\n";
    // A trefoil beside an unknot with two kinks: ten segments after the kink
    // splitting.
    const std::string link = "[[1,5,2,4],[3,1,4,6],[5,3,6,2],[7,7,8,8]]";
    // The crossing [7,7,8,8] holds two points twice. One end of each gets a new number, 9 and 10,
    // and the pieces [7,9] and [8,10] join the old number to the new one, which makes 10 the
    // highest segment.
    const std::string linkHead =
        "Girth-optimised link diagram (modified pd notation) "
        "[[1,5,2,4],[3,1,4,6],[5,3,6,2],[9,7,8,10],[7,9],[8,10]].\nGirth: 4.\n";
    const std::string linkSegment3 = linkHead +
        "Calculating...\nDone. Result:\n"
        "Rational reduced homology: (q^-6 + q^-4 + q^-2) + t^2(q^-10 + q^-8 + q^-6) + "
        "t^3(q^-14 + q^-12 + q^-10)\n"
        "Total rank: 9\n"
        "Rational homology is not self-dual => the link is chiral.\n"
        "The homology is torsion-free.\n";
    const std::string linkRefused = "The segment number must be between 1 and 10.\n";
    // A finished run and a refused segment share this head, because the diagram and its girth are
    // printed before the segment number is checked. Option and parse errors come earlier and leave
    // standard output empty.
    const std::string figureEightHead =
        "Girth-optimised link diagram (modified pd notation) "
        "[[2,4,3,1],[6,8,1,3],[4,5,7,6],[8,7,5,2]].\nGirth: 4.\n";
    // The large numbers after "-r" are chosen by what 32-bit wrapping would make of them:
    // 4294967297 would become 1 and 4294967303 would become 7, both existing segments of the link,
    // while 4294967296 would become 0. A plain "0" is refused differently, as an unrecognised
    // option, and "3x" counts as 3.
    struct Case {
        std::vector<std::string> args;
        int status;
        std::string out;  // the whole standard output, or its beginning when outPrefix
        std::string err;
        bool outPrefix;
    } cases[] = {
        {{}, 0, title, "", false},
        {{"-h"}, 0, help, "", true},
        {{"braid", "aBaB"}, 0,
         figureEightHead +
             "Calculating...\nDone. Result:\n"
             "Rational homology: t^-2(q^6 + q^8) + t^-1(1 + q^2) + (q^-2 + 1 + q^2) + t(q^-2 + 1) + "
             "t^2(q^-8 + q^-6)\n"
             "Total rank: 11\n"
             "Rational homology is self-dual.\n"
             "3-torsion: t^-1(q^4) + t^2(q^-4)\n"
             "The 3-torsion part of homology is self-dual.\n"
             "s_3-concordance invariant: 0\n",
         "", false},
        // Option and notation errors.
        {{"-h", "braid", "a"}, 2, "", "For help, give -h as only parameter.\n", false},
        {{"-x", "braid", "a"}, 2, "", "Unrecognised option \"-x\".\n", false},
        {{"-r", "0", "braid", "a"}, 2, "", "Unrecognised option \"0\".\n", false},
        {{"BRAID", "a"}, 2, "", keyword, false},
        {{"aaa"}, 2, "", keyword, false},
        {{"braid", "a1"}, 2, "", parse, false},
        {{"pd", "[[1,2,3]]"}, 2, "", parse, false},
        {{"dt", "[4,10,8,2,6]"}, 2, "", parse, false},
        // Planar diagram codes that are no link diagrams.
        {{"pd", "[[1,2,3,4]]"}, 2, "", parse, false},
        {{"pd", "[[1,4,2,3],[3,1,4,2]]"}, 2, "", parse, false},
        // Segments that cannot be marked.
        {{"-r", "9", "braid", "aBaB"}, 2, figureEightHead,
         "The segment number must be between 1 and 8.\n", false},
        {{"-r", "braid", ""}, 2, "Girth-optimised link diagram (modified pd notation) [].\nGirth: 0.\n",
         "Reduced homology needs a diagram with at least one segment.\n", false},
        // The number after -r.
        {{"-r", "3", "pd", link}, 0, linkSegment3, "", false},
        {{"-r", "3x", "pd", link}, 0, linkSegment3, "", false},
        {{"-r", "-1", "pd", link}, 2, linkHead, linkRefused, false},
        {{"-r", "2147483648", "pd", link}, 2, linkHead, linkRefused, false},
        {{"-r", "4294967297", "pd", link}, 2, linkHead, linkRefused, false},
        {{"-r", "4294967303", "pd", link}, 2, linkHead, linkRefused, false},
        {{"-r", "99999999999999999999", "pd", link}, 2, linkHead, linkRefused, false},
        {{"-r", "4294967296", "braid", "a"}, 2,
         "Girth-optimised link diagram (modified pd notation) [[1,4],[3,2,1,4],[2,3]].\nGirth: 2.\n",
         "The segment number must be between 1 and 4.\n", false},
    };
    // The quoted command line serves only the failure messages; the quotes keep an empty argument
    // visible. The signal is checked apart from the status, so a crash is not mistaken for a
    // refusal.
    for (const Case& c : cases) {
        std::string line = "sorvel";
        for (const std::string& a : c.args) line += " '" + a + "'";
        RunResult r = runSorvel(c.args);
        EXPECT_EQ(r.signal, 0) << line;
        EXPECT_EQ(r.status, c.status) << line;
        if (c.outPrefix)
            EXPECT_EQ(r.out.rfind(c.out, 0), 0u) << line << "\n" << r.out;
        else
            EXPECT_EQ(r.out, c.out) << line;
        // Standard error is compared whole in every row, so a successful run must leave it empty
        // and a refused one may add nothing to its message.
        EXPECT_EQ(r.err, c.err) << line;
    }
}

TEST(RunDriverBinary, FigureEightIntegral) {
    RunResult r = runSorvel({"braid", "aBaB"});
    ASSERT_EQ(r.status, 0) << r.err;
    std::vector<std::string> lines = splitLines(r.out);
    // The fatal check comes first because the lines below are read by index, which would run past
    // the end on shorter output.
    ASSERT_GE(lines.size(), 3u);
    EXPECT_EQ(lines[0].rfind("Girth-optimised link diagram (modified pd notation) [[", 0), 0u);
    EXPECT_EQ(lines[1].rfind("Girth: ", 0), 0u);
    EXPECT_EQ(lines[2], "Calculating...");
    EXPECT_EQ(r.err, "");
}

// With -g the head has other words, no girth line follows, and the second and third crossings stay
// as the braid reader gave them. That order reaches width 6, where the girth-optimised one stays
// at 4.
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
    // "-2" is taken as the number belonging to -r and not as an unknown option, so it gets the
    // same range message as 9.
    for (const char* n : {"9", "-2"}) {
        RunResult r = runSorvel({"-r", n, "braid", "aBaB"});
        EXPECT_EQ(r.status, 2) << n;
        EXPECT_EQ(r.err, "The segment number must be between 1 and 8.\n") << n;
        // The refusal has to come before the calculation starts, not after it.
        EXPECT_EQ(r.out.find("Calculating"), std::string::npos) << n;
    }
    // With -t the time lines follow the message.
    RunResult t = runSorvel({"-t", "-r", "9", "braid", "aBaB"});
    EXPECT_EQ(t.status, 2);
    EXPECT_EQ(t.err, "The segment number must be between 1 and 8.\n");
    std::vector<std::string> lines = splitLines(t.out);
    ASSERT_GE(lines.size(), 2u);
    // The time lines are counted from the end because the diagram lines come before them; the size
    // check above keeps the subtraction from wrapping.
    EXPECT_EQ(lines[lines.size() - 2].rfind("Run time in seconds: ", 0), 0u);
    EXPECT_EQ(lines.back().rfind("Memory consumption in megabytes: ", 0), 0u);
}

TEST(RunDriverBinary, MarkedSegmentThatNoSubtangleHolds) {
    // braid A has the points 0, 1, 3 and 4 after the kink splitting: segment 3
    // (point 2) lies in range but is held by nothing.
    RunResult r = runSorvel({"-r", "3", "braid", "A"});
    EXPECT_EQ(r.status, 2);
    // The upper bound is the highest point plus one, here 4 + 1 = 5, and not the number of
    // segments in use. An unheld segment within the range gets this same message.
    EXPECT_EQ(r.err, "The segment number must be between 1 and 5.\n");
    // Segment 4 is point 3, which the diagram does hold, so the number just after the gap has to
    // give a result.
    RunResult ok = runSorvel({"-r", "4", "braid", "A"});
    EXPECT_EQ(ok.status, 0);
    EXPECT_EQ(ok.err, "");
    EXPECT_NE(ok.out.find("Done. Result:"), std::string::npos);
}

// An empty diagram has no segment to mark. Only the refusal and the absence of a result are
// checked here; the table of command lines above holds the exact message.
TEST(RunDriverBinary, ReducedEmptyDiagramIsRefused) {
    RunResult r = runSorvel({"-r", "braid", ""});
    EXPECT_EQ(r.status, 2);
    EXPECT_NE(r.err, "");
    EXPECT_EQ(r.out.find("Done. Result:"), std::string::npos);
}

TEST(RunDriverBinary, EmptyDiagramUnreduced) {
    RunResult r = runSorvel({"braid", ""});
    ASSERT_EQ(r.status, 0) << r.err;
    std::vector<std::string> block = resultBlock(r.out);
    ASSERT_FALSE(block.empty());
    // Without -r the empty diagram is valid input and has a single generator, in degree 0 of both
    // t and q, which is printed as 1.
    EXPECT_EQ(block[0], "Rational homology: (1)");
}

TEST(RunDriverBinary, TimeLinesAndProgress) {
    RunResult r = runSorvel({"-t", "-v", "braid", "aBaB"});
    ASSERT_EQ(r.status, 0) << r.err;
    // The expected text stops after "Runtime " because the figure that follows changes from run to
    // run.
    EXPECT_NE(r.out.find("Tensoring with subtangle number 1. Girth is 4. Runtime "), std::string::npos)
        << r.out;
    // The line break inside the searched text requires the first t-index line to follow directly
    // on "Simplifying:".
    EXPECT_NE(r.out.find("Simplifying:\nAt t-index 0; "), std::string::npos) << r.out;
    std::vector<std::string> lines = splitLines(r.out);
    ASSERT_GE(lines.size(), 2u);
    EXPECT_EQ(lines[lines.size() - 2].rfind("Run time in seconds: ", 0), 0u);
    EXPECT_EQ(lines.back().rfind("Memory consumption in megabytes: ", 0), 0u);
    EXPECT_EQ(lines.back().find("megabytes: 0.0"), std::string::npos)
        << "the memory figure is the real peak";
}

}  // namespace
