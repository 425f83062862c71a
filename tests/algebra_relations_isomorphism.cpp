// The isomorphism test: which single foams may be inverted by turning them
// upside down.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "algebra_relations_helpers.h"
#include "main.h"

using namespace relations_test;

namespace {

// Every test builds small foams over one shared set of points and edges, then asks whether the
// combination passes as invertible by its dual. The web edges come in bottom and top versions with
// matching ends, so a case picks a side simply by which pointer it puts in a cycle.
class AlgebraIsomorphism : public ::testing::Test {
protected:
    void SetUp() override {
        v = a.vertex();
        w = a.vertex();
        p = a.boundaryPoint();
        q = a.boundaryPoint();
        // Bottom web edges (b...) and top web edges (t...).
        bVV = below(v, w);
        bVP = below(v, p);
        bPP = below(p, q);
        // Runs opposite to bPP, so the two close a cycle p to q to p lying wholly below, as the
        // cap case needs.
        bPP2 = below(q, p);
        bNP = below(nullptr, p);
        bCircle = below(nullptr, nullptr);
        tVV = a.edge(v, w);
        tVP = a.edge(v, p);
        tPP = a.edge(p, q);
        tPP2 = a.edge(q, p);
        tCircle = a.edge(nullptr, nullptr);
        iPoint* t1 = a.transit();
        iPoint* t2 = a.transit();
        bLoop = below(t1, t2);
        tLoop = a.edge(t1, t2);
    }

    void TearDown() override { bottom.edges.clear(); }  // the arena owns them

    // Being listed in the bottom web is all that tells a lower edge from an upper one; top edges
    // come straight from the arena and stay unlisted.
    oEdge* below(point* from, point* to) {
        oEdge* e = a.edge(from, to);
        bottom.edges.push_back(e);
        return e;
    }

    // The edges are reused from case to case, so a mark surviving one call could change the next
    // answer; hence the check after each call, whatever it returned.
    bool test(const lcfoams& L) {
        bool answer = L.dualEqualsInverse(bottom);
        for (const oEdge* e : bottom.edges) EXPECT_FALSE(e->isBelow) << "marks left behind";
        return answer;
    }

    Arena a;
    web bottom;
    iPoint *v, *w;
    oPoint *p, *q;
    oEdge *bVV, *bVP, *bPP, *bPP2, *bNP, *bCircle, *bLoop;
    oEdge *tVV, *tVP, *tPP, *tPP2, *tCircle, *tLoop;
    // Cycles refer to these seams by address only; the tests never put them in a foam's list of
    // singulars.
    iEdge s1, s2, s3;
};

// For undotted single cycles with edges on both sides, the expected answers fit seams plus half
// the boundary ends, rounded down, being 2. One seam with three ends gives 1 + 1 and passes; four
// ends give 1 + 2 and fail. With bNP only the end of tVP counts, giving 1 + 0.
TEST_F(AlgebraIsomorphism, FacetShapes) {
    struct Case {
        std::string name;
        uint16_t dots;
        std::vector<boundary> cycles;
        bool identityLike;
    } cases[] = {
        {"strip between vertices", 0, {{&s1, bVV, &s2, tVV}}, true},
        {"strip from a vertex to the boundary", 0, {{&s1, bVP, tVP}}, true},
        {"strip between boundary points", 0, {{bPP, tPP}}, true},
        {"annulus of circle edges", 0, {{bCircle}, {tCircle}}, true},
        {"annulus of transit loops", 0, {{bLoop}, {tLoop}}, true},
        {"one seam, three boundary ends", 0, {{&s1, bPP, tVP}}, true},
        {"dotted strip", 1, {{bPP, tPP}}, false},
        {"cap", 0, {{bPP, bPP2}}, false},
        {"cup", 0, {{tPP, tPP2}}, false},
        {"three seams", 0, {{&s1, bVV, &s2, tVV, &s3}}, false},
        {"one seam, four boundary ends", 0, {{&s1, bPP, tPP}}, false},
        {"edge without a start counts no end", 0, {{&s1, bNP, tVP}}, false},
        {"annulus with a seam", 0, {{bCircle, &s1}, {tCircle}}, false},
        {"annulus with boundary ends", 0, {{bPP}, {tPP}}, false},
        {"three cycles", 0, {{bCircle}, {tCircle}, {bLoop, tLoop}}, false},
        {"sphere", 0, {}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        foam* f = numberFoam(1);
        facet* g = addFacet(*f, {}, c.dots);
        for (const boundary& b : c.cycles) g->boundaries.push_back(b);
        lcfoams L(f);
        EXPECT_EQ(test(L), c.identityLike);
        L.deleteContents();
    }
}

// The first facet that fails decides; every facet must pass.
TEST_F(AlgebraIsomorphism, EveryFacetMustPass) {
    // The good strip comes first, so an answer taken from the first facet alone would wrongly be
    // true.
    foam* f = numberFoam(1);
    addFacet(*f, {{bPP, tPP}});
    addFacet(*f, {{tPP2, tVP}});  // a cup
    lcfoams L(f);
    EXPECT_FALSE(test(L));
    L.deleteContents();
}

// A combination without terms is refused, while a single term without facets is accepted.
TEST_F(AlgebraIsomorphism, CombinationShapes) {
    lcfoams empty;
    EXPECT_FALSE(test(empty));
    lcfoams numberOne(numberFoam(1));
    EXPECT_TRUE(test(numberOne)) << "the identity of the empty web";
    lcfoams twoEqual;
    for (int k = 0; k < 2; ++k) {
        foam* f = numberFoam(1);
        addFacet(*f, {{bPP, tPP}});
        twoEqual.foams.push_back(f);
    }
    EXPECT_FALSE(test(twoEqual)) << "merging equal terms is the job of simplify";
    numberOne.deleteContents();
    twoEqual.deleteContents();
}

// Coefficient 2 is invertible over the rationals only; -1 in both modes.
TEST_F(AlgebraIsomorphism, InvertibleCoefficients) {
    for (bool rational : {false, true}) {
        // The mode is static and outlives the test, so it is put back to false after the loops;
        // the EXPECT checks don't return early, so a failed one still reaches that reset.
        ratio::useRationals = rational;
        for (int c : {2, -1, 0}) {
            SCOPED_TRACE(testing::Message() << "rational " << rational << ", coefficient " << c);
            foam* f = numberFoam(c);
            addFacet(*f, {{bPP, tPP}});
            lcfoams L(f);
            EXPECT_EQ(test(L), c == -1 || (c == 2 && rational));
            L.deleteContents();
        }
    }
    ratio::useRationals = false;
}

}  // namespace
