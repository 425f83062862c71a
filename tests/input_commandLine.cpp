// The options, the keyword and the error messages of the command line.

#include <gtest/gtest.h>

#include "input_helpers.h"

using inputTest::diagram;
using inputTest::runCommandLine;

namespace {

// Runs argument lists through the command-line parser and compares the return code, the text of
// the errors and the option fields with expected values. Most runs come from a table that one loop
// walks through with a fresh option array per row; separate tests pin the split diagrams, the
// resetting of old values, raw argument vectors and refused planar diagrams. The rows show the
// order of reading: options come first, then the keyword in next to last place, then the diagram,
// and the first error ends it. These texts are compared whole, so the final newline counts.
const char* const helpMessage = "For help, give -h as only parameter.\n";
// The position decides, not the word: in "braid aBaB -v" the next to last parameter is "aBaB", but
// "braid" stands where an option belongs and is refused first, so this message does not appear.
const char* const keywordMessage = "Next to last parameter has to be \"braid\", \"dt\" or \"pd\".\n";
const char* const parseMessage = "Error parsing the given diagram.\n";

// The table fills these fields by position, so their order must stay: {0, false, true, false,
// true, 3} is a reduced run with red strand 3 and all else at its default.
struct optionsSeen {
    unsigned verbosityLevel;
    bool displayTimeMemory;
    bool reduced;
    bool rational;
    bool optimiseGirth;
    // Unsigned, so a negative number is expected modulo 2^32: "-r -2" gives 4294967296 - 2 =
    // 4294967294.
    unsigned redStrand;
};

// Girth optimisation is the one switch listed here that starts as true; "-g" turns it off.
// Refusals at the first option or at the keyword expect these values too.
const optionsSeen defaults{0, false, false, false, true, 0};

// The arguments exclude the program name. Options read before an error keep their effect, so
// refused rows state them as well: "-q -h -x" fails at "-h" with rational already true. The
// subtangle count is left open where an option or the diagram is refused, but is 0 after a keyword
// error.
struct commandCase {
    std::vector<std::string> args;
    int code;
    std::string errors;
    optionsSeen options;
    int subtangles;  // -1: not checked
};

// The value after "-r" is optional. A nonzero number is taken, with trailing characters dropped
// ("3x" gives 3); anything else is read as the next option, which is why "-r -q" sets rational and
// "-r 0" is refused for "0". A later "-r" without a number keeps the earlier 5. Verbosity keeps
// the higher level in either order of "-v" and "-vv". The braid "a" has one crossing but counts 3
// subtangles, because its two kinks each add a piece, while "aBaB" has no kinks and counts 4.
const commandCase commandCases[] = {
    {{}, parseTitle, "", defaults, 0},
    {{"-h"}, parseHelp, "", defaults, 0},
    {{"-h", "braid", "a"}, parseFailed, helpMessage, defaults, -1},
    {{"aaa"}, parseFailed, keywordMessage, defaults, 0},
    {{"-h", "x"}, parseFailed, keywordMessage, defaults, 0},
    {{"braid", "aBaB"}, parseRun, "", defaults, 4},
    {{"-r", "3", "braid", "aBaB"}, parseRun, "", {0, false, true, false, true, 3}, 4},
    {{"-r", "braid", "aBaB"}, parseRun, "", {0, false, true, false, true, 0}, 4},
    {{"-r", "0", "braid", "a"}, parseFailed, "Unrecognised option \"0\".\n",
     {0, false, true, false, true, 0}, -1},
    {{"-r", "-2", "braid", "a"}, parseRun, "", {0, false, true, false, true, 4294967294u}, 3},
    {{"-r", "-q", "braid", "a"}, parseRun, "", {0, false, true, true, true, 0}, 3},
    {{"-r", "3x", "braid", "a"}, parseRun, "", {0, false, true, false, true, 3}, 3},
    {{"-r", " 7", "braid", "a"}, parseRun, "", {0, false, true, false, true, 7}, 3},
    {{"-r", "+4", "braid", "a"}, parseRun, "", {0, false, true, false, true, 4}, 3},
    {{"-r", "-0", "braid", "a"}, parseFailed, "Unrecognised option \"-0\".\n",
     {0, false, true, false, true, 0}, -1},
    // The ends of the range of int are read as they are.
    {{"-r", "2147483647", "braid", "a"}, parseRun, "", {0, false, true, false, true, 2147483647u}, 3},
    {{"-r", "-2147483648", "braid", "a"}, parseRun, "", {0, false, true, false, true, 2147483648u}, 3},
    // Beyond the range of int the number is no segment at all: it never wraps
    // to one (4294967299 is not 3), and a multiple of 2^32 is not 0.
    {{"-r", "2147483648", "braid", "a"}, parseRun, "", {0, false, true, false, true, noSegment}, 3},
    {{"-r", "-2147483649", "braid", "a"}, parseRun, "", {0, false, true, false, true, noSegment}, 3},
    {{"-r", "4294967299", "braid", "a"}, parseRun, "", {0, false, true, false, true, noSegment}, 3},
    {{"-r", "4294967296", "braid", "a"}, parseRun, "", {0, false, true, false, true, noSegment}, 3},
    {{"-r", "4294967299x", "braid", "a"}, parseRun, "", {0, false, true, false, true, noSegment}, 3},
    {{"-r", "99999999999999999999999", "braid", "a"}, parseRun, "",
     {0, false, true, false, true, noSegment}, 3},
    {{"-r", "-99999999999999999999999", "braid", "a"}, parseRun, "",
     {0, false, true, false, true, noSegment}, 3},
    {{"-r", "5", "-r", "2", "braid", "a"}, parseRun, "", {0, false, true, false, true, 2}, 3},
    {{"-r", "5", "-r", "braid", "a"}, parseRun, "", {0, false, true, false, true, 5}, 3},
    {{"-vv", "-v", "dt", "[4,6,8,2]"}, parseRun, "", {2, false, false, false, true, 0}, 4},
    {{"-v", "dt", "[4,6,8,2]"}, parseRun, "", {1, false, false, false, true, 0}, 4},
    {{"-v", "-vv", "-t", "-q", "-g", "pd", "[]"}, parseRun, "",
     {2, true, false, true, false, 0}, 0},
    {{"BRAID", "aBaB"}, parseFailed, keywordMessage, defaults, 0},
    {{"--v", "braid", "a"}, parseFailed, "Unrecognised option \"--v\".\n", defaults, -1},
    {{"-v ", "braid", "a"}, parseFailed, "Unrecognised option \"-v \".\n", defaults, -1},
    {{"", "braid", "a"}, parseFailed, "Unrecognised option \"\".\n", defaults, -1},
    {{"braid", "aBaB", "-v"}, parseFailed, "Unrecognised option \"braid\".\n", defaults, -1},
    // The first error ends the reading.
    {{"-x", "-h", "braid", "a"}, parseFailed, "Unrecognised option \"-x\".\n", defaults, -1},
    {{"-q", "-h", "-x", "braid", "a"}, parseFailed, helpMessage,
     {0, false, false, true, true, 0}, -1},
    {{"-t", "braid", ""}, parseRun, "", {0, true, false, false, true, 0}, 0},
    {{"pd", "[]"}, parseRun, "", defaults, 0},
    {{"dt", "[]"}, parseRun, "", defaults, 0},
    {{"pd", "[[1,1,2,2]]"}, parseRun, "", defaults, 3},
    {{"braid", "a1"}, parseFailed, parseMessage, defaults, -1},
    {{"pd", "[[1,2,3]]"}, parseFailed, parseMessage, defaults, -1},
    {{"dt", "[4, 6, 2]"}, parseFailed, parseMessage, defaults, -1},
    {{"dt", "[4,10,8,2,6]"}, parseFailed, parseMessage, defaults, -1},
    {{"Pd", "[]"}, parseFailed, keywordMessage, defaults, 0},
};

// Uses expectations rather than assertions, so a failing row does not hide the rows after it.
TEST(InputCommandLine, Cases) {
    for (const commandCase& c : commandCases) {
        std::string line;
        // The quotes keep an empty argument or a trailing blank, as in "-v ", visible in the
        // failure text.
        for (const std::string& a : c.args) line += " '" + a + "'";
        optionArray opt;
        inputTest::commandResult r = runCommandLine(c.args, opt);
        EXPECT_EQ(r.code, c.code) << line;
        EXPECT_EQ(r.errors, c.errors) << line;
        EXPECT_EQ(opt.verbosityLevel, c.options.verbosityLevel) << line;
        EXPECT_EQ(opt.displayTimeMemory, c.options.displayTimeMemory) << line;
        EXPECT_EQ(opt.reduced, c.options.reduced) << line;
        EXPECT_EQ(opt.rational, c.options.rational) << line;
        EXPECT_EQ(opt.optimiseGirth, c.options.optimiseGirth) << line;
        // Has no column in the table because every row expects true, refused ones included.
        EXPECT_TRUE(opt.addInfo) << line;
        EXPECT_EQ(opt.redStrand, c.options.redStrand) << line;
        // The guard must come before the conversion, since -1 as size_t would be a huge count.
        if (c.subtangles >= 0) {
            EXPECT_EQ(opt.v.size(), size_t(c.subtangles)) << line;
        }
    }
}

// The exit status of a run that ends with its command line: 0 for the title
// and the help, 2 for every refusal.
TEST(InputCommandLine, StatusOfARunEndedByTheCommandLine) {
    EXPECT_EQ(commandLineStatus(parseTitle), 0);
    EXPECT_EQ(commandLineStatus(parseHelp), 0);
    EXPECT_EQ(commandLineStatus(parseFailed), 2);
    // The named statuses are pinned to plain numbers because a calling script sees only those; 1
    // is kept apart from the 2 of a refused command line.
    EXPECT_EQ(exitFinished, 0);
    EXPECT_EQ(exitFailed, 1);
    EXPECT_EQ(exitRefused, 2);
}

// Pins the exact pieces and their order. Every point number occurs exactly twice, once at each of
// the two ends that meet there.
TEST(InputCommandLine, DiagramWithKinksSplit) {
    optionArray opt;
    ASSERT_EQ(runCommandLine({"pd", "[[1,1,2,2]]"}, opt).code, parseRun);
    // The labels 1 and 2 each join the crossing to itself, so each is split into two points and
    // bridged by a three-entry piece: {0, 2, 3} joins points 0 and 2, {1, 3, 3} joins 1 and 3.
    EXPECT_EQ(opt.v, (diagram{{2, 0, 1, 3, 1}, {0, 2, 3}, {1, 3, 3}}));
    optionArray other;
    ASSERT_EQ(runCommandLine({"-r", "2", "braid", "aBaB"}, other).code, parseRun);
    // Four crossings on eight points with no bridging pieces. The last entry is 1 for each "a" and
    // 2 for each "B".
    EXPECT_EQ(other.v, (diagram{{1, 3, 2, 0, 1}, {3, 4, 6, 5, 2}, {5, 7, 0, 2, 1},
                              {7, 6, 4, 1, 2}}));
}

// Each field first gets a value other than its default, so one that the parser failed to write
// would show. The empty command line is used because it returns before any option is read.
TEST(InputCommandLine, DefaultsAreWrittenOnEveryReturn) {
    optionArray opt;
    opt.verbosityLevel = 7;
    opt.displayTimeMemory = opt.reduced = opt.rational = true;
    opt.optimiseGirth = opt.addInfo = false;
    opt.redStrand = 9;
    EXPECT_EQ(runCommandLine({}, opt).code, parseTitle);
    EXPECT_EQ(opt.verbosityLevel, 0u);
    EXPECT_FALSE(opt.displayTimeMemory || opt.reduced || opt.rational);
    EXPECT_TRUE(opt.optimiseGirth && opt.addInfo);
    EXPECT_EQ(opt.redStrand, 0u);
}

// A single argument: the keyword is the program's name, whatever it is.
TEST(InputCommandLine, SingleArgumentUsesTheProgramNameAsKeyword) {
    // With a count of 2 the next to last entry is argv[0], so "pd" here serves as the keyword. The
    // arrays are writable because argv holds char*, to which a string literal does not convert.
    char name[] = "pd";
    char text[] = "[[1,1,2,2]]";
    char* argv[] = {name, text, nullptr};
    optionArray opt;
    // Must exist before the parser runs, so that its text covers everything the call writes.
    inputTest::cerrCapture capture;
    EXPECT_EQ(parseCommandLine(2, argv, opt), parseRun);
    EXPECT_EQ(opt.v.size(), 3u);
    EXPECT_EQ(capture.text(), "");
}

// With a count of 4 the keyword is entry 2 and entry 1 is an option. That null entry is reported
// as an empty option, which ends the reading before the null diagram in entry 3 matters.
TEST(InputCommandLine, NullArgumentsAreEmptyTexts) {
    char keyword[] = "braid";
    char* argv[] = {nullptr, nullptr, keyword, nullptr, nullptr};
    optionArray opt;
    inputTest::cerrCapture capture;
    EXPECT_EQ(parseCommandLine(4, argv, opt), parseFailed);
    EXPECT_EQ(capture.text(), "Unrecognised option \"\".\n");
    optionArray none;
    // With a count of 0 there is no program name either, and the null vector must not be read.
    EXPECT_EQ(parseCommandLine(0, nullptr, none), parseTitle);
}

// Codes that are no link diagrams are refused before the computation.
TEST(InputCommandLine, PlanarDiagramsThatAreNoLinkDiagrams) {
    // A closed diagram needs each label exactly twice, four to a crossing; other entries meet that
    // count and fail on orientation, planarity or label size.
    const char* const codes[] = {
        "[[1,2,3,4]]",                                   // every label once
        "[[1,5,2,4],[3,1,4,6],[5,3,6,2],[1,2,3,4]]",     // labels three times
        "[[1,2,2,1],[1,2,2,1]]",                         // orientations that clash
        "[[4,2,5,1],[8,6,1,5],[6,3,7,4],[2,7,3,9]]",     // 8 and 9 once each
        "[[1,2,3,4,5]]",                                 // a fifth label
        "[[1,1,2,2,3,3]]",                               // six labels
        "[[2147483647,2147483647,1,1]]",                 // no room for kink strands
        "[[1,4,2,3],[3,1,4,2]]",                         // not planar (virtual)
        "[[4,1,5,2],[8,6,1,5],[6,3,7,4],[2,7,3,8]]",     // crossings of both senses
        "[[1,5,2,4],[3,1,4,100000000],[5,3,100000000,2]]",  // a label far beyond the points
        "[[2147483630,2147483630,2147483631,2147483631]]",  // the same, near the int limit
    };
    // All these refusals share one message, so the code is added to each failure to tell which
    // entry was accepted.
    for (const char* code : codes) {
        optionArray opt;
        inputTest::commandResult r = runCommandLine({"pd", code}, opt);
        EXPECT_EQ(r.code, parseFailed) << code;
        EXPECT_EQ(r.errors, parseMessage) << code;
    }
}

}  // namespace
