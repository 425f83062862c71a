// Bracket lists, braid words, planar diagram codes, the kink splitting and
// the check that a diagram is one of a link.

#include <gtest/gtest.h>

#include <climits>
#include <random>

#include "input_helpers.h"

using inputTest::diagram;
using inputTest::readList;
using inputTest::readText;

namespace {

// ---------------------------------------------------------------- bracket lists

struct listCase {
    const char* text;
    // The character accepted as a minus; '\0' accepts none, so [-1] fails with it.
    char sign;
    bool ok;
    std::vector<int> values;  // when ok
    size_t consumed;          // when ok
};

// One comma may trail, but an empty entry before a comma fails, and so does a blank. Where a minus
// is allowed, one may stand anywhere among the digits, so [4-5] is -45, and a second one fails. A
// minus without digits adds nothing before the closing bracket and fails before a comma.
TEST(InputBracketList, Grammar) {
    // The sign can follow the digits, so the lower limit of int is settled when the entry ends:
    // 2147483648 fails bare, yet [2147483648-] is INT_MIN. The limit is on the value, not on the
    // number of digits, as the 27 zeros before 12 show.
    const listCase cases[] = {
        {"[]", '\0', true, {}, 2},
        {"[1,2,3]", '\0', true, {1, 2, 3}, 7},
        {"[1,]", '\0', true, {1}, 4},
        {"[12,345]xyz", '\0', true, {12, 345}, 8},
        {"[007]", '\0', true, {7}, 5},
        {"[,1]", '\0', false, {}, 0},
        {"[1,,2]", '\0', false, {}, 0},
        {"[1, 2]", '\0', false, {}, 0},
        {" [1]", '\0', false, {}, 0},
        {"[1 ]", '\0', false, {}, 0},
        {"[1", '\0', false, {}, 0},
        {"[1,", '\0', false, {}, 0},
        {"[", '\0', false, {}, 0},
        {"", '\0', false, {}, 0},
        {"1]", '\0', false, {}, 0},
        {"[-1]", '\0', false, {}, 0},
        {"[a]", '\0', false, {}, 0},
        {"[[1]]", '\0', false, {}, 0},
        {"[4-]", '-', true, {-4}, 4},
        {"[-4]", '-', true, {-4}, 4},
        {"[4-5]", '-', true, {-45}, 5},
        {"[--4]", '-', false, {}, 0},
        {"[4--]", '-', false, {}, 0},
        {"[-]", '-', true, {}, 3},
        {"[1,-]", '-', true, {1}, 5},
        {"[-,1]", '-', false, {}, 0},
        {"[4,-6,2]", '-', true, {4, -6, 2}, 8},
        {"[+4]", '-', false, {}, 0},
        // The range of int, and nothing beyond it.
        {"[2147483647]", '\0', true, {INT_MAX}, 12},
        {"[2147483648]", '\0', false, {}, 0},
        {"[-2147483648]", '-', true, {INT_MIN}, 13},
        {"[-2147483649]", '-', false, {}, 0},
        {"[2147483648-]", '-', true, {INT_MIN}, 13},
        {"[99999999999999999999999999]", '\0', false, {}, 0},
        {"[00000000000000000000000000012]", '\0', true, {12}, 31},
    };
    for (const listCase& c : cases) {
        std::vector<int> out;
        size_t consumed = 0;
        bool ok = readList(c.text, out, c.sign, &consumed);
        EXPECT_EQ(ok, c.ok) << c.text;
        if (ok && c.ok) {
            EXPECT_EQ(out, c.values) << c.text;
            EXPECT_EQ(consumed, c.consumed) << c.text;
        }
    }
}

// The reader does not clear its target, so a caller that wants just the new list must pass an
// empty one.
TEST(InputBracketList, AppendsToWhatIsThere) {
    std::vector<int> out{9};
    ASSERT_TRUE(readList("[1,2]", out, '\0'));
    EXPECT_EQ(out, (std::vector<int>{9, 1, 2}));
}

struct listOfListsCase {
    const char* text;
    bool ok;
    diagram values;
};

// The outer list is stricter than the inner ones: [1,] is accepted as a list, but [[1],] fails. []
// gives no rows and [[]] gives one empty row. Reading stops at the bracket that closes the outer
// list, so [[1]]] is accepted.
TEST(InputBracketList, ListOfLists) {
    const listOfListsCase cases[] = {
        {"[]", true, {}},
        {"[[]]", true, {{}}},
        {"[[1,2],[3]]", true, {{1, 2}, {3}}},
        {"[[1,-2]]", true, {{1, -2}}},
        {"[[1],]", false, {}},
        {"[[1],2]", false, {}},
        {"[[1] ,[2]]", false, {}},
        {"[[1]", false, {}},
        {"[1]", false, {}},
        {"[[1]]]", true, {{1}}},
        {"", false, {}},
        {"x", false, {}},
    };
    for (const listOfListsCase& c : cases) {
        diagram out;
        // readText calls its reader with two arguments, so the lambda supplies the third, the sign
        // character.
        bool ok = readText([](char*& cur, diagram* o) { return strToVUiv(cur, o, '-'); }, c.text,
                           out);
        EXPECT_EQ(ok, c.ok) << c.text;
        if (ok && c.ok) {
            EXPECT_EQ(out, c.values) << c.text;
        }
    }
}

// ---------------------------------------------------------------- braid and pd

struct notationCase {
    const char* keyword;
    const char* text;
    bool ok;
    diagram parsed;     // as the reader leaves it
    diagram afterKinks;  // after removeAllKinks
};

// A braid's last points wrap to its first: aaa uses points 0 to 5, and its last row ends on 0 and
// 1 again. A position that no letter reaches becomes a circle of two strand rows with action 3,
// numbered after the crossings, so b gives {2, 3, 3} and {3, 2, 3}. A pd label is stored one
// lower, so 0 fails. Five labels pass this reader, but isConsistentDiagram turns such a row down.
const notationCase notationCases[] = {
    {"braid", "aaa", true,
     {{1, 3, 2, 0, 1}, {3, 5, 4, 2, 1}, {5, 1, 0, 4, 1}},
     {{1, 3, 2, 0, 1}, {3, 5, 4, 2, 1}, {5, 1, 0, 4, 1}}},
    {"braid", "aBaB", true,
     {{1, 3, 2, 0, 1}, {3, 4, 6, 5, 2}, {5, 7, 0, 2, 1}, {7, 6, 4, 1, 2}},
     {{1, 3, 2, 0, 1}, {3, 4, 6, 5, 2}, {5, 7, 0, 2, 1}, {7, 6, 4, 1, 2}}},
    {"braid", "a", true, {{1, 1, 0, 0, 1}}, {{2, 1, 0, 3, 1}, {1, 2, 3}, {0, 3, 3}}},
    {"braid", "b", true,
     {{1, 1, 0, 0, 1}, {2, 3, 3}, {3, 2, 3}},
     {{4, 1, 0, 5, 1}, {2, 3, 3}, {3, 2, 3}, {1, 4, 3}, {0, 5, 3}}},
    {"braid", "c", true,
     {{1, 1, 0, 0, 1}, {2, 3, 3}, {3, 2, 3}, {4, 5, 3}, {5, 4, 3}},
     {{6, 1, 0, 7, 1}, {2, 3, 3}, {3, 2, 3}, {4, 5, 3}, {5, 4, 3}, {1, 6, 3}, {0, 7, 3}}},
    {"braid", "A", true, {{0, 1, 1, 0, 2}}, {{4, 3, 1, 0, 2}, {1, 3, 3}, {0, 4, 3}}},
    // Two generators in a row: the top of a later position lies above a
    // bottom of an earlier one and moves down with the other numbers.
    {"braid", "ab", true, {{1, 2, 0, 0, 1}, {3, 3, 1, 2, 1}},
     {{1, 2, 0, 4, 1}, {5, 3, 1, 2, 1}, {0, 4, 3}, {3, 5, 3}}},
    {"braid", "", true, {}, {}},
    {"braid", "a1", false, {}, {}},
    {"braid", "a b", false, {}, {}},
    {"braid", "[a]", false, {}, {}},
    {"pd", "[[4,2,5,1],[8,6,1,5],[6,3,7,4],[2,7,3,8]]", true,
     {{3, 1, 4, 0, 1}, {7, 5, 0, 4, 1}, {5, 2, 6, 3, 2}, {1, 6, 2, 7, 2}},
     {{3, 1, 4, 0, 1}, {7, 5, 0, 4, 1}, {5, 2, 6, 3, 2}, {1, 6, 2, 7, 2}}},
    {"pd", "[[1,1,2,2]]", true, {{0, 0, 1, 1, 1}}, {{2, 0, 1, 3, 1}, {0, 2, 3}, {1, 3, 3}}},
    {"pd", "[]", true, {}, {}},
    {"pd", "[[4,2,5,1],[8,6,1,5],[6,3,7,4],[2,7,3,8]]x", true,
     {{3, 1, 4, 0, 1}, {7, 5, 0, 4, 1}, {5, 2, 6, 3, 2}, {1, 6, 2, 7, 2}},
     {{3, 1, 4, 0, 1}, {7, 5, 0, 4, 1}, {5, 2, 6, 3, 2}, {1, 6, 2, 7, 2}}},
    {"pd", "[[1,2,3,4,5]]", true, {{0, 1, 2, 3, 4, 1}}, {{0, 1, 2, 3, 4, 1}}},
    {"pd", "[[1,2,3,4],]", false, {}, {}},
    {"pd", "[[1,2,3]]", false, {}, {}},
    {"pd", "[[0,1,2,3]]", false, {}, {}},
    {"pd", "[[1,2,3,-4]]", false, {}, {}},
    {"pd", "[[1,2,3,4], [5,6,7,8]]", false, {}, {}},
    {"pd", "[[1,2,3,4]", false, {}, {}},
    {"pd", "", false, {}, {}},
};

bool readNotation(const std::string& keyword, const std::string& text, diagram& out) {
    if (keyword == "braid") return readText(braidNotationToVUiv, text, out);
    return readText(pdToVUiv, text, out);
}

TEST(InputNotation, WorkedExamples) {
    for (const notationCase& c : notationCases) {
        diagram v;
        bool ok = readNotation(c.keyword, c.text, v);
        EXPECT_EQ(ok, c.ok) << c.keyword << " " << c.text;
        if (!ok || !c.ok) continue;
        EXPECT_EQ(v, c.parsed) << c.keyword << " " << c.text;
        EXPECT_TRUE(removeAllKinks(v));
        EXPECT_EQ(v, c.afterKinks) << c.keyword << " " << c.text;
    }
}

// The over-strand's direction in a pd code: the guess from the labels, then
// the correction from where the strands enter.
TEST(InputNotation, PlanarDiagramActions) {
    // The labels of a crossing are a, b, c, d in order, and the lower strand runs from a to c.
    // Action 1 means that the upper strand runs from d to b, action 2 from b to d. In [3,1,2,3]
    // the labels suggest d to b, as 3 is more than 1 + 1, but label 3 already enters at a, so it
    // must leave at d and the action is 2.
    struct actionCase {
        const char* text;
        std::vector<int> actions;
    };
    const actionCase cases[] = {
        // d = b + 1: b to d, and nothing enters at b: negative.
        {"[[1,5,2,6]]", {2}},
        // d = b - 1: d to b, and nothing enters at d: positive.
        {"[[1,6,2,5]]", {1}},
        // d > b + 1: d to b; d enters the second crossing: negative.
        {"[[1,2,3,9],[9,1,1,1]]", {2, 1}},
        // d <= b, not b - 1: b to d; b enters the second crossing: positive.
        {"[[1,9,3,2],[9,4,4,4]]", {1, 2}},
        // The crossing itself counts: its first label is its own d.
        {"[[3,1,2,3]]", {2}},
    };
    for (const actionCase& c : cases) {
        diagram v;
        ASSERT_TRUE(readText(pdToVUiv, c.text, v)) << c.text;
        ASSERT_EQ(v.size(), c.actions.size());
        for (size_t k = 0; k < v.size(); ++k) EXPECT_EQ(v[k].back(), c.actions[k]) << c.text;
    }
}

TEST(InputNotation, BraidPositionThatNoLetterReaches) {
    // Positions 0, 1, 3 and 4 are reached, 2 is not: one circle follows.
    diagram v;
    ASSERT_TRUE(readText(braidNotationToVUiv, "aD", v));
    EXPECT_EQ(v, (diagram{{1, 1, 0, 0, 1}, {2, 3, 3, 2, 2}, {4, 5, 3}, {5, 4, 3}}));
    EXPECT_TRUE(isConsistentDiagram(v));
}

// ---------------------------------------------------------------- kinks

TEST(InputKinks, SkipsTheNumberOfTheActionCode) {
    // The largest point is 1, but the row also holds action 2, so new numbers start at 3. Position
    // 1 becomes 3 with the strand {1, 3, 3}; then the pair at positions 3 and 0 puts 4 at position
    // 0.
    diagram v{{0, 1, 1, 0, 2}};
    ASSERT_TRUE(removeAllKinks(v));
    EXPECT_EQ(v, (diagram{{4, 3, 1, 0, 2}, {1, 3, 3}, {0, 4, 3}}));
    for (const std::vector<int>& s : v)
        for (size_t k = 0; k + 1 < s.size(); ++k) EXPECT_NE(s[k], 2);
}

// The new number goes to the end where a strand enters the crossing, and the old one stays where a
// strand leaves, so the added {7, 10, 3} runs out at 7 and back in at 10. With action 2 and the
// pair at position 1, the upper strand enters there, and position 1 becomes 10.
TEST(InputKinks, EachPairAndItsNewPosition) {
    struct kinkCase {
        std::vector<int> crossing;
        int pairStart;
        std::vector<int> after;
    };
    // Point 7 at the pair, the others distinct; largest starts at 9.
    const kinkCase cases[] = {
        {{7, 7, 1, 2, 1}, 0, {10, 7, 1, 2, 1}},
        {{1, 7, 7, 2, 2}, 1, {1, 10, 7, 2, 2}},
        {{1, 2, 7, 7, 1}, 2, {1, 2, 7, 10, 1}},
        {{7, 1, 2, 7, 2}, 3, {10, 1, 2, 7, 2}},
    };
    for (const kinkCase& c : cases) {
        diagram v{c.crossing, {9, 0, 3}};
        int largest = 9;
        removeKink(v, 0, c.pairStart, largest);
        EXPECT_EQ(largest, 10);
        ASSERT_EQ(v.size(), 3u);
        EXPECT_EQ(v[0], c.after);
        EXPECT_EQ(v[2], (std::vector<int>{7, 10, 3}));
    }
}

// {5, 5, 3} repeats a point but is a strand, so it stays. Its 5 still counts toward the largest
// number, and the new points start at 6.
TEST(InputKinks, StrandsAndNewStrandsAreNotExamined) {
    diagram v{{5, 5, 3}, {1, 1, 0, 0, 1}};
    ASSERT_TRUE(removeAllKinks(v));
    EXPECT_EQ(v, (diagram{{5, 5, 3}, {6, 1, 0, 7, 1}, {1, 6, 3}, {0, 7, 3}}));
}

// A refusal leaves the diagram as it was. The check keeps a reserve: this row has one kink and
// needs one number, yet INT_MAX - 5 is refused, while INT_MAX - 8 passes and its new point is
// INT_MAX - 7.
TEST(InputKinks, NoRoomForNewNumbers) {
    diagram v{{INT_MAX - 5, INT_MAX - 5, 0, 1, 1}};
    diagram before = v;
    EXPECT_FALSE(removeAllKinks(v));
    EXPECT_EQ(v, before);
    diagram w{{INT_MAX - 8, INT_MAX - 8, 0, 1, 1}};
    EXPECT_TRUE(removeAllKinks(w));
    EXPECT_EQ(w[0][0], INT_MAX - 7);
}

// ---------------------------------------------------------------- consistency

TEST(InputConsistency, Cases) {
    struct consistencyCase {
        const char* name;
        diagram v;
        bool ok;
    };
    // A point must have two ends, one entering a row and one leaving. Numbers may skip a little,
    // as 0 and 3 do, but 10 and 20 are too far out for two points. The wrong orientation reverses
    // one upper strand of the figure eight, so point 1 enters two crossings and point 0 leaves
    // two. A strand has two points and action 3, so action 6 fails.
    const consistencyCase cases[] = {
        {"empty", {}, true},
        {"figure eight", {{3, 1, 4, 0, 1}, {7, 5, 0, 4, 1}, {5, 2, 6, 3, 2}, {1, 6, 2, 7, 2}}, true},
        {"circle", {{0, 1, 3}, {1, 0, 3}}, true},
        {"small gap in the numbers", {{0, 3, 3}, {3, 0, 3}}, true},
        {"numbers far beyond the points", {{10, 20, 3}, {20, 10, 3}}, false},
        {"label once", {{0, 1, 3}, {1, 2, 3}}, false},
        {"label three times", {{0, 1, 3}, {1, 0, 3}, {0, 1, 3}}, false},
        {"two incoming ends", {{0, 1, 3}, {0, 1, 3}}, false},
        {"wrong orientation",
         {{3, 1, 4, 0, 2}, {7, 5, 0, 4, 1}, {5, 2, 6, 3, 2}, {1, 6, 2, 7, 2}},
         false},
        {"five labels", {{0, 1, 2, 3, 4, 1}, {2, 0, 3}, {1, 3, 3}}, false},
        {"three labels", {{0, 1, 2, 1}}, false},
        {"strand of three", {{0, 1, 0, 3}}, false},
        {"marked strand", {{0, 1, 6}, {1, 0, 3}}, false},
        {"unknown action", {{0, 1, 4}, {1, 0, 3}}, false},
        {"empty subtangle", {{}}, false},
    };
    for (const consistencyCase& c : cases) EXPECT_EQ(isConsistentDiagram(c.v), c.ok) << c.name;
}

TEST(InputConsistency, Planarity) {
    struct planarCase {
        const char* pd;
        bool planar;
    };
    // Exchanging the second and fourth label of one crossing, as in [4,2,5,1] to [4,1,5,2], keeps
    // the ends matched but reverses the rotation there. The two trefoils have three crossings and
    // five faces each, ten in all, so a single rule of n + 2 = 8 faces for the whole diagram would
    // refuse them.
    const planarCase cases[] = {
        {"[[4,2,5,1],[8,6,1,5],[6,3,7,4],[2,7,3,8]]", true},
        {"[[1,5,2,4],[3,1,4,6],[5,3,6,2]]", true},
        {"[[1,3,2,4],[3,1,4,2]]", true},  // Hopf link
        {"[[1,1,2,2]]", true},
        {"[[1,2,2,1]]", true},
        // One crossing read in the other rotational sense.
        {"[[4,1,5,2],[8,6,1,5],[6,3,7,4],[2,7,3,8]]", false},
        {"[[1,4,2,5],[3,1,4,6],[5,3,6,2]]", false},
        // A virtual Hopf link.
        {"[[1,4,2,3],[3,1,4,2]]", false},
        // Two separate trefoils, one inside a face of the other.
        {"[[1,5,2,4],[3,1,4,6],[5,3,6,2],[7,11,8,10],[9,7,10,12],[11,9,12,8]]", true},
    };
    for (const planarCase& c : cases) {
        diagram v;
        ASSERT_TRUE(readText(pdToVUiv, c.pd, v)) << c.pd;
        ASSERT_TRUE(removeAllKinks(v));
        // The non-planar codes pass this check too: consistency looks at the ends of the points,
        // not at the rotation.
        ASSERT_TRUE(isConsistentDiagram(v)) << c.pd;
        EXPECT_EQ(isPlanarDiagram(v), c.planar) << c.pd;
    }
    // Strands between crossings are followed through; circles are ignored.
    EXPECT_TRUE(isPlanarDiagram({{2, 1, 0, 3, 1}, {1, 2, 3}, {0, 3, 3}, {5, 6, 3}, {6, 5, 3}}));
    EXPECT_TRUE(isPlanarDiagram({}));
    // Rows of an unknown shape give false here, even without a consistency check before the call.
    EXPECT_FALSE(isPlanarDiagram({{0, 1, 2, 3, 4, 1}, {2, 0, 3}, {1, 3, 3}}));
    EXPECT_FALSE(isPlanarDiagram({{}}));
}

// Every braid word gives a planar link diagram, with or without its kinks split,
// whose points run from 0 without gaps before the splitting.
TEST(InputConsistency, RandomBraidsAreLinkDiagrams) {
    unsigned seed = std::random_device{}();
    std::mt19937 rng(seed);
    for (int trial = 0; trial < 3000; ++trial) {
        int generators = 1 + static_cast<int>(rng() % 6);
        // Unlike the DT tests, this one keeps empty words and closures with several components or
        // loose circles.
        int length = static_cast<int>(rng() % 15);
        std::string word;
        for (int k = 0; k < length; ++k) {
            char letter = static_cast<char>((rng() % 2 ? 'a' : 'A') + rng() % generators);
            word.push_back(letter);
        }
        diagram v;
        ASSERT_TRUE(readText(braidNotationToVUiv, word, v)) << word;
        ASSERT_TRUE(isConsistentDiagram(v)) << "seed " << seed << " word " << word;
        // The gaps are looked for before the kinks are split, because splitting can leave one: the
        // word A ends up without a point 2.
        std::vector<bool> seen;
        for (const std::vector<int>& s : v)
            for (size_t k = 0; k + 1 < s.size(); ++k) {
                ASSERT_GE(s[k], 0);
                if (seen.size() <= size_t(s[k])) seen.resize(s[k] + 1, false);
                seen[s[k]] = true;
            }
        for (size_t p = 0; p < seen.size(); ++p)
            ASSERT_TRUE(seen[p]) << "seed " << seed << " word " << word << " gap at " << p;
        ASSERT_TRUE(removeAllKinks(v));
        ASSERT_TRUE(isConsistentDiagram(v)) << "seed " << seed << " word " << word;
        ASSERT_TRUE(isPlanarDiagram(v)) << "seed " << seed << " word " << word;
        ASSERT_TRUE(inputTest::hasNoKink(v)) << "seed " << seed << " word " << word;
    }
}

}  // namespace
