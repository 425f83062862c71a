// Copying a web with its identity foam, composing webs, and the goals of a
// vertex.

#include <gtest/gtest.h>

#include "support.h"

namespace {

// Copies w, checks what every identity foam must satisfy, and hands back
// the copy and the foam.
struct Copied {
    web* top;
    foam* id;
};

Copied copyAndCheck(web& w) {
    foam* id = new foam();
    web* top = w.copy(id);
    EXPECT_TRUE(support::ratioIs(id->coefficient, 1));
    EXPECT_EQ(id->degree(), 0);
    EXPECT_EQ(top->qShift, w.qShift);
    EXPECT_EQ(top->edges.size(), w.edges.size());
    EXPECT_EQ(top->points.size(), w.points.size());
    EXPECT_TRUE(support::webIsConsistent(*top));
    EXPECT_TRUE(support::foamCoversWebs(*id, w, *top));
    EXPECT_TRUE(support::scratchRulesHold(w));
    EXPECT_TRUE(support::scratchRulesHold(*top));
    EXPECT_TRUE(support::scratchRulesHold(*id));
    for (const oEdge* e : top->edges) EXPECT_EQ(e->idFacet, nullptr);
    for (const iPoint* p : top->points) EXPECT_EQ(p->idSingular, nullptr);
    return {top, id};
}

void release(Copied c) {
    deleteFoam(c.id);
    deleteWeb(c.top);
}

const boundary& onlyCycle(const facet* f) {
    EXPECT_EQ(f->boundaries.size(), 1u);
    return f->boundaries.front();
}

// ---------------------------------------------------------------- web copy

TEST(GeometryWebCopy, EmptyWeb) {
    web w;
    w.qShift = -5;
    Copied c = copyAndCheck(w);
    EXPECT_TRUE(c.top->edges.empty());
    EXPECT_TRUE(c.id->facets.empty());
    EXPECT_TRUE(c.id->singulars.empty());
    lcfoams l(c.id);
    EXPECT_TRUE(l.dualEqualsInverse(w));
    release(c);
}

TEST(GeometryWebCopy, SingleStrandSharesBoundaryPoints) {
    support::BoundaryPoints pts(2);
    web w;
    oEdge* e = support::addEdge(w, pts[0], pts[1]);
    Copied c = copyAndCheck(w);
    oEdge* e2 = c.top->edges.front();
    EXPECT_NE(e2, e);
    EXPECT_EQ(e2->points[0], pts[0]);
    EXPECT_EQ(e2->points[1], pts[1]);
    ASSERT_EQ(c.id->facets.size(), 1u);
    EXPECT_TRUE(c.id->singulars.empty());
    EXPECT_EQ(onlyCycle(c.id->facets.front()), (boundary{e2, e}));
    EXPECT_EQ(e->idFacet, c.id->facets.front());
    release(c);
    w.deleteContents();
}

// A sink (or a source) with three strands to boundary points: one seam,
// three strips, seam facet k the strip of slot k.
TEST(GeometryWebCopy, SinkAndSourceWithThreeStrands) {
    for (bool sink : {true, false}) {
        SCOPED_TRACE(sink ? "sink" : "source");
        support::BoundaryPoints pts(3);
        web w;
        // Slots deliberately not in edge-list order: slot k holds edge order[k].
        oEdge* es[3];
        for (int k = 0; k < 3; ++k)
            es[k] = sink ? support::addEdge(w, pts[k], nullptr) : support::addEdge(w, nullptr, pts[k]);
        iPoint* v = support::addVertex(w, sink, es[2], es[0], es[1]);
        Copied c = copyAndCheck(w);
        iPoint* v2 = c.top->points.front();
        ASSERT_EQ(c.id->singulars.size(), 1u);
        iEdge* s = c.id->singulars.front();
        EXPECT_EQ(v->idSingular, s);
        EXPECT_EQ(s->points[0], sink ? v : v2);
        EXPECT_EQ(s->points[1], sink ? v2 : v);
        ASSERT_EQ(c.id->facets.size(), 3u);
        auto f = c.id->facets.begin();
        auto e2 = c.top->edges.begin();
        for (int k = 0; k < 3; ++k, ++f, ++e2) {
            // Facets follow the edge list; each strip is e', e, s (sink) or e', s, e.
            EXPECT_EQ(es[k]->idFacet, *f);
            boundary expected = sink ? boundary{*e2, es[k], s} : boundary{*e2, s, es[k]};
            EXPECT_EQ(onlyCycle(*f), expected);
            EXPECT_EQ((*e2)->points[sink ? 1 : 0], v2);
        }
        for (int k = 0; k < 3; ++k) {
            EXPECT_EQ(s->facets[k], v->edges[k]->idFacet);
            // The copy keeps the slot order.
            EXPECT_EQ(v2->edges[k], *std::next(c.top->edges.begin(), k == 0 ? 2 : k - 1));
        }
        release(c);
        w.deleteContents();
    }
}

TEST(GeometryWebCopy, ClosedCircleEdgeGivesAnAnnulus) {
    web w;
    oEdge* e = support::addCircle(w);
    Copied c = copyAndCheck(w);
    oEdge* e2 = c.top->edges.front();
    EXPECT_TRUE(e2->isCircle());
    ASSERT_EQ(c.id->facets.size(), 1u);
    const facet* a = c.id->facets.front();
    EXPECT_EQ(a->boundaries, (nodeList<boundary>{{e}, {e2}}));
    EXPECT_EQ(e->idFacet, a);
    release(c);
    w.deleteContents();
}

TEST(GeometryWebCopy, LoopThroughTransitPoints) {
    for (unsigned n : {1u, 2u, 3u}) {
        SCOPED_TRACE(n);
        web w;
        std::vector<oEdge*> loop = support::addLoop(w, n);
        Copied c = copyAndCheck(w);
        std::vector<oEdge*> copies(c.top->edges.begin(), c.top->edges.end());
        EXPECT_TRUE(c.id->singulars.empty());
        ASSERT_EQ(c.id->facets.size(), 1u);
        // C0 = e2, ..., en, e1 and C1 = e1', en', ..., e2'.
        boundary c0, c1;
        for (unsigned k = 1; k <= n; ++k) c0.push_back(loop[k % n]);
        c1.push_back(copies[0]);
        for (unsigned k = n - 1; k >= 1; --k) c1.push_back(copies[k]);
        EXPECT_EQ(c.id->facets.front()->boundaries, (nodeList<boundary>{c0, c1}));
        // The copy's transit points keep which slot holds the entering edge.
        auto p2 = c.top->points.begin();
        for (iPoint* p : w.points) {
            EXPECT_EQ((*p2)->isIncoming(), p->isIncoming());
            ++p2;
        }
        release(c);
        w.deleteContents();
    }
}

// A source and a sink joined by three strands, one through two transit
// points (which hold the entering edge first), plus a strand between two
// boundary points listed before them.
TEST(GeometryWebCopy, StrandsBetweenVerticesThroughTransitPoints) {
    support::BoundaryPoints pts(2);
    web w;
    std::vector<oEdge*> free = support::addStrand(w, pts[0], pts[1], 1);
    oEdge* direct = support::addEdge(w, nullptr, nullptr);
    std::vector<oEdge*> bent = support::addStrand(w, nullptr, nullptr, 2, false);
    oEdge* other = support::addEdge(w, nullptr, nullptr);
    iPoint* u = support::addVertex(w, false, direct, bent.front(), other);
    iPoint* v = support::addVertex(w, true, other, bent.back(), direct);
    ASSERT_TRUE(support::webIsConsistent(w));
    Copied c = copyAndCheck(w);
    std::vector<oEdge*> copies(c.top->edges.begin(), c.top->edges.end());
    auto copyOf = [&](const oEdge* e) {
        unsigned k = 0;
        for (const oEdge* x : w.edges) {
            if (x == e) return copies[k];
            ++k;
        }
        return static_cast<oEdge*>(nullptr);
    };
    // Seams follow the point order: only the two vertices have one.
    ASSERT_EQ(c.id->singulars.size(), 2u);
    iEdge* su = c.id->singulars.front();
    iEdge* sv = c.id->singulars.back();
    EXPECT_EQ(u->idSingular, su);
    EXPECT_EQ(v->idSingular, sv);
    for (iPoint* p : w.points)
        if (p != u && p != v) {
            EXPECT_EQ(p->idSingular, nullptr);
        }
    // Facets in the order of the strands' first edges: free, direct, bent, other.
    ASSERT_EQ(c.id->facets.size(), 4u);
    std::vector<facet*> fs(c.id->facets.begin(), c.id->facets.end());
    EXPECT_EQ(onlyCycle(fs[0]), (boundary{copyOf(free[1]), copyOf(free[0]), free[0], free[1]}));
    EXPECT_EQ(onlyCycle(fs[1]), (boundary{copyOf(direct), su, direct, sv}));
    EXPECT_EQ(onlyCycle(fs[2]), (boundary{copyOf(bent[2]), copyOf(bent[1]), copyOf(bent[0]), su,
                                          bent[0], bent[1], bent[2], sv}));
    EXPECT_EQ(onlyCycle(fs[3]), (boundary{copyOf(other), su, other, sv}));
    for (oEdge* e : bent) EXPECT_EQ(e->idFacet, fs[2]);
    // Seam facets by slot.
    EXPECT_EQ(su->facets[0], fs[1]);
    EXPECT_EQ(su->facets[1], fs[2]);
    EXPECT_EQ(su->facets[2], fs[3]);
    EXPECT_EQ(sv->facets[0], fs[3]);
    EXPECT_EQ(sv->facets[1], fs[2]);
    EXPECT_EQ(sv->facets[2], fs[1]);
    lcfoams l(c.id);
    EXPECT_TRUE(l.dualEqualsInverse(w));
    EXPECT_TRUE(support::scratchRulesHold(w));
    release(c);
    w.deleteContents();
}

// ---------------------------------------------------------------- composition

TEST(GeometryComposeWeb, TwoStrandsCloseIntoALoop) {
    support::BoundaryPoints pts(2);
    oPoint* a = pts[0];
    oPoint* b = pts[1];
    web* w = new web();
    oEdge* ab = support::addEdge(*w, a, b);
    w->qShift = 3;
    web* x = new web();
    oEdge* ba = support::addEdge(*x, b, a);
    x->qShift = -5;
    w->composeWeb(x);
    EXPECT_EQ(w->qShift, -2);
    ASSERT_EQ(w->edges, (nodeList<oEdge*>{ab, ba}));
    ASSERT_EQ(w->points.size(), 2u);
    iPoint* ta = w->points.front();
    iPoint* tb = w->points.back();
    // Made at a first: slot 0 the edge leaving it, slot 1 the edge entering it.
    EXPECT_EQ(ta->edges[0], ab);
    EXPECT_EQ(ta->edges[1], ba);
    EXPECT_EQ(ta->edges[2], nullptr);
    EXPECT_EQ(tb->edges[0], ba);
    EXPECT_EQ(tb->edges[1], ab);
    EXPECT_EQ(ab->points[0], ta);
    EXPECT_EQ(ab->points[1], tb);
    EXPECT_EQ(ba->points[0], tb);
    EXPECT_EQ(ba->points[1], ta);
    EXPECT_TRUE(support::webIsConsistent(*w));
    // The loop gets an annulus.
    Copied c = copyAndCheck(*w);
    ASSERT_EQ(c.id->facets.size(), 1u);
    EXPECT_EQ(c.id->facets.front()->boundaries.size(), 2u);
    release(c);
    deleteWeb(w);
}

TEST(GeometryComposeWeb, EmptyWebChangesOnlyTheShift) {
    support::BoundaryPoints pts(2);
    web* w = new web();
    oEdge* e = support::addEdge(*w, pts[0], pts[1]);
    web* empty = new web();
    empty->qShift = 4;
    w->composeWeb(empty);
    EXPECT_EQ(w->qShift, 4);
    EXPECT_EQ(w->edges, nodeList<oEdge*>{e});
    EXPECT_TRUE(w->points.empty());
    EXPECT_EQ(e->points[0], pts[0]);
    deleteWeb(w);
}

TEST(GeometryComposeWeb, ItselfThrows24) {
    web w;
    w.qShift = 1;
    EXPECT_EQ(support::thrownBy([&] { w.composeWeb(&w); }), errComposeWebWithItself);
    EXPECT_EQ(w.qShift, 1);
}

// Only an edge ending at p is joined with an edge starting at p, and each
// end with the first such later edge; a circle edge is passed over.
TEST(GeometryComposeWeb, JoinsOnlyOppositeEndsWithTheFirstLaterEdge) {
    support::BoundaryPoints pts(5);
    oPoint* p = pts[0];
    oPoint* q = pts[4];
    web* w = new web();
    oEdge* intoP = support::addEdge(*w, pts[1], p);
    oEdge* circle = support::addCircle(*w);
    oEdge* intoQ = support::addEdge(*w, pts[1], q);
    web* x = new web();
    oEdge* alsoIntoQ = support::addEdge(*x, pts[2], q);
    oEdge* fromP = support::addEdge(*x, p, pts[3]);
    oEdge* fromPToo = support::addEdge(*x, p, pts[3]);
    w->composeWeb(x);
    ASSERT_EQ(w->points.size(), 1u);
    iPoint* t = w->points.front();
    EXPECT_EQ(intoP->points[1], t);
    EXPECT_EQ(fromP->points[0], t);
    EXPECT_EQ(t->edges[0], fromP);
    EXPECT_EQ(t->edges[1], intoP);
    EXPECT_EQ(fromPToo->points[0], p);
    EXPECT_EQ(intoQ->points[1], q);
    EXPECT_EQ(alsoIntoQ->points[1], q);
    EXPECT_TRUE(circle->isCircle());
    deleteWeb(w);
}

TEST(GeometryComposeWeb, ShiftWrapsAtSixteenBits) {
    web* w = new web();
    w->qShift = 32767;
    web* x = new web();
    x->qShift = 1;
    w->composeWeb(x);
    EXPECT_EQ(w->qShift, -32768);
    deleteWeb(w);
}

// ---------------------------------------------------------------- goals

class GeometryGoals : public ::testing::Test {
protected:
    support::BoundaryPoints pts{4};
    web w;
    void TearDown() override { w.deleteContents(); }
};

// A sink v: slot 0 straight from a source u, slot 1 from a boundary point,
// slot 2 from u through two transit points.
TEST_F(GeometryGoals, SinkSearchesAgainstTheOrientation) {
    oEdge* direct = support::addEdge(w, nullptr, nullptr);
    oEdge* fromBoundary = support::addEdge(w, pts[0], nullptr);
    std::vector<oEdge*> bent = support::addStrand(w, nullptr, nullptr, 2);
    oEdge* toB = support::addEdge(w, nullptr, pts[1]);
    iPoint* u = support::addVertex(w, false, direct, bent.front(), toB);
    iPoint* v = support::addVertex(w, true, direct, fromBoundary, bent.back());
    ASSERT_TRUE(support::webIsConsistent(w));
    iPoint* goals[3];
    std::vector<oEdge*> paths[3];
    paths[1].push_back(toB);  // must be left as it was
    v->findGoals(goals, paths);
    EXPECT_EQ(goals[0], u);
    EXPECT_EQ(paths[0], std::vector<oEdge*>{direct});
    EXPECT_EQ(goals[1], nullptr);
    EXPECT_EQ(paths[1], std::vector<oEdge*>{toB});
    EXPECT_EQ(goals[2], u);
    EXPECT_EQ(paths[2], (std::vector<oEdge*>{bent[2], bent[1], bent[0]}));
    // From the source along the orientation; paths are appended to.
    u->findGoals(goals, paths);
    EXPECT_EQ(goals[0], v);
    EXPECT_EQ(paths[0], (std::vector<oEdge*>{direct, direct}));
    EXPECT_EQ(goals[1], v);
    EXPECT_EQ(paths[1], (std::vector<oEdge*>{toB, bent[0], bent[1], bent[2]}));
    EXPECT_EQ(goals[2], nullptr);
    EXPECT_EQ(paths[2], (std::vector<oEdge*>{bent[2], bent[1], bent[0]}));
}

// A strand through two transit points that then reaches a boundary point:
// null goal, path of three edges, with either slot order of the transits.
TEST_F(GeometryGoals, StrandThroughTransitsToTheBoundary) {
    for (bool leavingFirst : {true, false}) {
        web x;
        std::vector<oEdge*> s = support::addStrand(x, nullptr, pts[0], 2, leavingFirst);
        oEdge* e1 = support::addEdge(x, nullptr, pts[1]);
        oEdge* e2 = support::addEdge(x, nullptr, pts[2]);
        iPoint* u = support::addVertex(x, false, e1, s.front(), e2);
        iPoint* goals[3];
        std::vector<oEdge*> paths[3];
        u->findGoals(goals, paths);
        EXPECT_EQ(goals[0], nullptr);
        EXPECT_TRUE(paths[0].empty());
        EXPECT_EQ(goals[1], nullptr);
        EXPECT_EQ(paths[1], s);
        EXPECT_EQ(goals[2], nullptr);
        x.deleteContents();
    }
}

}  // namespace

namespace {

// Once the wiring counter has come to the end of its range, the degree no
// longer trusts the strand marks of the edges: a mark that happens to match
// the last value is never taken.
TEST(GeometryWebCopy, StrandMarksUnusedAtTheEndOfTheCounter) {
    const uint32_t saved = web::strandEpoch;
    support::BoundaryPoints pts(3);
    web w;
    oEdge* es[3];
    for (int k = 0; k < 3; ++k) es[k] = support::addEdge(w, pts[k], nullptr);
    support::addVertex(w, true, es[0], es[1], es[2]);
    web::strandEpoch = UINT32_MAX - 1;
    foam* id = new foam();
    web* top = w.copy(id);
    EXPECT_EQ(web::strandEpoch, UINT32_MAX);
    web::advance(web::strandEpoch);
    EXPECT_EQ(web::strandEpoch, UINT32_MAX);
    for (web* x : {&w, top})
        for (oEdge* e : x->edges) {
            e->strandStart = 7;
            e->strandEpoch = UINT32_MAX;
        }
    EXPECT_EQ(id->degree(), 0);
    web::strandEpoch = saved;
    deleteFoam(id);
    deleteWeb(top);
    w.deleteContents();
}

}  // namespace
