// Vertical gluing of foams and products of foam combinations.

#include <gtest/gtest.h>

#include "support.h"

namespace {

using support::addFacet;
using support::addSeam;
using support::thrownBy;

// ---------------------------------------------------------------- identities

// The worked example: identity of w (a -> b) to w', then of w' to w''.
TEST(GeometryGlue, TwoIdentityFoamsGiveTheIdentity) {
    support::BoundaryPoints pts(2);
    web* w = new web();
    oEdge* e = support::addEdge(*w, pts[0], pts[1]);
    foam* F = new foam();
    web* w1 = w->copy(F);
    foam* G = new foam();
    web* w2 = w1->copy(G);
    F->coefficient = ratio(2);
    G->coefficient = ratio(-3);
    F->glueFoam(G);
    EXPECT_TRUE(support::ratioIs(F->coefficient, -6));
    ASSERT_EQ(F->facets.size(), 1u);
    EXPECT_EQ(F->facets.front()->boundaries, (nodeList<boundary>{{w2->edges.front(), e}}));
    EXPECT_EQ(F->degree(), 0);
    EXPECT_TRUE(support::scratchRulesHold(*F));
    deleteFoam(F);
    deleteWeb(w2);
    deleteWeb(w1);
    deleteWeb(w);
}

// Glues the identity of w -> w1 under the identity of w1 -> w2 and compares
// the result with the identity of w -> w3 made directly, reading w2 as w3.
// Strips come out exactly as web::copy makes them; the annulus of a closed
// loop has its two cycles in the other order.
void expectGluedIdentitiesAreTheIdentity(web* w, bool anyCycleOrder) {
    ASSERT_TRUE(support::webIsConsistent(*w));
    foam* F = new foam();
    web* w1 = w->copy(F);
    foam* G = new foam();
    web* w2 = w1->copy(G);
    foam* direct = new foam();
    web* w3 = w->copy(direct);
    F->glueFoam(G);
    EXPECT_TRUE(support::scratchRulesHold(*F));
    EXPECT_TRUE(support::foamCoversWebs(*F, *w, *w2));
    EXPECT_EQ(F->degree(), 0);
    support::WebObjectMap m;
    m.addWebs(*w2, *w3);
    EXPECT_TRUE(support::foamsMatch(*F, *direct, &m, anyCycleOrder));
    for (web* x : {w3, w2, w1}) deleteWeb(x);
    deleteFoam(direct);
    deleteFoam(F);
}

// The vertex web of a crossing (sink from a, d and the source; source to b,
// through two transit points, to c and to the sink) and a strand whose
// transit point holds its entering edge first.
TEST(GeometryGlue, IdentityOnIdentityOfStrandsAndVertices) {
    support::BoundaryPoints pts(6);
    web* w = new web();
    oEdge* mid = support::addEdge(*w, nullptr, nullptr);
    oEdge* fromA = support::addEdge(*w, pts[0], nullptr);
    oEdge* fromD = support::addEdge(*w, pts[3], nullptr);
    support::addVertex(*w, true, fromA, fromD, mid);
    std::vector<oEdge*> toB = support::addStrand(*w, nullptr, pts[1], 2);
    oEdge* toC = support::addEdge(*w, nullptr, pts[2]);
    support::addVertex(*w, false, toB.front(), toC, mid);
    support::addStrand(*w, pts[4], pts[5], 1, false);
    expectGluedIdentitiesAreTheIdentity(w, false);
    deleteWeb(w);
}

TEST(GeometryGlue, IdentityOnIdentityOfLoops) {
    for (unsigned n : {1u, 3u}) {
        web* w = new web();
        support::addLoop(*w, n);
        support::addCircle(*w);
        expectGluedIdentitiesAreTheIdentity(w, true);
        deleteWeb(w);
    }
}

TEST(GeometryGlue, FoamsWithoutSharedEdgesAreListedGFirst) {
    support::BoundaryPoints pts(5);
    web* u = new web();
    support::addSink(*u, pts[0], pts[1], pts[2]);
    web* v = new web();
    support::addEdge(*v, pts[3], pts[4]);
    foam* F = new foam();
    web* u1 = u->copy(F);
    foam* G = new foam();
    web* v1 = v->copy(G);
    F->coefficient = ratio(5);
    G->coefficient = ratio(7);
    F->facets.front()->dots = 1;
    const int expected = F->degree() + G->degree();
    std::vector<facet*> facets(G->facets.begin(), G->facets.end());
    facets.insert(facets.end(), F->facets.begin(), F->facets.end());
    std::vector<iEdge*> seams(G->singulars.begin(), G->singulars.end());
    seams.insert(seams.end(), F->singulars.begin(), F->singulars.end());
    F->glueFoam(G);
    EXPECT_EQ(std::vector<facet*>(F->facets.begin(), F->facets.end()), facets);
    EXPECT_EQ(std::vector<iEdge*>(F->singulars.begin(), F->singulars.end()), seams);
    EXPECT_TRUE(support::ratioIs(F->coefficient, 35));
    EXPECT_EQ(F->degree(), expected);
    deleteFoam(F);
    for (web* x : {u1, v1, u, v}) deleteWeb(x);
}

// ---------------------------------------------------------------- closed pieces

// A cup (empty web to a loop) under a cap (the loop to the empty web) closes
// into a sphere carrying the dots of both.
TEST(GeometryGlue, CupUnderCapClosesIntoASphere) {
    for (unsigned n : {0u, 1u, 2u, 3u}) {  // 0: a circle edge without points
        for (uint16_t cupDots : {0, 1}) {
            SCOPED_TRACE(::testing::Message() << "loop of " << n << ", cup dots " << cupDots);
            web loop;
            std::vector<oEdge*> es =
                n == 0 ? std::vector<oEdge*>{support::addCircle(loop)} : support::addLoop(loop, n);
            boundary along(es.begin(), es.end());
            boundary against(es.rbegin(), es.rend());
            foam* cup = new foam();
            cup->coefficient = ratio(2);
            addFacet(*cup, {against}, cupDots);
            foam* cap = new foam();
            cap->coefficient = ratio(3);
            addFacet(*cap, {along}, 1);
            const int expected = cup->degree() + cap->degree();
            cup->glueFoam(cap);
            ASSERT_EQ(cup->facets.size(), 1u);
            EXPECT_TRUE(cup->facets.front()->isSphere());
            EXPECT_EQ(cup->facets.front()->dots, cupDots + 1);
            EXPECT_TRUE(support::ratioIs(cup->coefficient, 6));
            EXPECT_EQ(cup->degree(), expected);
            deleteFoam(cup);
            loop.deleteContents();
        }
    }
}

// Two circles joined by a tube, under the same tube turned over: the second
// circle is met in another cycle of the facet that the first one made, a
// handle (+2 dots, coefficient times -3), and a torus becomes a sphere.
TEST(GeometryGlue, EdgeInTwoCyclesOfOneFacetMakesAHandle) {
    web circles;
    oEdge* c1 = support::addCircle(circles);
    oEdge* c2 = support::addCircle(circles);
    foam* F = new foam();
    F->coefficient = ratio(1);
    addFacet(*F, {{c1}, {c2}});
    foam* G = new foam();
    G->coefficient = ratio(1);
    addFacet(*G, {{c1}, {c2}});
    F->glueFoam(G);
    ASSERT_EQ(F->facets.size(), 1u);
    EXPECT_TRUE(F->facets.front()->isSphere());
    EXPECT_EQ(F->facets.front()->dots, 2);
    EXPECT_TRUE(support::ratioIs(F->coefficient, -3));
    EXPECT_EQ(F->degree(), 0);
    deleteFoam(F);
    circles.deleteContents();
}

// A theta web (source u, sink v, three edges u -> v): the cup's seam runs
// u -> v, the cap's v -> u; they meet at both ends. The cap's seam takes
// over the cup's and closes into a singular circle; the cup's seam leaves
// every cycle. Three disks bounded by the circle remain.
TEST(GeometryGlue, SeamsMeetingAtBothEndsCloseIntoASingularCircle) {
    web theta;
    oEdge* e[3];
    for (auto& x : e) x = support::addEdge(theta, nullptr, nullptr);
    iPoint* u = support::addVertex(theta, false, e[0], e[1], e[2]);
    iPoint* v = support::addVertex(theta, true, e[2], e[1], e[0]);
    foam* cup = new foam();
    cup->coefficient = ratio(1);
    iEdge* sF = addSeam(*cup, u, v);
    for (int k = 0; k < 3; ++k) sF->facets[k] = addFacet(*cup, {{sF, e[k]}});
    foam* cap = new foam();
    cap->coefficient = ratio(1);
    iEdge* sG = addSeam(*cap, v, u);
    for (int k = 0; k < 3; ++k) sG->facets[k] = addFacet(*cap, {{e[k], sG}});
    std::vector<facet*> capFacets(cap->facets.begin(), cap->facets.end());
    EXPECT_EQ(cup->degree(), -3);
    cup->glueFoam(cap);
    ASSERT_EQ(cup->singulars, nodeList<iEdge*>{sG});
    EXPECT_TRUE(sG->isCircle());
    EXPECT_FALSE(sG->toBeDeleted);
    ASSERT_EQ(std::vector<facet*>(cup->facets.begin(), cup->facets.end()), capFacets);
    for (int k = 0; k < 3; ++k) {
        EXPECT_EQ(sG->facets[k], capFacets[k]);
        EXPECT_EQ(capFacets[k]->boundaries, nodeList<boundary>{{sG}});
    }
    EXPECT_EQ(cup->degree(), -6);
    EXPECT_TRUE(support::scratchRulesHold(*cup));
    deleteFoam(cup);
    theta.deleteContents();
}

// Seams chained through several foams: the surviving seam is the first of
// the chain, from G, and names G's facets after the merges.
TEST(GeometryGlue, SeamChainKeepsTheFirstSeamAndHeirsAreFollowed) {
    support::BoundaryPoints pts(3);
    web* w = new web();
    support::addSource(*w, pts[0], pts[1], pts[2]);
    foam* F = new foam();
    web* w1 = w->copy(F);
    foam* G = new foam();
    web* w2 = w1->copy(G);
    foam* H = new foam();
    web* w3 = w2->copy(H);
    iEdge* sH = H->singulars.front();
    std::vector<facet*> hFacets(H->facets.begin(), H->facets.end());
    G->glueFoam(H);  // G now runs w1 -> w3, its seam is H's
    F->glueFoam(G);  // F runs w -> w3
    ASSERT_EQ(F->singulars, nodeList<iEdge*>{sH});
    EXPECT_EQ(sH->points[0], w3->points.front());
    EXPECT_EQ(sH->points[1], w->points.front());
    EXPECT_EQ(std::vector<facet*>(F->facets.begin(), F->facets.end()), hFacets);
    for (int k = 0; k < 3; ++k) EXPECT_EQ(sH->facets[k], hFacets[k]);
    EXPECT_TRUE(support::foamCoversWebs(*F, *w, *w3));
    lcfoams l(F);
    EXPECT_TRUE(l.dualEqualsInverse(*w));
    deleteFoam(F);
    for (web* x : {w3, w2, w1, w}) deleteWeb(x);
}

// ---------------------------------------------------------------- failures

TEST(GeometryGlue, OntoItselfThrows27BeforeAnyChange) {
    support::BoundaryPoints pts(2);
    web* w = new web();
    support::addEdge(*w, pts[0], pts[1]);
    foam* F = new foam();
    web* w1 = w->copy(F);
    foam* before = F->copy(false);
    EXPECT_EQ(thrownBy([&] { F->glueFoam(F); }), errGlueFoamOntoItself);
    EXPECT_TRUE(support::foamsMatch(*before, *F));
    deleteFoam(before);
    deleteFoam(F);
    deleteWeb(w1);
    deleteWeb(w);
}

// Foams whose cycles pass one edge from a boundary point twice in ways that
// no pair of foams along a shared web does: the gluing's joins (a merge of
// two disks, a split of one cycle, a handle between two cycles of a facet)
// leave the wrong degree, and the message gives both degrees.
TEST(GeometryGlue, WrongDegreeThrows28WithItsMessage) {
    struct Case {
        const char* name;
        std::vector<std::vector<int>> F, G;  // per facet its cycles, as counts of e
        const char* message;
    };
    const std::vector<Case> cases = {
        {"merge", {{1}}, {{1}}, "Degree error while gluing: degree should be -2, but is -4\n"},
        {"split", {{2}}, {}, "Degree error while gluing: degree should be 0, but is -4\n"},
        {"handle", {{1, 1}}, {}, "Degree error while gluing: degree should be 2, but is 0\n"},
    };
    support::BoundaryPoints pts(2);
    web w;
    oEdge* e = support::addEdge(w, pts[0], pts[1]);
    auto build = [e](const std::vector<std::vector<int>>& facets) {
        foam* f = new foam();
        for (const std::vector<int>& cycles : facets) {
            std::vector<boundary> b;
            for (int n : cycles) {
                b.emplace_back();
                for (int k = 0; k < n; ++k) b.back().push_back(e);
            }
            addFacet(*f, b);
        }
        return f;
    };
    for (const Case& c : cases) {
        foam* F = build(c.F);
        foam* G = build(c.G);
        support::StreamCapture cap(std::cerr);
        EXPECT_EQ(thrownBy([&] { F->glueFoam(G); }), errGlueDegree) << c.name;
        EXPECT_EQ(cap.str(), c.message) << c.name;
        deleteFoam(F);
    }
    w.deleteContents();
}

// ---------------------------------------------------------------- products

TEST(GeometryGlueLc, ProductListsTermsRowByRow) {
    lcfoams* a = support::numberTerms({2, 3});
    lcfoams* b = support::numberTerms({5, 7, 11});
    a->glueLcfoams(b, false, false);
    std::vector<int> expected = {10, 14, 22, 15, 21, 33};
    ASSERT_EQ(a->foams.size(), expected.size());
    auto it = a->foams.begin();
    for (int c : expected) EXPECT_TRUE(support::ratioIs((*it++)->coefficient, c)) << c;
    ASSERT_EQ(b->foams.size(), 3u);  // kept
    a->glueLcfoams(b, true, true);  // b is freed
    EXPECT_EQ(a->foams.size(), 18u);
    a->kill();
}

TEST(GeometryGlueLc, ProductWithEmptyIsEmpty) {
    lcfoams* a = support::numberTerms({2, 3});
    lcfoams* empty = new lcfoams();
    a->glueLcfoams(empty, false, true);
    EXPECT_TRUE(a->foams.empty());
    a->kill();
}

// The product glues copies of the terms along the shared web: the identity
// of w -> w1 times the identity of w1 -> w2 (dual false); the identity of
// w1 -> w2 turned over times the identity of w -> w1 turned over (dual true)
// runs from w2 back to w.
TEST(GeometryGlueLc, ProductGluesCopiesAlongTheSharedWeb) {
    support::BoundaryPoints pts(3);
    web* w = new web();
    support::addSink(*w, pts[0], pts[1], pts[2]);
    foam* F = new foam();
    web* w1 = w->copy(F);
    foam* G = new foam();
    web* w2 = w1->copy(G);

    lcfoams* up = new lcfoams(F->copy(false));
    lcfoams* o = new lcfoams(G->copy(false));
    up->glueLcfoams(o, false, true);
    ASSERT_EQ(up->foams.size(), 1u);
    EXPECT_TRUE(support::foamCoversWebs(*up->foams.front(), *w, *w2));
    EXPECT_TRUE(up->dualEqualsInverse(*w));

    lcfoams* down = new lcfoams(G->copy(true));
    lcfoams* f = new lcfoams(F);
    down->glueLcfoams(f, true, false);
    ASSERT_EQ(down->foams.size(), 1u);
    EXPECT_TRUE(support::foamCoversWebs(*down->foams.front(), *w2, *w));
    EXPECT_EQ(down->foams.front()->degree(), 0);
    EXPECT_TRUE(down->dualEqualsInverse(*w2));
    EXPECT_TRUE(support::scratchRulesHold(*down->foams.front()));
    ASSERT_EQ(f->foams.size(), 1u);  // kept, unchanged
    EXPECT_TRUE(f->dualEqualsInverse(*w));

    for (lcfoams* l : {up, down, f}) l->kill();
    deleteFoam(G);
    for (web* y : {w2, w1, w}) deleteWeb(y);
}

}  // namespace
