// The Dowker-Thistlethwaite code: reading, the realisation walk and its
// backtracking, the emission, and the list nodes of the walk.

#include <gtest/gtest.h>

#include <random>

#include "input_dtHelpers.h"

using inputTest::diagram;
using inputTest::readText;

namespace {

// ---------------------------------------------------------------- emission

struct dtCase {
    const char* text;
    bool ok;
    // Compared when the code is accepted. Row k is the crossing of entry k: four points in
    // rotational order, beginning where the lower strand enters, then 1 or 2 for the direction of
    // the upper strand.
    diagram parsed;
};

// Entry k pairs the odd label 2k + 1 with an even label, and point p lies just before zero-based
// position p. In [4,6,8,2] the 4 pairs positions 0 and 3, so the first row joins 3 to 4 and 0 to
// 1. A positive entry puts the even label under, so that row begins with 3; with -4 the odd label
// is under and the row begins with 0.
TEST(InputDt, Codes) {
    // Codes are refused for an order that no planar diagram has ([4,10,8,2,6]), an odd or zero
    // entry, an entry above twice the length, a label used twice whatever its sign, broken
    // brackets or a value beyond int. A minus may follow its digits, and text after the closing
    // bracket does no harm.
    const dtCase cases[] = {
        {"[4,6,8,2]", true, {{3, 1, 4, 0, 1}, {5, 2, 6, 3, 2}, {7, 5, 0, 4, 1}, {1, 6, 2, 7, 2}}},
        {"[4,6,2]", true, {{3, 1, 4, 0, 1}, {5, 3, 0, 2, 1}, {1, 5, 2, 4, 1}}},
        {"[-4,-6,-2]", true, {{0, 3, 1, 4, 2}, {2, 5, 3, 0, 2}, {4, 1, 5, 2, 2}}},
        {"[4-,6-,-2]", true, {{0, 3, 1, 4, 2}, {2, 5, 3, 0, 2}, {4, 1, 5, 2, 2}}},
        {"[2]", true, {{1, 1, 0, 0, 1}}},
        {"[-2]", true, {{0, 1, 1, 0, 2}}},
        {"[]", true, {}},
        {"[4,6,2,]", true, {{3, 1, 4, 0, 1}, {5, 3, 0, 2, 1}, {1, 5, 2, 4, 1}}},
        {"[4,6,2]x", true, {{3, 1, 4, 0, 1}, {5, 3, 0, 2, 1}, {1, 5, 2, 4, 1}}},
        {"[4,10,8,2,6]", false, {}},
        {"[3,6,2]", false, {}},
        {"[4,8,2]", false, {}},
        {"[0,4,2]", false, {}},
        {"[4,4,2]", false, {}},
        {"[4,-4,2]", false, {}},
        {"[4,6,-]", false, {}},
        {"[4, 6, 2]", false, {}},
        {"4,6,2", false, {}},
        {"[4,6,2", false, {}},
        {"", false, {}},
        {"[2147483648]", false, {}},
        {"[-2147483648]", false, {}},
        {"[2147483646]", false, {}},
    };
    for (const dtCase& c : cases) {
        diagram v;
        bool ok = readText(dtToVUiv, c.text, v);
        EXPECT_EQ(ok, c.ok) << c.text;
        if (ok && c.ok) {
            EXPECT_EQ(v, c.parsed) << c.text;
        }
    }
}

// The crossing of [2] is {1, 1, 0, 0, 1}, with two kinks. The first puts 2 at position 0 and adds
// the strand {1, 2, 3}; the second puts 3 at position 3 and adds {0, 3, 3}.
TEST(InputDt, SingleCrossingKinks) {
    diagram v;
    ASSERT_TRUE(readText(dtToVUiv, "[2]", v));
    ASSERT_TRUE(removeAllKinks(v));
    EXPECT_EQ(v, (diagram{{2, 1, 0, 3, 1}, {1, 2, 3}, {0, 3, 3}}));
}

// ---------------------------------------------------------------- the walk

struct stepRow {
    unsigned position, a, b;
    // Read around the circular list from the node where the step ends, so the starting value
    // matters as well as the cyclic order.
    std::vector<unsigned> ring;
    unsigned currentRegion, nextRegion;
};

// The walk of [4,6,8,2], position by position.
TEST(InputDtWalk, FigureEightStepByStep) {
    inputTest::dtTables t = inputTest::dtTablesOf({4, 6, 8, 2});
    EXPECT_EQ(t.partnerPos, (std::vector<unsigned>{3, 6, 5, 0, 7, 2, 1, 4}));
    EXPECT_EQ(t.crossingOfPos, (std::vector<unsigned>{0, 3, 1, 0, 2, 1, 3, 2}));

    std::vector<dtWalkStep> trace;
    std::vector<bool> isNegativeCrossing(4, false);
    ASSERT_TRUE(inputTest::walk(t, isNegativeCrossing, &trace));
    // A first visit inserts the sides 2p and 2p + 1 of its partner p after the current node:
    // position 1 has partner 6 and adds 12 and 13 after 6. A second visit takes its own two sides
    // out, as position 3 does with 6 and 7, and raises the next region by one, from 2 to 6 over
    // the four crossings. At the end just the starting side 0 is left.
    const stepRow rows[] = {
        {0, noSide, noSide, {6, 7, 0}, 1, 2},
        {1, noSide, noSide, {12, 13, 7, 0, 6}, 1, 2},
        {2, noSide, noSide, {10, 11, 13, 7, 0, 6, 12}, 1, 2},
        {3, 6, 7, {13, 0, 12, 10, 11}, 2, 3},
        {4, noSide, noSide, {14, 15, 0, 12, 10, 11, 13}, 2, 3},
        {5, 11, 10, {12, 13, 14, 15, 0}, 1, 4},
        {6, 12, 13, {0, 14, 15}, 2, 5},
        {7, 14, 15, {0}, 3, 6},
    };
    ASSERT_EQ(trace.size(), 8u);
    for (size_t k = 0; k < 8; ++k) {
        const stepRow& r = rows[k];
        const dtWalkStep& s = trace[k];
        EXPECT_EQ(s.position, r.position) << "step " << k;
        EXPECT_EQ(s.a, r.a) << "step " << k;
        EXPECT_EQ(s.b, r.b) << "step " << k;
        EXPECT_FALSE(s.isRetry) << "step " << k;
        EXPECT_EQ(s.ring, r.ring) << "step " << k;
        EXPECT_EQ(s.currentRegion, r.currentRegion) << "step " << k;
        EXPECT_EQ(s.nextRegion, r.nextRegion) << "step " << k;
    }
    EXPECT_EQ(isNegativeCrossing, (std::vector<bool>{false, true, false, true}));
    //  Regions of the sides at the end: those passed at position 5 are in 3.
    EXPECT_EQ(t.sideRegion[15], 3u);
    EXPECT_EQ(t.sideRegion[0], 3u);
    EXPECT_EQ(t.sideRegion[12], 1u);
}

// [4,10,8,2,6] has one open choice, at position 3; both of its tries fail.
TEST(InputDtWalk, BacktrackingAtTheOnlyOpenChoice) {
    inputTest::dtTables t = inputTest::dtTablesOf({4, 10, 8, 2, 6});
    std::vector<dtWalkStep> trace;
    std::vector<bool> isNegativeCrossing(5, false);
    EXPECT_FALSE(inputTest::walk(t, isNegativeCrossing, &trace));
    std::vector<std::pair<unsigned, unsigned>> atThree;
    for (size_t k = 0; k < trace.size(); ++k) {
        if (trace[k].position == 3) {
            atThree.push_back({trace[k].a, trace[k].b});
            // The pair is already stored, so the size is 1 at the first try and 2 at the second.
            EXPECT_EQ(trace[k].isRetry, atThree.size() == 2);
        } else {
            EXPECT_FALSE(trace[k].isRetry);
        }
    }
    // The second try swaps the sides, which gives the crossing the opposite sign.
    EXPECT_EQ(atThree, (std::vector<std::pair<unsigned, unsigned>>{{6, 7}, {7, 6}}));
}

// The second try of an open choice restores the ring, the regions and the
// region counters of the first, so its steps match a walk that is given the
// second choice from the start.
TEST(InputDtWalk, SecondTryStartsFromTheSavedState) {
    inputTest::dtTables t = inputTest::dtTablesOf({4, 10, 8, 2, 6});
    std::vector<dtWalkStep> trace;
    std::vector<bool> signs(5, false);
    ASSERT_FALSE(inputTest::walk(t, signs, &trace));
    size_t retry = 0;
    while (retry < trace.size() && !trace[retry].isRetry) ++retry;
    ASSERT_LT(retry, trace.size());
    // Replay: the three first visits, then dtSigns closes position 3
    // through (7, 6) and walks on.
    inputTest::dtTables u = inputTest::dtTablesOf({4, 10, 8, 2, 6});
    UnsignedIntList_* ring = newUnsignedIntList(0);
    ring->next = ring;
    // Each pass repeats a first visit by hand: position 0 has partner 3, so 6 and 7 go in after 0
    // and the ring reads 6, 7, 0.
    for (unsigned q = 0; q < 3; ++q) {
        ASSERT_EQ(trace[q].a, noSide);
        unsigned p = u.partnerPos[q];
        UnsignedIntList_* even = insertAfterUnsignedIntList(ring, 2 * p);
        insertAfterUnsignedIntList(even, 2 * p + 1);
        u.sideRegion[2 * q] = u.sideRegion[2 * q + 1] = 1;
        u.sideRegion[2 * p] = u.sideRegion[2 * p + 1] = 1;
        ring = even;
    }
    std::vector<dtWalkStep> replay;
    std::vector<bool> signs2(5, false);
    // The position argument is one past the crossing to close, so 4 goes with sides 7 and 6 of
    // position 3. The region counters 1 and 2 are those from before that step; a retry that kept
    // the counters of the first try would differ from this replay.
    EXPECT_FALSE(dtSigns(ring, u.sideRegion.data(), 4, 7, 6, 1, 2, u.crossingOfPos.data(),
                         u.isNegativeEntry, signs2, 5, u.partnerPos.data(), &replay));
    // No open choice is left after position 3, so the replay has as many steps as the rest of the
    // trace.
    ASSERT_EQ(replay.size(), trace.size() - retry);
    for (size_t k = 0; k < replay.size(); ++k) {
        EXPECT_EQ(replay[k].position, trace[retry + k].position);
        EXPECT_EQ(replay[k].ring, trace[retry + k].ring);
        EXPECT_EQ(replay[k].currentRegion, trace[retry + k].currentRegion);
        EXPECT_EQ(replay[k].nextRegion, trace[retry + k].nextRegion);
    }
}

// The position argument is again one past the crossing: 4 looks up position 3, crossing 0, with a
// positive entry, and 2 looks up position 1, crossing 1, with a negative one. Side 7 in place of 6
// flips the result, and so does a negative entry. With 0 there is no crossing behind the walk, and
// the answer is false.
TEST(InputDtWalk, SignIt) {
    std::vector<unsigned> crossingOfPos{0, 1, 1, 0};
    std::vector<bool> isNegativeEntry{false, true};
    EXPECT_FALSE(signIt(nullptr, 6, crossingOfPos.data(), 4, isNegativeEntry));
    EXPECT_TRUE(signIt(nullptr, 7, crossingOfPos.data(), 4, isNegativeEntry));
    EXPECT_FALSE(signIt(nullptr, 7, crossingOfPos.data(), 2, isNegativeEntry));
    EXPECT_TRUE(signIt(nullptr, 6, crossingOfPos.data(), 2, isNegativeEntry));
    EXPECT_FALSE(signIt(nullptr, 1, crossingOfPos.data(), 0, isNegativeEntry));
}

// A long code runs in a loop, not on the process stack: the closure of the
// three-strand braid (aB)^1000 as a DT code, with 4000 positions.
TEST(InputDtWalk, LongCode) {
    // aB moves the three strands in a cycle, and 1000 is one more than a multiple of 3, so the
    // closure is a single knot, as a DT code needs.
    std::string word;
    for (int k = 0; k < 1000; ++k) word += "aB";
    std::vector<int> code = inputTest::dtCodeOfBraid(word);
    ASSERT_EQ(code.size(), word.size());
    diagram v;
    ASSERT_TRUE(readText(dtToVUiv, inputTest::codeText(code), v));
    EXPECT_EQ(inputTest::faceCount(v), v.size() + 2);
}

// Codes read from random one-component braid closures are realised as planar
// diagrams with the code's crossings.
TEST(InputDtWalk, RandomKnotDiagrams) {
    unsigned seed = std::random_device{}();
    std::mt19937 rng(seed);
    int realised = 0;
    for (int trial = 0; trial < 4000 && realised < 1500; ++trial) {
        int strands = 2 + static_cast<int>(rng() % 4);
        int length = 1 + static_cast<int>(rng() % 14);
        std::string word;
        for (int k = 0; k < length; ++k)
            word.push_back(static_cast<char>((rng() % 2 ? 'a' : 'A') + rng() % (strands - 1)));
        std::vector<int> code = inputTest::dtCodeOfBraid(word);
        if (code.empty()) continue;  // more than one component
        ++realised;
        std::string text = inputTest::codeText(code);
        diagram v;
        ASSERT_TRUE(readText(dtToVUiv, text, v)) << "seed " << seed << " braid " << word << " dt "
                                                 << text;
        ASSERT_EQ(v.size(), code.size());
        // Counted before the kinks are split: faceCount follows crossings alone and returns 0 when
        // a point has fewer than two crossing ends, as points on the new strands have.
        ASSERT_EQ(inputTest::faceCount(v), v.size() + 2)
            << "seed " << seed << " braid " << word << " dt " << text;
        ASSERT_TRUE(isConsistentDiagram(v)) << "seed " << seed << " dt " << text;
        ASSERT_TRUE(removeAllKinks(v));
        ASSERT_TRUE(isConsistentDiagram(v)) << "seed " << seed << " dt " << text;
        ASSERT_TRUE(isPlanarDiagram(v)) << "seed " << seed << " dt " << text;
        ASSERT_TRUE(inputTest::hasNoKink(v)) << "seed " << seed << " dt " << text;
    }
    // A floor on the knots tried, so that a helper returning empty codes cannot let the test pass.
    EXPECT_GT(realised, 500);
}

// Every accepted code, also a random one, gives a planar link diagram.
TEST(InputDtWalk, AcceptedRandomCodesArePlanar) {
    unsigned seed = std::random_device{}();
    std::mt19937 rng(seed);
    int accepted = 0;
    for (int trial = 0; trial < 20000; ++trial) {
        unsigned n = 1 + rng() % 8;
        // A signed permutation of 2 to 2n already meets the parity, range and duplicate rules, so
        // what is left to refuse is a code without a planar diagram.
        std::vector<int> evens;
        for (unsigned k = 1; k <= n; ++k) evens.push_back(2 * static_cast<int>(k));
        std::shuffle(evens.begin(), evens.end(), rng);
        for (int& e : evens)
            if (rng() % 2) e = -e;
        std::string text = inputTest::codeText(evens);
        diagram v;
        if (!readText(dtToVUiv, text, v)) continue;
        ++accepted;
        ASSERT_EQ(inputTest::faceCount(v), v.size() + 2) << "seed " << seed << " dt " << text;
        ASSERT_TRUE(isConsistentDiagram(v)) << "seed " << seed << " dt " << text;
        ASSERT_TRUE(removeAllKinks(v));
        ASSERT_TRUE(isPlanarDiagram(v)) << "seed " << seed << " dt " << text;
    }
    // About one trial in eight has n = 1, where both [2] and [-2] are accepted, so far more than
    // 100 are expected.
    EXPECT_GT(accepted, 100);
}

// ---------------------------------------------------------------- list nodes

TEST(InputDtList, Operations) {
    UnsignedIntList_* empty = emptyUnsignedIntList();
    EXPECT_EQ(empty->next, nullptr);
    deleteUnsignedIntList(empty);

    UnsignedIntList_* head = nullptr;
    // The head goes in by address because the first call on a null head has to set it; later calls
    // append at the tail.
    addToUnsignedIntList(&head, 5);
    ASSERT_NE(head, nullptr);
    addToUnsignedIntList(&head, 6);
    addToUnsignedIntList(&head, 7);
    UnsignedIntList_* inserted = insertAfterUnsignedIntList(head, 9);
    EXPECT_EQ(inserted->value, 9u);
    std::vector<unsigned> values;
    for (UnsignedIntList_* node = head; node != nullptr; node = node->next)
        values.push_back(node->value);
    EXPECT_EQ(values, (std::vector<unsigned>{5, 9, 6, 7}));
    deleteUnsignedIntList(head);

    UnsignedIntList_* ring = newUnsignedIntList(0);
    EXPECT_EQ(ring->value, 0u);
    EXPECT_EQ(ring->next, nullptr);
    ring->next = ring;
    insertAfterUnsignedIntList(insertAfterUnsignedIntList(ring, 1), 2);
    EXPECT_EQ(ring->next->next->next, ring);
    // Deletion has to end at a null link or on return to its starting node, since open lists and
    // rings are both passed to it.
    deleteUnsignedIntList(ring->next);  // a ring from any node
}

}  // namespace
