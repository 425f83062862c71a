// The bookkeeping of a complex: the complex of the empty diagram, the range of
// q-shifts, the slots of a space, and maps: construction, zero entries
// dropped, and every entry freed once.

#include <gtest/gtest.h>

#include <climits>
#include <set>

#include "main.h"
#include "support.h"

namespace {

// A foam with one closed facet carrying the given dots, times coefficient c.
foam* dottedSphere(uint16_t dots, int c) {
    // The caller owns the new foam until an lcfoams or a map takes it over.
    foam* f = new foam();
    f->coefficient = ratio(c);
    support::addFacet(*f, {}, dots);
    return f;
}

web* webWithShift(int16_t q) {
    web* w = new web();
    w->qShift = q;
    return w;
}

TEST(ComplexBookkeeping, EmptyDiagramComplex) {
    chainComplex cc;
    cc.setToSmall();
    ASSERT_EQ(cc.spaces.size(), 1u);
    ASSERT_EQ(cc.spaces[0]->webs.size(), 1u);
    const web* w = cc.spaces[0]->webs[0];
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(w->qShift, 0);
    EXPECT_TRUE(w->points.empty());
    EXPECT_TRUE(w->edges.empty());
    EXPECT_TRUE(cc.maps.empty());
    EXPECT_EQ(cc.tShift, 0);
    EXPECT_EQ(cc.qShift, 0);
    // The start values are inverted and nonzero, so a call that wrote nothing would fail both
    // checks.
    int lo = 7, hi = -7;
    cc.getMinMaxQ(lo, hi);
    EXPECT_EQ(lo, 0);
    EXPECT_EQ(hi, 0);
    cc.deleteContents();
}

TEST(ComplexBookkeeping, MinMaxQ) {
    // Table: the shifts of the webs of one space (INT_MIN: a null slot), the
    // values held before, and the expected min and max.
    struct Case {
        std::vector<int> shifts;
        int lo0, hi0, lo, hi;
    } cases[] = {
        {{-3, 2, 0}, 100, -100, -3, 2},
        {{2, -3, 0}, -50, 50, -3, 2},
        {{0, INT_MIN, 5, -1}, 0, 0, -1, 5},
        {{INT_MIN, INT_MIN}, 11, 12, 11, 12},
        {{-32768, 32767}, 0, 0, -32768, 32767},
    };
    for (const Case& c : cases) {
        chainComplex cc;
        cc.spaces.push_back(new one());
        cc.spaces.push_back(new one());  // an empty second space
        for (int q : c.shifts)
            cc.spaces[0]->webs.push_back(q == INT_MIN ? nullptr : webWithShift(static_cast<int16_t>(q)));
        int lo = c.lo0, hi = c.hi0;
        // Old bounds are replaced, not widened: starting from -50 and 50, shifts 2, -3, 0 must
        // give -3 and 2. Only when no web is live do they survive, as with 11 and 12.
        cc.getMinMaxQ(lo, hi);
        EXPECT_EQ(lo, c.lo) << "first shift " << c.shifts[0];
        EXPECT_EQ(hi, c.hi) << "first shift " << c.shifts[0];
        cc.deleteContents();
    }
}

TEST(ComplexBookkeeping, RealSizeAndEraseWeb) {
    one s;
    s.webs = {webWithShift(0), nullptr, webWithShift(1)};
    support::BoundaryPoints pts(2);
    support::addEdge(*s.webs[2], pts[0], pts[1]);
    EXPECT_EQ(s.realSize(), 2u);
    // Erasing nulls the slot instead of closing the gap, so the size stays 3 while realSize drops
    // from 2 to 1. Later webs keep their indices, which map rows and columns rely on.
    s.eraseWeb(2);
    EXPECT_EQ(s.webs.size(), 3u);
    EXPECT_EQ(s.webs[2], nullptr);
    EXPECT_EQ(s.realSize(), 1u);
    // A null slot or an index past the end is left alone.
    s.eraseWeb(1);
    s.eraseWeb(3);
    s.eraseWeb(1000);
    EXPECT_EQ(s.realSize(), 1u);
    EXPECT_NE(s.webs[0], nullptr);
    s.deleteContents();
}

TEST(ComplexBookkeeping, MapConstructors) {
    two empty(nullptr);
    EXPECT_EQ(empty.rowsSize(), 0u);
    EXPECT_EQ(empty.colsSize(), 0u);
    foam* f = dottedSphere(1, 3);
    two one1(f);
    ASSERT_EQ(one1.rowsSize(), 1u);
    ASSERT_EQ(one1.colsSize(), 1u);
    lcfoams* l = one1.at(0, 0);
    ASSERT_NE(l, nullptr);
    ASSERT_EQ(l->foams.size(), 1u);
    EXPECT_EQ(l->foams.front(), f) << "the foam is taken over, not copied";
    EXPECT_FALSE(l->doGlueSS);
    one1.deleteContents();
    EXPECT_EQ(one1.rowsSize(), 0u);
    EXPECT_EQ(one1.colsSize(), 0u);
}

// Every combination of a map freed exactly once: the sanitizer build reports
// a double free or a leak otherwise.
TEST(ComplexBookkeeping, MapDeleteContentsFreesEachValueOnce) {
    two m(nullptr);
    m.resize(3, 4);
    for (uint32_t r = 0; r < 3; ++r)
        for (uint32_t c = 0; c < 4; ++c)
            if ((r + c) % 2 == 0) {
                lcfoams* l = new lcfoams(dottedSphere(r, 1));
                l->foams.push_back(dottedSphere(c, -1));
                m.set(r, c, l, false);
            }
    // Of the six entries, each holding two foams, row 1 owns those at columns 1 and 3. The kill
    // callback frees them here, leaving four for deleteContents.
    m.eraseRow(1, &lcfoams::kill);
    // The added column has no entries, so the final cleanup must also cope with an empty line.
    m.addCols(1);
    m.deleteContents();
    EXPECT_EQ(m.rowsSize(), 0u);
    EXPECT_EQ(m.colsSize(), 0u);
}

TEST(ComplexBookkeeping, CheckForZeroes) {
    two m(nullptr);
    m.resize(3, 3);
    m.set(0, 0, new lcfoams(), false);
    m.set(0, 2, new lcfoams(dottedSphere(0, 2)), false);
    m.set(1, 1, new lcfoams(), false);
    m.set(2, 0, new lcfoams(), false);
    m.set(2, 2, new lcfoams(), false);
    // An lcfoams without foams counts as zero and its entry is removed, but the emptied rows and
    // columns stay live. Here only the entry at 0, 2 remains.
    m.checkForZeroes();
    EXPECT_EQ(m.undeletedRows(), 3u);
    EXPECT_EQ(m.undeletedCols(), 3u);
    EXPECT_EQ(m.rowsSM(0)->size(), 1u);
    EXPECT_NE(m.at(0, 2), nullptr);
    EXPECT_TRUE(m.rowsSM(1)->empty());
    EXPECT_TRUE(m.rowsSM(2)->empty());
    EXPECT_TRUE(m.colsSM(0)->empty());
    m.deleteContents();

    two z(nullptr);
    z.resize(2, 2);
    z.set(0, 1, new lcfoams(), false);
    z.set(1, 0, new lcfoams(), false);
    z.checkForZeroes();
    // A null matrix in the begin iterator marks the end, so this map has no entries left although
    // its lines survive.
    EXPECT_EQ(z.begin(false).matrix, nullptr);
    EXPECT_EQ(z.undeletedRows(), 2u);
    EXPECT_EQ(z.undeletedCols(), 2u);
    z.deleteContents();
}

TEST(ComplexBookkeeping, DeleteContentsWithNullSlotsAndEntries) {
    chainComplex cc;
    cc.setToSmall();
    cc.spaces[0]->webs.push_back(webWithShift(2));
    cc.spaces.push_back(new one());
    cc.spaces[1]->webs = {webWithShift(1), nullptr};
    two* m = new two(nullptr);
    m->resize(2, 2);
    // Row 1 belongs to the null slot in the second space. It holds no entries yet, so no callback
    // is needed to free values.
    m->eraseRow(1, nullptr);
    m->set(0, 0, new lcfoams(dottedSphere(1, 1)), false);
    m->set(0, 1, new lcfoams(dottedSphere(2, 1)), false);
    cc.maps.push_back(m);
    cc.deleteContents();
    EXPECT_TRUE(cc.spaces.empty());
    EXPECT_TRUE(cc.maps.empty());
}

}  // namespace
