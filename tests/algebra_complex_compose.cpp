// Composing every web and map entry of a complex with new webs.

#include <gtest/gtest.h>

#include "support.h"

namespace {

// The data of a positive crossing on a, b, c, d: the arc web (a -> b,
// d -> c), the vertex web (sink p from a, d and the source; source q to b,
// c and the sink) and the saddle foam between them.
struct Crossing {
    web* arc;
    web* vertex;
    foam* saddle;
    void release() {
        deleteFoam(saddle);
        deleteWeb(vertex);
        deleteWeb(arc);
    }
};

Crossing positiveCrossing(oPoint* a, oPoint* b, oPoint* c, oPoint* d) {
    Crossing x;
    x.arc = new web();
    x.arc->qShift = -2;
    oEdge* e1 = support::addEdge(*x.arc, a, b);
    oEdge* e2 = support::addEdge(*x.arc, d, c);
    x.vertex = new web();
    x.vertex->qShift = -3;
    oEdge* E1 = support::addEdge(*x.vertex, a, nullptr);
    oEdge* E2 = support::addEdge(*x.vertex, d, nullptr);
    oEdge* E3 = support::addEdge(*x.vertex, nullptr, nullptr);
    oEdge* E4 = support::addEdge(*x.vertex, nullptr, c);
    oEdge* E5 = support::addEdge(*x.vertex, nullptr, b);
    iPoint* p = support::addVertex(*x.vertex, true, E1, E2, E3);
    iPoint* q = support::addVertex(*x.vertex, false, E5, E4, E3);
    x.saddle = new foam();
    x.saddle->coefficient = ratio(1);
    iEdge* s = support::addSeam(*x.saddle, q, p);
    s->facets[0] = support::addFacet(*x.saddle, {{e1, E5, s, E1}});
    s->facets[1] = support::addFacet(*x.saddle, {{E3, s}});
    s->facets[2] = support::addFacet(*x.saddle, {{e2, E4, s, E2}});
    return x;
}

// A complex of empty webs: space i has slots[i] slots, null where `live` is
// false; maps between consecutive spaces of matching size with deleted lines
// at null slots.
chainComplex* emptyWebComplex(const std::vector<std::vector<bool>>& live) {
    chainComplex* cc = new chainComplex();
    for (const std::vector<bool>& slots : live) {
        one* s = new one();
        for (bool l : slots) s->webs.push_back(l ? new web() : nullptr);
        cc->spaces.push_back(s);
    }
    for (size_t i = 0; i + 1 < live.size(); ++i) {
        two* m = new two(nullptr);
        m->resize(live[i + 1].size(), live[i].size());
        for (size_t j = 0; j < live[i].size(); ++j)
            if (!live[i][j]) m->eraseCol(j, nullptr);
        for (size_t r = 0; r < live[i + 1].size(); ++r)
            if (!live[i + 1][r]) m->eraseRow(r, nullptr);
        cc->maps.push_back(m);
    }
    return cc;
}

// The number c as a map entry.
lcfoams* number(int c) { return support::numberTerms({c}); }

void freeComplex(chainComplex* cc) {
    cc->deleteContents();
    delete cc;
}

TEST(GeometryComposeEverything, StrandIntoTheEmptyDiagram) {
    support::BoundaryPoints pts(2);
    chainComplex* cc = new chainComplex();
    cc->setToSmall();
    web* strand = new web();
    oEdge* e = support::addEdge(*strand, pts[0], pts[1]);
    strand->qShift = 4;
    cc->composeEverything(strand, strand, nullptr);
    web* w = cc->spaces[0]->webs[0];
    ASSERT_EQ(w->edges.size(), 1u);
    EXPECT_NE(w->edges.front(), e);
    EXPECT_EQ(w->edges.front()->points[0], pts[0]);
    EXPECT_EQ(w->edges.front()->points[1], pts[1]);
    EXPECT_EQ(w->qShift, 4);
    EXPECT_EQ(e->points[0], pts[0]);
    EXPECT_TRUE(support::scratchRulesHold(*strand));
    EXPECT_TRUE(support::scratchRulesHold(*w));
    deleteWeb(strand);
    freeComplex(cc);
}

// The empty diagram tensored with a crossing: space 0 gets the arc web,
// space 1 (its copy, appended by tensoring) the vertex web, and the entry,
// marked for the saddle, becomes the saddle. Closing the crossing with two
// strands b -> a and c -> d keeps every entry consistent.
TEST(GeometryComposeEverything, CrossingIntoTheEmptyDiagramThenClosed) {
    support::BoundaryPoints pts(4);
    Crossing x = positiveCrossing(pts[0], pts[1], pts[2], pts[3]);
    chainComplex* cc = emptyWebComplex({{true}, {true}});
    lcfoams* entry = number(1);
    entry->doGlueSS = true;
    cc->maps[0]->set(0, 0, entry, false);

    cc->composeEverything(x.arc, x.vertex, x.saddle);
    web* bottom = cc->spaces[0]->webs[0];
    web* top = cc->spaces[1]->webs[0];
    EXPECT_EQ(bottom->qShift, -2);
    EXPECT_EQ(top->qShift, -3);
    EXPECT_TRUE(support::webIsConsistent(*bottom));
    EXPECT_TRUE(support::webIsConsistent(*top));
    ASSERT_EQ(cc->maps[0]->at(0, 0), entry);
    EXPECT_FALSE(entry->doGlueSS);
    ASSERT_EQ(entry->foams.size(), 1u);
    foam* f = entry->foams.front();
    support::WebObjectMap m;
    m.addWebs(*x.arc, *bottom);
    m.addWebs(*x.vertex, *top);
    // The surviving seam is the identity seam over the sink p, which keeps
    // the identity's facet order there: the slot-0 sheet (a, b), the slot-1
    // sheet (d, c), the disc under the slot-2 middle edge. The facets come
    // in the vertex web's edge order likewise.
    foam* expected = x.saddle->copy(false);
    auto second = std::next(expected->facets.begin());
    expected->facets.splice(second, expected->facets, std::next(second));
    std::swap(expected->singulars.front()->facets[1], expected->singulars.front()->facets[2]);
    EXPECT_TRUE(support::foamsMatch(*expected, *f, &m, true));
    deleteFoam(expected);
    EXPECT_EQ(f->degree(), 1);
    EXPECT_TRUE(support::foamCoversWebs(*f, *bottom, *top));
    EXPECT_TRUE(support::scratchRulesHold(*f));
    for (web* w : {x.arc, x.vertex, bottom, top}) EXPECT_TRUE(support::scratchRulesHold(*w));

    // Close it: every web becomes closed, the entry is carried along.
    for (std::pair<int, int> ends : {std::make_pair(1, 0), std::make_pair(2, 3)}) {
        web* strand = new web();
        support::addEdge(*strand, pts[ends.first], pts[ends.second]);
        cc->composeEverything(strand, strand, nullptr);
        deleteWeb(strand);
    }
    for (web* w : {bottom, top}) {
        EXPECT_TRUE(support::webIsConsistent(*w));
        for (oEdge* e : w->edges)
            for (point* p : e->points) EXPECT_TRUE(p->isInner);
    }
    ASSERT_EQ(entry->foams.size(), 1u);
    EXPECT_TRUE(support::foamCoversWebs(*entry->foams.front(), *bottom, *top));
    EXPECT_TRUE(support::scratchRulesHold(*entry->foams.front()));
    freeComplex(cc);
    x.release();
}

// W1 goes to all slots but the last k of each space, W2 to those; k counts
// slots from the end, null ones included, and is the live webs of the space
// before minus its own k.
TEST(GeometryComposeEverything, SplitBetweenTheTwoWebsByCount) {
    support::BoundaryPoints pts(4);
    web* W1 = new web();
    support::addEdge(*W1, pts[0], pts[1]);
    W1->qShift = 1;
    web* W2 = new web();
    support::addEdge(*W2, pts[2], pts[3]);
    W2->qShift = 10;
    // Live webs 2, 3, 2: k = 0, 2, 1, 1.
    chainComplex* cc = emptyWebComplex({{true, false, true},
                                        {true, true, true, false},
                                        {false, true, true},
                                        {true, true}});
    cc->composeEverything(W1, W2, nullptr);
    const std::vector<std::vector<int>> expected = {
        {1, 0, 1}, {1, 1, 10, 0}, {0, 1, 10}, {1, 10}};
    for (size_t i = 0; i < expected.size(); ++i)
        for (size_t j = 0; j < expected[i].size(); ++j) {
            web* w = cc->spaces[i]->webs[j];
            if (expected[i][j] == 0) {
                EXPECT_EQ(w, nullptr);
                continue;
            }
            ASSERT_NE(w, nullptr);
            EXPECT_EQ(w->qShift, expected[i][j]) << "space " << i << " slot " << j;
            ASSERT_EQ(w->edges.size(), 1u);
            EXPECT_EQ(w->edges.front()->points[0], expected[i][j] == 1 ? pts[0] : pts[2]);
        }
    freeComplex(cc);
    deleteWeb(W1);
    deleteWeb(W2);
}

// Entries that become zero are freed and erased under the walk, which goes
// on with the next entry of the row, the next row, and the next map; every
// other entry is composed with its strip. Without a saddle, doGlueSS is
// left alone.
TEST(GeometryComposeEverything, VanishingEntriesAreErasedAndTheWalkGoesOn) {
    support::BoundaryPoints pts(2);
    web* strand = new web();
    support::addEdge(*strand, pts[0], pts[1]);
    chainComplex* cc = emptyWebComplex({{true, true, false}, {true, true}, {true}, {true}});
    two* m0 = cc->maps[0];
    two* m1 = cc->maps[1];
    // map 0: row 0: (0,0)=0, (0,1)=2; row 1: (1,0)=3, (1,1)=0.
    m0->set(0, 0, number(0), false);
    m0->set(0, 1, number(2), false);
    m0->set(1, 0, number(3), false);
    m0->set(1, 1, number(0), false);
    // map 1: only (0,1)=0, the last entry; map 2: (0,0)=5 marked for a saddle.
    m1->set(0, 1, number(0), false);
    lcfoams* marked = number(5);
    marked->doGlueSS = true;
    cc->maps[2]->set(0, 0, marked, false);

    cc->composeEverything(strand, strand, nullptr);

    EXPECT_EQ(m0->at(0, 0), nullptr);
    EXPECT_EQ(m0->at(1, 1), nullptr);
    EXPECT_TRUE(m1->isZero());
    EXPECT_TRUE(marked->doGlueSS);
    const std::vector<std::tuple<unsigned, unsigned, unsigned, int>> kept = {
        {0, 0, 1, 2}, {0, 1, 0, 3}, {2, 0, 0, 5}};
    for (const auto& [mi, r, c, coefficient] : kept) {
        lcfoams* l = cc->maps[mi]->at(r, c);
        ASSERT_NE(l, nullptr);
        ASSERT_EQ(l->foams.size(), 1u);
        foam* f = l->foams.front();
        EXPECT_TRUE(support::ratioIs(f->coefficient, coefficient));
        EXPECT_EQ(f->degree(), 0);
        EXPECT_TRUE(support::foamCoversWebs(*f, *cc->spaces[mi]->webs[c],
                                            *cc->spaces[mi + 1]->webs[r]));
        EXPECT_TRUE(support::scratchRulesHold(*f));
    }
    marked->doGlueSS = false;
    freeComplex(cc);
    deleteWeb(strand);
}

}  // namespace
