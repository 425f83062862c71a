// Circle, digon and square removal: the search, the new webs, the foams of
// both directions, the old web left as it was, and the codes that broken
// square webs throw.

#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "engine_webs_helpers.h"
#include "main.h"
#include "support.h"

using namespace websTest;
using support::BoundaryPoints;

namespace {

// The same square by hand, the first source's slots turned so that the pair
// (0, 1) is taken, with transit points on the sides and on the open strands.
// Returns the web; corners and chains through the out-parameters.
struct HandSquare {
    // V and W are the sources, N1 and N2 the sinks, so the sides alternate in direction around the
    // square. A to D hold the edges of one side in order from source to sink: front() leaves the
    // source and back() enters the sink.
    iPoint *V, *N1, *N2, *W;
    std::vector<oEdge*> A, B, C, D;
};

// The caller takes over the returned web and must pass at least six boundary points, because
// pts[5] is used. Because of the second parameter this function cannot itself be stored as a
// builder taking only the points, so the case table wraps it in a lambda.
web* handSquare(BoundaryPoints& pts, HandSquare* hs = nullptr) {
    web* w = new web();
    w->qShift = 7;
    // Sides: A = V->N1 (2 transits), B = W->N1, C = W->N2 (1 transit), D = V->N2.
    std::vector<oEdge*> A = support::addStrand(*w, nullptr, nullptr, 2, false);
    // With no transit points a side is a single edge, so front() and back() below name the same
    // edge, which is then listed by both of its corners.
    std::vector<oEdge*> B = support::addStrand(*w, nullptr, nullptr, 0);
    std::vector<oEdge*> C = support::addStrand(*w, nullptr, nullptr, 1);
    std::vector<oEdge*> D = support::addStrand(*w, nullptr, nullptr, 0);
    // Open strands: V->b (1 transit), e->N1, a->N2, W->f.
    std::vector<oEdge*> vb = support::addStrand(*w, nullptr, pts[1], 1);
    oEdge* eN1 = support::addEdge(*w, pts[4], nullptr);
    oEdge* aN2 = support::addEdge(*w, pts[0], nullptr);
    oEdge* Wf = support::addEdge(*w, nullptr, pts[5]);
    // Slot order decides which pair the search tries first. V lists A and D before its open
    // strand, so slots 0 and 1 already lead to N1 and N2. W and both sinks have their open strand
    // in slot 0, so the sides sit in slots 1 and 2 there.
    iPoint* V = support::addVertex(*w, false, A.front(), D.front(), vb.front());
    iPoint* N2 = support::addVertex(*w, true, aN2, C.back(), D.back());
    iPoint* N1 = support::addVertex(*w, true, eN1, A.back(), B.back());
    iPoint* W = support::addVertex(*w, false, Wf, C.front(), B.front());
    if (hs != nullptr) *hs = HandSquare{V, N1, N2, W, A, B, C, D};
    return w;
}

// The digon web of single edges: a source v with slots [to b, to g, to g],
// a sink g with slots [from a, e1, e0]; edges e0, e1, e2 (v->b), f (a->g).
web* singleEdgeDigon(BoundaryPoints& pts) {
    // The caller owns the result and needs two boundary points. The order of the addEdge calls
    // fixes the edge list as e0, e1, e2, f, and the tests index it by position. The sink lists the
    // double edges in the reverse order of the source, so the far ends cannot be matched by equal
    // slot numbers.
    web* w = new web();
    oEdge* e0 = support::addEdge(*w, nullptr, nullptr);
    oEdge* e1 = support::addEdge(*w, nullptr, nullptr);
    oEdge* e2 = support::addEdge(*w, nullptr, pts[1]);
    oEdge* f = support::addEdge(*w, pts[0], nullptr);
    support::addVertex(*w, false, e2, e0, e1);
    support::addVertex(*w, true, f, e1, e0);
    return w;
}

// ---------------------------------------------------------------- nothing to remove

// A web in which a removal finds no face of its kind.
struct NothingCase {
    const char* name;
    Removal removal;
    std::function<web*(BoundaryPoints&)> build;
};

// A new web, filled by fill.
web* webOf(const std::function<void(web&)>& fill) {
    web* w = new web();
    fill(*w);
    return w;
}

const NothingCase nothingCases[] = {
    {"NoCircleInTheEmptyWeb", Circle, [](BoundaryPoints&) { return new web(); }},
    {"NoCircleInAStrand", Circle,
     [](BoundaryPoints& pts) {
         return webOf([&](web& w) { support::addStrand(w, pts[0], pts[1], 2); });
     }},
    {"NoCircleInASink", Circle,
     [](BoundaryPoints& pts) {
         return webOf([&](web& w) { support::addSink(w, pts[0], pts[1], pts[2]); });
     }},
    {"NoCircleInTheta", Circle, [](BoundaryPoints&) { return theta(1, 0, 2); }},
    {"NoDigonInTheEmptyWeb", Digon, [](BoundaryPoints&) { return new web(); }},
    {"NoDigonInALoop", Digon,
     [](BoundaryPoints&) { return webOf([](web& w) { support::addLoop(w, 3); }); }},
    {"NoDigonInASource", Digon,
     [](BoundaryPoints& pts) {
         return webOf([&](web& w) { support::addSource(w, pts[0], pts[1], pts[2]); });
     }},
    {"NoDigonInASink", Digon,
     [](BoundaryPoints& pts) {
         return webOf([&](web& w) { support::addSink(w, pts[0], pts[1], pts[2]); });
     }},
    // A source with one strand to a sink whose other strands are open.
    {"NoDigonInOneStrandFromSourceToSink", Digon,
     [](BoundaryPoints& pts) {
         return webOf([&](web& w) {
             oEdge* vp = support::addEdge(w, nullptr, nullptr);
             oEdge* va = support::addEdge(w, nullptr, pts[0]);
             oEdge* vb = support::addEdge(w, nullptr, pts[1]);
             oEdge* cp = support::addEdge(w, pts[2], nullptr);
             oEdge* dp = support::addEdge(w, pts[3], nullptr);
             support::addVertex(w, false, va, vb, vp);
             support::addVertex(w, true, cp, vp, dp);
         });
     }},
    {"NoSquareInTheEmptyWeb", Square, [](BoundaryPoints&) { return new web(); }},
    {"NoSquareInALoop", Square,
     [](BoundaryPoints&) { return webOf([](web& w) { support::addLoop(w, 2); }); }},
    {"NoSquareInASource", Square,
     [](BoundaryPoints& pts) {
         return webOf([&](web& w) { support::addSource(w, pts[0], pts[1], pts[2]); });
     }},
    {"NoSquareInTheta", Square, [](BoundaryPoints&) { return theta(0, 1, 0); }},
    // V: [to N1, to N2, to N1]; W: [to N1, to N2, to a]; N1: [V, V, W];
    // N2: [V, W, from b].
    {"SquareTouchingADigonIsNotTaken", Square,
     [](BoundaryPoints& pts) {
         return webOf([&](web& w) {
             oEdge* v1 = support::addEdge(w, nullptr, nullptr);
             oEdge* v2 = support::addEdge(w, nullptr, nullptr);
             oEdge* v3 = support::addEdge(w, nullptr, nullptr);
             oEdge* w1 = support::addEdge(w, nullptr, nullptr);
             oEdge* w2 = support::addEdge(w, nullptr, nullptr);
             oEdge* wa = support::addEdge(w, nullptr, pts[0]);
             oEdge* bn = support::addEdge(w, pts[1], nullptr);
             support::addVertex(w, false, v1, v2, v3);
             support::addVertex(w, false, w1, w2, wa);
             support::addVertex(w, true, v1, v3, w1);
             support::addVertex(w, true, v2, w2, bn);
         });
     }},
};

void PrintTo(const NothingCase& c, std::ostream* os) { *os << c.name; }

class WebsNothingFound : public ::testing::TestWithParam<NothingCase> {};

// The removal fails, writes nothing and leaves the web as it was.
TEST_P(WebsNothingFound, WritesNothingAndLeavesTheWeb) {
    const NothingCase& c = GetParam();
    BoundaryPoints pts(4);
    OwnedWeb w(c.build(pts));
    ASSERT_TRUE(support::webIsConsistent(*w));
    Wiring before(*w);
    Outputs o;
    EXPECT_FALSE(runRemoval(c.removal, *w, o));
    EXPECT_TRUE(o.untouched());
    EXPECT_TRUE(Wiring(*w) == before);
}

INSTANTIATE_TEST_SUITE_P(Faces, WebsNothingFound, ::testing::ValuesIn(nothingCases),
                         [](const ::testing::TestParamInfo<NothingCase>& i) {
                             return std::string(i.param.name);
                         });

// ---------------------------------------------------------------- circles

TEST(WebsCircle, ClosedEdgeGivesThreeShiftedCopies) {
    BoundaryPoints pts(2);
    OwnedWeb w;
    w->qShift = 5;
    support::addStrand(*w, pts[0], pts[1], 1);
    oEdge* c = support::addCircle(*w);
    support::addLoop(*w, 2);
    Wiring before(*w);
    Outputs o;
    ASSERT_TRUE(w->find0Gon(o.newWebs, o.toOld, o.fromOld));
    checkContract(*w, before, o, 3);
    for (int k = 0; k < 3; ++k) {
        SCOPED_TRACE("k = " + std::to_string(k));
        const web* nw = o.newWebs[k];
        EXPECT_EQ(nw->qShift, 5 + 2 - 2 * k);
        EXPECT_EQ(nw->points.size(), w->points.size());
        EXPECT_EQ(nw->edges.size(), w->edges.size() - 1);
        const foam* from = o.fromOld[k];
        const foam* to = o.toOld[k];
        EXPECT_EQ(intValue(from->coefficient), -1);
        EXPECT_EQ(intValue(to->coefficient), 1);
        const facet* cap = from->facets.back();
        EXPECT_EQ(cap->dots, k);
        ASSERT_EQ(cap->boundaries.size(), 1u);
        EXPECT_EQ(cycleOf(cap), std::vector<edge*>{c});
        const facet* cup = to->facets.back();
        EXPECT_EQ(cup->dots, 2 - k);
        EXPECT_EQ(cycleOf(cup), std::vector<edge*>{c});
        EXPECT_EQ(from->degree(), 2 * k - 2);
        EXPECT_EQ(to->degree(), 2 - 2 * k);
    }
}

TEST(WebsCircle, LoopThroughThreeTransitPointsLeavesNothingOfIt) {
    BoundaryPoints pts(2);
    OwnedWeb w;
    w->qShift = -4;
    oEdge* s = support::addEdge(*w, pts[0], pts[1]);
    std::vector<oEdge*> L = support::addLoop(*w, 3, false);
    // The loop's second edge first in the list: the circle is listed from it.
    w->edges.remove(L[1]);
    // The search reads the edge list from the front, so this move makes L[1] its starting edge.
    // The circle must then be listed as L[1], L[2], L[0], following the wiring and wrapping
    // around, not in list or creation order.
    w->edges.push_front(L[1]);
    Wiring before(*w);
    Outputs o;
    ASSERT_TRUE(w->find0Gon(o.newWebs, o.toOld, o.fromOld));
    checkContract(*w, before, o, 3);
    std::vector<edge*> expected{L[1], L[2], L[0]};
    for (int k = 0; k < 3; ++k) {
        const web* nw = o.newWebs[k];
        EXPECT_EQ(nw->qShift, -4 + 2 - 2 * k);
        // The three transit points lay on the loop alone and go with it. What remains is the plain
        // strand, whose copy must end at the very same boundary points, compared here by pointer.
        EXPECT_TRUE(nw->points.empty());
        ASSERT_EQ(nw->edges.size(), 1u);
        EXPECT_EQ(nw->edges.front()->points[0], pts[0]);
        EXPECT_EQ(nw->edges.front()->points[1], pts[1]);
        EXPECT_EQ(cycleOf(o.fromOld[k]->facets.back()), expected);
        // The cup runs against the orientation of the top web.
        EXPECT_EQ(cycleOf(o.toOld[k]->facets.back()), (std::vector<edge*>{L[0], L[2], L[1]}));
    }
    (void)s;
}

TEST(WebsCircle, OfTwoCirclesTheFirstInTheEdgeListWins) {
    OwnedWeb w;
    std::vector<oEdge*> A = support::addLoop(*w, 2);
    oEdge* c = support::addCircle(*w);
    // List order: A[1], c, A[0].
    w->edges.clear();
    // The closed edge c stands between the two edges of the loop. The loop wins because A[1] comes
    // first, and its second edge has to be found through the shared transit point, since the next
    // list entry belongs to another circle.
    w->edges = {A[1], c, A[0]};
    Wiring before(*w);
    Outputs o;
    ASSERT_TRUE(w->find0Gon(o.newWebs, o.toOld, o.fromOld));
    checkContract(*w, before, o, 3);
    for (int k = 0; k < 3; ++k) {
        EXPECT_EQ(cycleOf(o.fromOld[k]->facets.back()), (std::vector<edge*>{A[1], A[0]}));
        // Both loop edges and both transit points are gone, so the one edge left must be the copy
        // of the closed edge.
        ASSERT_EQ(o.newWebs[k]->edges.size(), 1u);
        EXPECT_TRUE(o.newWebs[k]->edges.front()->isCircle());
        EXPECT_TRUE(o.newWebs[k]->points.empty());
    }
}

// ---------------------------------------------------------------- digons

TEST(WebsDigon, ThetaTakesSlotsZeroAndOne) {
    OwnedWeb w(theta(1, 0, 2));
    w->qShift = 3;
    // Edges: s0a s0b | s1a | s2a s2b s2c; points: t0, t2a, t2b, q, p.
    std::vector<oEdge*> E(w->edges.begin(), w->edges.end());
    std::vector<iPoint*> P(w->points.begin(), w->points.end());
    iPoint* q = P[3];
    iPoint* p = P[4];
    Wiring before(*w);
    Outputs o;
    ASSERT_TRUE(w->find2Gon(o.newWebs, o.toOld, o.fromOld));
    checkContract(*w, before, o, 2);
    for (int k = 0; k < 2; ++k) {
        SCOPED_TRACE("k = " + std::to_string(k));
        int sigma = k == 0 ? 1 : -1;
        const web* nw = o.newWebs[k];
        EXPECT_EQ(nw->qShift, 3 + sigma);
        // The rest: t2a, t2b, q, p and s2a, s2b, s2c, then the joining edge.
        ASSERT_EQ(nw->points.size(), 4u);
        ASSERT_EQ(nw->edges.size(), 4u);
        std::vector<iPoint*> NP(nw->points.begin(), nw->points.end());
        oEdge* join = nw->edges.back();
        EXPECT_EQ(join->points[0], NP[3]) << "starts at the copy of the sink";
        EXPECT_EQ(join->points[1], NP[2]) << "ends at the copy of the source";
        EXPECT_TRUE(enteringFirst(NP[2]));
        EXPECT_TRUE(enteringFirst(NP[3]));
        EXPECT_EQ(NP[3]->edges[1], join);
        EXPECT_EQ(NP[2]->edges[0], join);
        // One loop: the third strand and the joining edge.
        unsigned steps = 0;
        oEdge* e = join;
        do {
            e = e->pointAsI(1)->otherEdge(*e);
            ++steps;
        } while (e != join && steps < 10);
        EXPECT_EQ(steps, 4u);

        const foam* from = o.fromOld[k];
        EXPECT_EQ(intValue(from->coefficient), sigma);
        ASSERT_GE(from->facets.size(), 3u);
        facet* d1 = nthFacet(from, from->facets.size() - 2);
        facet* d2 = from->facets.back();
        iEdge* seam = from->singulars.back();
        EXPECT_EQ(seam->points[0], p);
        EXPECT_EQ(seam->points[1], q);
        EXPECT_EQ(d1->dots, 0);
        EXPECT_EQ(d2->dots, k);
        EXPECT_EQ(cycleOf(d1), (std::vector<edge*>{E[0], E[1], seam}));
        EXPECT_EQ(cycleOf(d2), (std::vector<edge*>{E[2], seam}));
        EXPECT_EQ(seam->facets[0], d1);
        EXPECT_EQ(seam->facets[1], d2);
        facet* idF = seam->facets[2];
        bool holdsSeam = false, holdsJoin = false;
        for (const boundary& c : idF->boundaries)
            for (const edge* x : c) {
                holdsSeam |= x == seam;
                holdsJoin |= x == join;
            }
        EXPECT_TRUE(holdsSeam);
        EXPECT_TRUE(holdsJoin) << "the copy of the joining edge stays in its identity facet";

        const foam* to = o.toOld[k];
        EXPECT_EQ(intValue(to->coefficient), 1);
        EXPECT_EQ(nthFacet(to, to->facets.size() - 2)->dots, 1 - k);
        EXPECT_EQ(to->facets.back()->dots, 0);
        EXPECT_EQ(from->degree(), -sigma);
        EXPECT_EQ(to->degree(), sigma);
    }
}

// The double edges sit in slots 1 and 2 of the source, so a search that tried only slots 0 and 1
// would miss them. With no transit points on the sides, the half-discs have just one edge and the
// seam.
TEST(WebsDigon, SidesOfSingleEdgesOnTheSecondPair) {
    BoundaryPoints pts(2);
    OwnedWeb w(singleEdgeDigon(pts));
    std::vector<oEdge*> E(w->edges.begin(), w->edges.end());  // e0 e1 e2 f
    Wiring before(*w);
    Outputs o;
    ASSERT_TRUE(w->find2Gon(o.newWebs, o.toOld, o.fromOld));
    checkContract(*w, before, o, 2);
    for (int k = 0; k < 2; ++k) {
        const web* nw = o.newWebs[k];
        // The rest lacks e0 and e1 and no point.
        ASSERT_EQ(nw->points.size(), 2u);
        ASSERT_EQ(nw->edges.size(), 3u);
        std::vector<iPoint*> NP(nw->points.begin(), nw->points.end());
        std::vector<oEdge*> NE(nw->edges.begin(), nw->edges.end());
        // a -> g' -> v' -> b.
        EXPECT_EQ(NE[1]->points[0], pts[0]);
        EXPECT_EQ(NE[1]->points[1], NP[1]);
        EXPECT_EQ(NE[2]->points[0], NP[1]);
        EXPECT_EQ(NE[2]->points[1], NP[0]);
        EXPECT_EQ(NE[0]->points[0], NP[0]);
        EXPECT_EQ(NE[0]->points[1], pts[1]);
        EXPECT_TRUE(enteringFirst(NP[0]));
        EXPECT_TRUE(enteringFirst(NP[1]));
        // Slots 1 and 2 of the source: first path e0, second e1.
        const foam* from = o.fromOld[k];
        iEdge* seam = from->singulars.back();
        EXPECT_EQ(cycleOf(nthFacet(from, from->facets.size() - 2)),
                  (std::vector<edge*>{E[0], seam}));
        EXPECT_EQ(cycleOf(from->facets.back()), (std::vector<edge*>{E[1], seam}));
    }
}

TEST(WebsDigon, OutputVectorsOfOtherSizesComeBackWithTwo) {
    OwnedWeb w(theta());
    Outputs o;
    // One vector is too short and one too long, so the removal has to set their size itself. The
    // third web entry stays null because a digon fills only two.
    o.toOld.assign(0, nullptr);
    o.fromOld.assign(7, nullptr);
    ASSERT_TRUE(w->find2Gon(o.newWebs, o.toOld, o.fromOld));
    EXPECT_EQ(o.toOld.size(), 2u);
    EXPECT_EQ(o.fromOld.size(), 2u);
    EXPECT_EQ(o.newWebs[2], nullptr);
}

// ---------------------------------------------------------------- squares

TEST(WebsSquare, GoalThatDoesNotLeadBackThrows18) {
    BoundaryPoints pts(6);
    OwnedWeb w;
    // A source whose edge ends at a sink that does not list it.
    oEdge* vn = support::addEdge(*w, nullptr, nullptr);
    oEdge* va = support::addEdge(*w, nullptr, pts[0]);
    oEdge* vb = support::addEdge(*w, nullptr, pts[1]);
    support::addVertex(*w, false, vn, va, vb);
    iPoint* n = support::addSink(*w, pts[2], pts[3], pts[4]);
    vn->points[1] = n;
    Outputs o;
    EXPECT_EQ(support::thrownBy([&] { w->find4Gon(o.newWebs, o.toOld, o.fromOld); }),
              errSquareGoal);
}

// A loop edge that names a corner as its start without being in the corner's
// slots. In the rests the corner is a transit point, so the identity foam
// counts no strand start there and passes its checks; in the old web the
// corner is a vertex and the edge starts a strand, so the removal's foams
// have degree 1. The old web is put back before the code is thrown.
TEST(WebsSquare, EdgeStartingAtACornerItIsNotListedAtThrows23) {
    for (int corner = 0; corner < 4; ++corner) {
        SCOPED_TRACE("corner " + std::to_string(corner));
        BoundaryPoints pts(6);
        HandSquare hs;
        OwnedWeb w(handSquare(pts, &hs));
        std::vector<oEdge*> loop = support::addLoop(*w, 1);
        loop[0]->points[0] = std::vector<iPoint*>{hs.V, hs.N1, hs.W, hs.N2}[corner];
        Wiring before(*w);
        Outputs o;
        int code = 0;
        std::string err;
        {
            support::StreamCapture cap(std::cerr);
            code = support::thrownBy([&] { w->find4Gon(o.newWebs, o.toOld, o.fromOld); });
            err = cap.str();
        }
        EXPECT_EQ(code, errSquareDegree);
        EXPECT_EQ(err, "square degree error.\n");
        EXPECT_TRUE(Wiring(*w) == before) << "the old web changed";
        EXPECT_TRUE(support::scratchRulesHold(*w));
    }
}

TEST(WebsSquare, TwoCrossingsGiveBothResolutions) {
    BoundaryPoints pts(6);
    OwnedWeb w(twoCrossingSquare(pts));
    // Edges E1..E5 of the first crossing, F1..F5 of the second; points p1,
    // q1, p2, q2 and the transit points at d and at c.
    std::vector<oEdge*> E(w->edges.begin(), w->edges.end());
    std::vector<iPoint*> P(w->points.begin(), w->points.end());
    ASSERT_EQ(E.size(), 10u);
    ASSERT_EQ(P.size(), 6u);
    oEdge *E1 = E[0], *E2 = E[1], *E3 = E[2], *E4 = E[3], *E5 = E[4];
    oEdge *F1 = E[5], *F2 = E[6], *F3 = E[7], *F4 = E[8], *F5 = E[9];
    iPoint *p1 = P[0], *q1 = P[1], *p2 = P[2], *q2 = P[3];
    Wiring before(*w);
    Outputs o;
    ASSERT_TRUE(w->find4Gon(o.newWebs, o.toOld, o.fromOld));
    checkContract(*w, before, o, 2);
    // V = q1, N1 = p2, W = q2, N2 = p1; A = E4 F2, B = F3, C = F4 E2, D = E3.
    for (int k = 0; k < 2; ++k) {
        SCOPED_TRACE("k = " + std::to_string(k));
        const web* nw = o.newWebs[k];
        EXPECT_EQ(nw->qShift, w->qShift);
        ASSERT_EQ(nw->points.size(), 4u);
        ASSERT_EQ(nw->edges.size(), 6u);
        for (const iPoint* c : nw->points) EXPECT_TRUE(enteringFirst(c));
        std::vector<iPoint*> NP(nw->points.begin(), nw->points.end());
        std::vector<oEdge*> NE(nw->edges.begin(), nw->edges.end());
        // Rest: E1, E5, F1, F5, then the two new strands' middles.
        EXPECT_EQ(NE[0]->points[0], pts[0]);
        EXPECT_EQ(NE[0]->points[1], NP[0]);
        if (k == 0) {
            // N1 -> V and N2 -> W: a -> p1 -> q2 -> f, e -> p2 -> q1 -> b.
            EXPECT_EQ(NE[4]->points[0], NP[2]);
            EXPECT_EQ(NE[4]->points[1], NP[1]);
            EXPECT_EQ(NE[5]->points[0], NP[0]);
            EXPECT_EQ(NE[5]->points[1], NP[3]);
        } else {
            // N1 -> W and N2 -> V: a -> p1 -> q1 -> b, e -> p2 -> q2 -> f.
            EXPECT_EQ(NE[4]->points[0], NP[2]);
            EXPECT_EQ(NE[4]->points[1], NP[3]);
            EXPECT_EQ(NE[5]->points[0], NP[0]);
            EXPECT_EQ(NE[5]->points[1], NP[1]);
        }
    }
    const foam* f0 = o.fromOld[0];
    const foam* f1 = o.fromOld[1];
    EXPECT_EQ(intValue(f0->coefficient), -1);
    EXPECT_EQ(intValue(f1->coefficient), 1);
    EXPECT_EQ(intValue(o.toOld[0]->coefficient), 1);
    EXPECT_EQ(intValue(o.toOld[1]->coefficient), -1);
    for (int k = 0; k < 2; ++k) {
        EXPECT_EQ(o.fromOld[k]->degree(), 0);
        EXPECT_EQ(o.toOld[k]->degree(), 0);
        // The corners are transit points of the rests: no identity seams.
        EXPECT_EQ(o.fromOld[k]->singulars.size(), 2u);
        EXPECT_EQ(o.toOld[k]->singulars.size(), 2u);
    }
    // Resolution 1.
    ASSERT_GE(f0->facets.size(), 3u);
    unsigned m = f0->facets.size();
    facet *X1 = nthFacet(f0, m - 3), *Y1 = nthFacet(f0, m - 2), *Z1 = nthFacet(f0, m - 1);
    iEdge *S1 = nthSeam(f0, 0), *S2 = nthSeam(f0, 1);
    EXPECT_EQ(S1->points[0], p2);
    EXPECT_EQ(S1->points[1], q1);
    EXPECT_EQ(S2->points[0], p1);
    EXPECT_EQ(S2->points[1], q2);
    EXPECT_EQ(cycleOf(X1), (std::vector<edge*>{E4, F2, S1}));
    EXPECT_EQ(cycleOf(Y1), (std::vector<edge*>{F3, S1, E3, S2}));
    EXPECT_EQ(cycleOf(Z1), (std::vector<edge*>{F4, E2, S2}));
    EXPECT_EQ(S1->facets[1], X1);
    EXPECT_EQ(S1->facets[2], Y1);
    EXPECT_EQ(S2->facets[0], Z1);
    EXPECT_EQ(S2->facets[1], Y1);
    EXPECT_EQ(indexIn(f0->facets, S1->facets[0]) < static_cast<int>(m - 3), true);
    EXPECT_EQ(indexIn(f0->facets, S2->facets[2]) < static_cast<int>(m - 3), true);
    // Resolution 2.
    ASSERT_GE(f1->facets.size(), 3u);
    m = f1->facets.size();
    facet *X2 = nthFacet(f1, m - 3), *Y2 = nthFacet(f1, m - 2), *Z2 = nthFacet(f1, m - 1);
    iEdge *S3 = nthSeam(f1, 0), *S4 = nthSeam(f1, 1);
    EXPECT_EQ(S3->points[0], p2);
    EXPECT_EQ(S3->points[1], q2);
    EXPECT_EQ(S4->points[0], p1);
    EXPECT_EQ(S4->points[1], q1);
    EXPECT_EQ(cycleOf(X2), (std::vector<edge*>{F3, S3}));
    EXPECT_EQ(cycleOf(Y2), (std::vector<edge*>{E4, F2, S3, F4, E2, S4}));
    EXPECT_EQ(cycleOf(Z2), (std::vector<edge*>{E3, S4}));
    EXPECT_EQ(S3->facets[0], Y2);
    EXPECT_EQ(S3->facets[1], X2);
    EXPECT_EQ(S4->facets[1], Y2);
    EXPECT_EQ(S4->facets[2], Z2);
    EXPECT_EQ(indexIn(f1->facets, S3->facets[2]) < static_cast<int>(m - 3), true);
    EXPECT_EQ(indexIn(f1->facets, S4->facets[0]) < static_cast<int>(m - 3), true);
    for (const facet* x : {X1, Y1, Z1, X2, Y2, Z2}) EXPECT_EQ(x->dots, 0);
    (void)E1;
    (void)E5;
    (void)F1;
    (void)F5;
}

TEST(WebsSquare, HandBuiltSquareOnTheFirstPair) {
    BoundaryPoints pts(6);
    HandSquare hs;
    OwnedWeb w(handSquare(pts, &hs));
    Wiring before(*w);
    Outputs o;
    ASSERT_TRUE(w->find4Gon(o.newWebs, o.toOld, o.fromOld));
    checkContract(*w, before, o, 2);
    // The chains' transit points are gone; the open strand's stays.
    EXPECT_EQ(o.newWebs[0]->points.size(), 5u);
    EXPECT_EQ(o.newWebs[0]->qShift, 7);
    EXPECT_EQ(o.newWebs[1]->qShift, 7);
    const foam* f0 = o.fromOld[0];
    iEdge* S1 = nthSeam(f0, 0);
    EXPECT_EQ(S1->points[0], hs.N1);
    EXPECT_EQ(S1->points[1], hs.V);
    // The facet over side A follows its whole chain of three edges from V to N1 and returns along
    // the seam, which runs from N1 to V.
    std::vector<edge*> X1(hs.A.begin(), hs.A.end());
    X1.push_back(S1);
    EXPECT_EQ(cycleOf(nthFacet(f0, f0->facets.size() - 3)), X1);
}

// ---------------------------------------------------------------- inverses

struct InverseCase {
    // The name becomes part of the test name, so it must be unique and use only letters, digits
    // and underscores. n is the number of new webs the removal yields, and build returns a web
    // that the test then owns.
    const char* name;
    Removal removal;
    unsigned n;
    std::function<web*(BoundaryPoints&)> build;
};

// Besides circles with and without neighbours, the table covers a digon on each pair of source
// slots: (0, 1) in theta, (1, 2) in singleEdgeDigon and (2, 0) in digonOnPairTwoZero.
const InverseCase inverseCases[] = {
    {"closedEdge", Circle, 3,
     [](BoundaryPoints&) {
         web* w = new web();
         support::addCircle(*w);
         return w;
     }},
    {"loopBesideStrands", Circle, 3,
     [](BoundaryPoints& pts) {
         web* w = new web();
         support::addStrand(*w, pts[0], pts[1], 2);
         support::addLoop(*w, 3);
         support::addStrand(*w, pts[2], pts[3], 0);
         return w;
     }},
    {"circleBesideTheta", Circle, 3,
     [](BoundaryPoints&) {
         web* w = theta(1, 0, 1);
         support::addLoop(*w, 1, false);
         return w;
     }},
    {"theta", Digon, 2, [](BoundaryPoints&) { return theta(1, 0, 2); }},
    {"singleEdgeDigon", Digon, 2, singleEdgeDigon},
    {"digonOnPairTwoZero", Digon, 2,
     [](BoundaryPoints& pts) {
         web* w = new web();
         // The source lists its strands as s0, open, s2, so the digon lies on slots 0 and 2. The
         // two sides also differ in length, two edges against three.
         std::vector<oEdge*> s0 = support::addStrand(*w, nullptr, nullptr, 1);
         oEdge* vb = support::addEdge(*w, nullptr, pts[1]);
         std::vector<oEdge*> s2 = support::addStrand(*w, nullptr, nullptr, 2, false);
         oEdge* ag = support::addEdge(*w, pts[0], nullptr);
         support::addVertex(*w, false, s0.front(), vb, s2.front());
         support::addVertex(*w, true, s2.back(), s0.back(), ag);
         return w;
     }},
    {"twoCrossings", Square, 2, twoCrossingSquare},
    {"handSquare", Square, 2, [](BoundaryPoints& pts) { return handSquare(pts); }},
};

// GoogleTest finds this overload by argument-dependent lookup, so it has to stay in the namespace
// of InverseCase. Failure messages then show the case name.
void PrintTo(const InverseCase& c, std::ostream* os) { *os << c.name; }

class WebsInverse : public ::testing::TestWithParam<InverseCase> {};

// toOld[k] glued under fromOld[j] along the old web gives the identity matrix.
TEST_P(WebsInverse, GluedBackAndForthGivesTheIdentityMatrix) {
    const InverseCase& c = GetParam();
    BoundaryPoints pts(6);
    OwnedWeb w(c.build(pts));
    Outputs lower, upper;
    ASSERT_TRUE(runRemoval(c.removal, *w, lower));
    ASSERT_TRUE(runRemoval(c.removal, *w, upper));
    expectGluedBackAndForthIsIdentity(lower, upper, c.n);
}

INSTANTIATE_TEST_SUITE_P(Faces, WebsInverse, ::testing::ValuesIn(inverseCases),
                         [](const ::testing::TestParamInfo<InverseCase>& i) {
                             return std::string(i.param.name);
                         });

// ---------------------------------------------------------------- dispatch

TEST(WebsFindNGon, CircleBeforeDigonBeforeSquare) {
    BoundaryPoints pts(6);
    {
        OwnedWeb w(theta());
        oEdge* c = support::addCircle(*w);
        Outputs o;
        EXPECT_EQ(w->findNGon(o.newWebs, o.toOld, o.fromOld), faceCircle);
        ASSERT_EQ(o.fromOld.size(), 3u);
        EXPECT_EQ(cycleOf(o.fromOld[0]->facets.back()), std::vector<edge*>{c});
    }
    {
        OwnedWeb w(handSquare(pts));
        web* t = theta();
        w->points.splice(w->points.end(), t->points);
        w->edges.splice(w->edges.end(), t->edges);
        delete t;
        Outputs o;
        EXPECT_EQ(w->findNGon(o.newWebs, o.toOld, o.fromOld), faceDigon);
        EXPECT_EQ(o.newWebs[2], nullptr);
    }
    {
        OwnedWeb w(handSquare(pts));
        Outputs o;
        EXPECT_EQ(w->findNGon(o.newWebs, o.toOld, o.fromOld), faceSquare);
    }
    {
        OwnedWeb w;
        support::addStrand(*w, pts[0], pts[1], 1);
        Outputs o;
        EXPECT_EQ(w->findNGon(o.newWebs, o.toOld, o.fromOld), faceNone);
        EXPECT_TRUE(o.untouched());
    }
}

}  // namespace
