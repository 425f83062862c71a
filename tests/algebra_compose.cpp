// Horizontal composition of foams (foam::composeFoam) and of foam
// combinations (lcfoams::composeLcFoams), on hand-built foams.

#include <gtest/gtest.h>

#include <initializer_list>
#include <set>
#include <string>
#include <vector>

#include "main.h"
#include "algebra_compose_checks.h"
#include "support.h"

namespace {

using namespace support;
using composeChecks::cyclesClose;

// A web borrowing the edges of others, for the checks (freed by its
// destructor alone).
struct borrowedWeb : web {
    borrowedWeb(std::initializer_list<const web*> ws) {
        for (const web* w : ws) edges.insert(edges.end(), w->edges.begin(), w->edges.end());
    }
};

class ComposeFoam : public ::testing::Test {
protected:
    BoundaryPoints pts;
    std::vector<web*> webs;
    std::vector<foam*> foams;  // owned by the test unless set to null

    web* newWeb() {
        webs.push_back(new web());
        return webs.back();
    }
    foam* keep(foam* f) {
        foams.push_back(f);
        return f;
    }
    // The strip between a bottom edge and its top counterpart (same ends).
    foam* strip(oEdge* bottom, oEdge* top, int coefficient, uint16_t dots = 0) {
        foam* f = numberFoam(coefficient);
        addFacet(*f, {{bottom, top}}, dots);
        return f;
    }
    // The identity foam of a sink (bottom) over three boundary points, as web
    // copying builds it: cycles [e', e, s], seam from v up to v'.
    foam* sinkIdentity(web* bottom, web* top, oPoint* a, oPoint* b, oPoint* c, int coefficient) {
        iPoint* v = addSink(*bottom, a, b, c);
        iPoint* w = addSink(*top, a, b, c);
        foam* f = numberFoam(coefficient);
        iEdge* s = addSeam(*f, v, w);
        for (int k = 0; k < 3; ++k) s->facets[k] = addFacet(*f, {{w->edges[k], v->edges[k], s}});
        return f;
    }
    // The identity foam of a source: cycles [e', s, e], seam from v' down to v.
    foam* sourceIdentity(web* bottom, web* top, oPoint* a, oPoint* b, oPoint* c,
                         int coefficient) {
        iPoint* v = addSource(*bottom, a, b, c);
        iPoint* w = addSource(*top, a, b, c);
        foam* f = numberFoam(coefficient);
        iEdge* s = addSeam(*f, w, v);
        for (int k = 0; k < 3; ++k) s->facets[k] = addFacet(*f, {{w->edges[k], s, v->edges[k]}});
        return f;
    }

    void TearDown() override {
        for (foam* f : foams)
            if (f != nullptr) deleteFoam(f);
        for (web* w : webs) deleteWeb(w);
        ratio::useRationals = false;
    }
};

TEST_F(ComposeFoam, NoSharedPointConcatenates) {
    oPoint *a = pts.add(), *b = pts.add(), *c = pts.add();
    oPoint *d = pts.add(), *e = pts.add(), *g = pts.add();
    web *B1 = newWeb(), *T1 = newWeb(), *B2 = newWeb(), *T2 = newWeb();
    foam* F = keep(sinkIdentity(B1, T1, a, b, c, 2));
    foam* G = sourceIdentity(B2, T2, d, e, g, -3);
    std::vector<facet*> facetsBefore(F->facets.begin(), F->facets.end());
    facetsBefore.insert(facetsBefore.end(), G->facets.begin(), G->facets.end());
    std::vector<iEdge*> seamsBefore(F->singulars.begin(), F->singulars.end());
    seamsBefore.insert(seamsBefore.end(), G->singulars.begin(), G->singulars.end());
    std::vector<boundary> cyclesBefore;
    for (facet* h : facetsBefore) cyclesBefore.push_back(h->boundaries.front());
    std::vector<facet*> seamFacetsBefore;
    for (iEdge* s : seamsBefore)
        seamFacetsBefore.insert(seamFacetsBefore.end(), s->facets, s->facets + 3);

    F->composeFoam(G, *B1, *B2);

    EXPECT_EQ(std::vector<facet*>(F->facets.begin(), F->facets.end()), facetsBefore);
    EXPECT_EQ(std::vector<iEdge*>(F->singulars.begin(), F->singulars.end()), seamsBefore);
    std::vector<facet*> seamFacetsAfter;
    for (iEdge* s : F->singulars)
        seamFacetsAfter.insert(seamFacetsAfter.end(), s->facets, s->facets + 3);
    EXPECT_EQ(seamFacetsAfter, seamFacetsBefore);
    for (unsigned k = 0; k < facetsBefore.size(); ++k) {
        ASSERT_EQ(facetsBefore[k]->boundaries.size(), 1u);
        EXPECT_EQ(facetsBefore[k]->boundaries.front(), cyclesBefore[k]) << "facet " << k;
    }
    EXPECT_EQ(intValue(F->coefficient), -6);
    EXPECT_EQ(F->degree(), 0);
    for (oPoint* p : {a, b, c, d, e, g}) EXPECT_FALSE(p->isGlued);
    EXPECT_TRUE(scratchRulesHold(*F));
    EXPECT_TRUE(foamCoversWebs(*F, borrowedWeb{B1, B2}, borrowedWeb{T1, T2}));
    EXPECT_TRUE(cyclesClose(*F, {B1, B2}));
}

// The strip a -> p beside the strip p -> b: one strip [e1, e2, e2', e1'];
// the dots of the merged facets add up.
TEST_F(ComposeFoam, StripsJoinAtSharedPoint) {
    struct Case {
        uint16_t dotsF, dotsG;
    };
    for (Case k : {Case{0, 0}, Case{1, 2}}) {
        SCOPED_TRACE(std::to_string(k.dotsF) + " and " + std::to_string(k.dotsG) + " dots");
        oPoint *a = pts.add(), *p = pts.add(), *b = pts.add();
        web *B1 = newWeb(), *T1 = newWeb(), *B2 = newWeb(), *T2 = newWeb();
        oEdge *e1 = addEdge(*B1, a, p), *e1t = addEdge(*T1, a, p);
        oEdge *e2 = addEdge(*B2, p, b), *e2t = addEdge(*T2, p, b);
        foam* F = keep(strip(e1, e1t, 2, k.dotsF));
        foam* G = strip(e2, e2t, 5, k.dotsG);
        EXPECT_EQ(F->degree() + G->degree(), 2 * (k.dotsF + k.dotsG));

        F->composeFoam(G, *B1, *B2);

        ASSERT_EQ(F->facets.size(), 1u);
        const facet* f = F->facets.front();
        EXPECT_EQ(f->boundaries, nodeList<boundary>({{e1, e2, e2t, e1t}}));
        EXPECT_EQ(f->dots, k.dotsF + k.dotsG);
        EXPECT_EQ(intValue(F->coefficient), 10);
        EXPECT_EQ(F->degree(), 2 + 2 * (k.dotsF + k.dotsG));
        EXPECT_TRUE(p->isGlued);
        EXPECT_FALSE(a->isGlued);
        EXPECT_FALSE(b->isGlued);
        EXPECT_TRUE(scratchRulesHold(*F));
        EXPECT_TRUE(cyclesClose(*F, {B1, B2}));
    }
}

// The strip a -> p beside the strip p -> a: the first line (over a) merges
// the facets, the second (over p) splits the cycle, leaving an annulus.
TEST_F(ComposeFoam, StripsClosingUpGiveAnnulus) {
    oPoint *a = pts.add(), *p = pts.add();
    web *B1 = newWeb(), *T1 = newWeb(), *B2 = newWeb(), *T2 = newWeb();
    oEdge *e1 = addEdge(*B1, a, p), *e1t = addEdge(*T1, a, p);
    oEdge *e2 = addEdge(*B2, p, a), *e2t = addEdge(*T2, p, a);
    foam* F = keep(strip(e1, e1t, 1));

    F->composeFoam(strip(e2, e2t, -1), *B1, *B2);

    ASSERT_EQ(F->facets.size(), 1u);
    EXPECT_EQ(F->facets.front()->boundaries, nodeList<boundary>({{e1, e2}, {e1t, e2t}}));
    EXPECT_EQ(F->facets.front()->dots, 0);
    EXPECT_EQ(intValue(F->coefficient), -1);
    EXPECT_EQ(F->degree(), 4);
    EXPECT_TRUE(a->isGlued);
    EXPECT_TRUE(p->isGlued);
    EXPECT_TRUE(scratchRulesHold(*F));
    EXPECT_TRUE(foamCoversWebs(*F, borrowedWeb{B1, B2}, borrowedWeb{T1, T2}));
    EXPECT_TRUE(cyclesClose(*F, {B1, B2}));
}

// The strip a -> p beside the strip b -> a. The line over a lies before e1,
// so the cycle is turned to start at e1' and G's cycle goes in after it;
// the line over p then turns it once more, finds no partner in the rest of
// the cycle, and the cycle stays turned (an end of e1' was glued in this
// visit).
TEST_F(ComposeFoam, TurnAfterGlueAtOtherEndStays) {
    oPoint *a = pts.add(), *p = pts.add(), *b = pts.add();
    web *B1 = newWeb(), *T1 = newWeb(), *B2 = newWeb(), *T2 = newWeb();
    oEdge *e1 = addEdge(*B1, a, p), *e1t = addEdge(*T1, a, p);
    oEdge *e0 = addEdge(*B2, b, a), *e0t = addEdge(*T2, b, a);
    foam* F = keep(strip(e1, e1t, 1));

    F->composeFoam(strip(e0, e0t, 1), *B1, *B2);

    ASSERT_EQ(F->facets.size(), 1u);
    EXPECT_EQ(F->facets.front()->boundaries, nodeList<boundary>({{e1, e1t, e0t, e0}}));
    EXPECT_EQ(F->degree(), 2);
    EXPECT_TRUE(a->isGlued);
    EXPECT_FALSE(p->isGlued);
    EXPECT_TRUE(cyclesClose(*F, {B1, B2}));
}

// F is one facet with two cycles, the strips a -> p and r -> c; G the strip
// p -> r. The line over p merges G's facet into F's, the line over r then
// joins the two cycles of that facet: a handle.
TEST_F(ComposeFoam, LineJoiningTwoCyclesOfOneFacetMakesHandle) {
    oPoint *a = pts.add(), *p = pts.add(), *r = pts.add(), *c = pts.add();
    web *B1 = newWeb(), *T1 = newWeb(), *B2 = newWeb(), *T2 = newWeb();
    oEdge *e1 = addEdge(*B1, a, p), *e1t = addEdge(*T1, a, p);
    oEdge *e5 = addEdge(*B1, r, c), *e5t = addEdge(*T1, r, c);
    oEdge *e2 = addEdge(*B2, p, r), *e2t = addEdge(*T2, p, r);
    foam* F = keep(numberFoam(2));
    addFacet(*F, {{e1, e1t}, {e5, e5t}});
    const int dF = F->degree();

    F->composeFoam(strip(e2, e2t, 1), *B1, *B2);

    ASSERT_EQ(F->facets.size(), 1u);
    EXPECT_EQ(F->facets.front()->boundaries,
              nodeList<boundary>({{e1, e2, e5, e5t, e2t, e1t}}));
    EXPECT_EQ(F->facets.front()->dots, 2);
    EXPECT_EQ(intValue(F->coefficient), -6);
    EXPECT_EQ(F->degree(), dF + 0 + 4);
    EXPECT_TRUE(scratchRulesHold(*F));
    EXPECT_TRUE(cyclesClose(*F, {B1, B2}));
}

TEST_F(ComposeFoam, WithItselfThrows25BeforeAnyChange) {
    oPoint *a = pts.add(), *p = pts.add();
    web *B = newWeb(), *T = newWeb();
    oEdge *e = addEdge(*B, a, p), *et = addEdge(*T, a, p);
    foam* F = keep(strip(e, et, 7, 1));
    facet* f = F->facets.front();

    EXPECT_EQ(thrownBy([&] { F->composeFoam(F, *B, *B); }), errComposeFoamWithItself);

    EXPECT_EQ(std::vector<facet*>(F->facets.begin(), F->facets.end()), std::vector<facet*>{f});
    EXPECT_EQ(f->boundaries, nodeList<boundary>({{e, et}}));
    EXPECT_EQ(f->dots, 1);
    EXPECT_EQ(intValue(F->coefficient), 7);
    EXPECT_TRUE(scratchRulesHold(*B));
}

// G's cycle reaches its partner of the line over p only past a seam and no
// edge of the other level: the cycles are malformed. The foam stays whole
// enough to be freed.
TEST_F(ComposeFoam, PartnerAfterOnlySameSideThrows26) {
    oPoint *a = pts.add(), *p = pts.add(), *b = pts.add();
    web *B1 = newWeb(), *T1 = newWeb(), *B2 = newWeb(), *T2 = newWeb();
    oEdge *e1 = addEdge(*B1, a, p), *e1t = addEdge(*T1, a, p);
    oEdge *e2 = addEdge(*B2, p, b), *e2t = addEdge(*T2, p, b);
    foam* F = keep(strip(e1, e1t, 1));
    foam* G = numberFoam(1);
    iEdge* s = addSeam(*G, nullptr, nullptr);
    facet* g = addFacet(*G, {{s, e2, e2t}});
    s->facets[0] = s->facets[1] = s->facets[2] = g;

    EXPECT_EQ(thrownBy([&] { F->composeFoam(G, *B1, *B2); }), errComposeCycleOrder);

    EXPECT_EQ(F->facets.size(), 2u);
    EXPECT_TRUE(scratchRulesHold(*B1));
    EXPECT_TRUE(scratchRulesHold(*B2));
}

// Wrapping the 16-bit dot count breaks the degree: the check reports it.
TEST_F(ComposeFoam, DegreeMismatchThrows28000WithMessage) {
    oPoint *a = pts.add(), *p = pts.add(), *b = pts.add();
    web *B1 = newWeb(), *T1 = newWeb(), *B2 = newWeb(), *T2 = newWeb();
    oEdge *e1 = addEdge(*B1, a, p), *e1t = addEdge(*T1, a, p);
    oEdge *e2 = addEdge(*B2, p, b), *e2t = addEdge(*T2, p, b);
    foam* F = keep(strip(e1, e1t, 1, 65535));
    foam* G = strip(e2, e2t, 1, 1);

    int code = 0;
    std::string err;
    {
        StreamCapture cap(std::cerr);
        code = thrownBy([&] { F->composeFoam(G, *B1, *B2); });
        err = cap.str();
    }
    EXPECT_EQ(code, errComposeDegree);
    EXPECT_EQ(err, "Degree error while composing: degree should be 131074, but is 2\n");
    EXPECT_TRUE(scratchRulesHold(*F));
}

// ---------------------------------------------------------------- combinations

class ComposeLcFoams : public ComposeFoam {};

// Three terms a -> p, each composed with its own copy of f, in order; f (the
// strip p -> b and the strip c -> d) is left as it was.
TEST_F(ComposeLcFoams, EveryTermGetsItsOwnCopyAndFStaysIntact) {
    oPoint *a = pts.add(), *p = pts.add(), *b = pts.add(), *c = pts.add(), *d = pts.add();
    web *B1 = newWeb(), *T1 = newWeb(), *B2 = newWeb(), *T2 = newWeb();
    oEdge *e1 = addEdge(*B1, a, p), *e1t = addEdge(*T1, a, p);
    oEdge *e2 = addEdge(*B2, p, b), *e2t = addEdge(*T2, p, b);
    oEdge *e3 = addEdge(*B2, c, d), *e3t = addEdge(*T2, c, d);
    lcfoams L;
    for (int k = 1; k <= 3; ++k) L.foams.push_back(strip(e1, e1t, k, static_cast<uint16_t>(k - 1)));
    foam* f = keep(numberFoam(5));
    facet* f2 = addFacet(*f, {{e2, e2t}}, 1);
    facet* f3 = addFacet(*f, {{e3, e3t}});

    L.composeLcFoams(f, *B1, *B2, false);

    int k = 1;
    std::set<facet*> seen;
    for (foam* t : L.foams) {
        SCOPED_TRACE("term " + std::to_string(k));
        ASSERT_EQ(t->facets.size(), 2u);
        facet* joined = t->facets.front();
        facet* apart = t->facets.back();
        EXPECT_EQ(joined->boundaries, nodeList<boundary>({{e1, e2, e2t, e1t}}));
        EXPECT_EQ(joined->dots, k);
        EXPECT_EQ(apart->boundaries, nodeList<boundary>({{e3, e3t}}));
        EXPECT_TRUE(seen.insert(apart).second);
        EXPECT_NE(apart, f3);
        EXPECT_EQ(intValue(t->coefficient), 5 * k);
        ++k;
    }
    // The last copy of f went into the last term.
    EXPECT_EQ(f3->copyTag, L.foams.back()->facets.back());
    ASSERT_EQ(f->facets.size(), 2u);
    EXPECT_EQ(f->facets.front(), f2);
    EXPECT_EQ(f2->boundaries, nodeList<boundary>({{e2, e2t}}));
    EXPECT_EQ(f2->dots, 1);
    EXPECT_EQ(f3->boundaries, nodeList<boundary>({{e3, e3t}}));
    EXPECT_EQ(intValue(f->coefficient), 5);
    L.deleteContents();
}

// With del, f goes (also for the empty combination); the sanitizer build
// sees any leak or double free.
TEST_F(ComposeLcFoams, DeleteFreesF) {
    oPoint *a = pts.add(), *p = pts.add(), *b = pts.add();
    web *B1 = newWeb(), *T1 = newWeb(), *B2 = newWeb(), *T2 = newWeb();
    oEdge *e1 = addEdge(*B1, a, p), *e1t = addEdge(*T1, a, p);
    oEdge *e2 = addEdge(*B2, p, b), *e2t = addEdge(*T2, p, b);
    lcfoams L;
    L.foams.push_back(strip(e1, e1t, 1));
    L.composeLcFoams(strip(e2, e2t, 1), *B1, *B2, true);
    ASSERT_EQ(L.foams.size(), 1u);
    EXPECT_EQ(L.foams.front()->degree(), 2);
    L.deleteContents();

    lcfoams empty;
    empty.composeLcFoams(strip(e2, e2t, 1), *B1, *B2, true);
    EXPECT_TRUE(empty.foams.empty());
}

}  // namespace
