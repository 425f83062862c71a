// q-degree, turning upside down and deep copies of foams.

#include <gtest/gtest.h>

#include "support.h"

namespace {

using support::addFacet;
using support::addSeam;

// ---------------------------------------------------------------- q-degree

struct DegreeCase {
    const char* name;
    int expected;
};

// A loop of two edges through transit points and a strand a -> b, shared
// by the hand-made foams of the degree table.
class GeometryDegree : public ::testing::Test {
protected:
    support::BoundaryPoints pts{2};
    web w;
    std::vector<oEdge*> loop, strand;

    void SetUp() override {
        loop = support::addLoop(w, 2);
        strand = support::addStrand(w, pts[0], pts[1], 0);
    }
    void TearDown() override { w.deleteContents(); }
};

TEST_F(GeometryDegree, NumbersSpheresAnnuliStrips) {
    struct Case {
        const char* name;
        std::vector<std::vector<boundary>> facets;
        std::vector<uint16_t> dots;
        int expected;
    };
    oEdge* l0 = loop[0];
    oEdge* l1 = loop[1];
    oEdge* s = strand[0];
    const std::vector<Case> cases = {
        {"number", {}, {}, 0},
        {"sphere", {{}}, {0}, -4},
        {"sphere with two dots", {{}}, {2}, 0},
        {"annulus over transit edges", {{{l0, l1}, {l1, l0}}}, {0}, 0},
        {"annulus with a dot", {{{l0, l1}, {l1, l0}}}, {1}, 2},
        {"disk over a loop", {{{l0, l1}}}, {0}, -2},
        {"strip between boundary points", {{{s, s}}}, {0}, 0},
        {"two spheres and a strip", {{}, {}, {{s, s}}}, {1, 0, 0}, -6},
    };
    for (const Case& c : cases) {
        foam f;
        for (size_t k = 0; k < c.facets.size(); ++k) addFacet(f, c.facets[k], c.dots[k]);
        EXPECT_EQ(f.degree(), c.expected) << c.name;
        foam* g = f.copy(false);
        EXPECT_EQ(g->degree(), c.expected) << c.name << " (copy)";
        deleteFoam(g);
        f.deleteContents();
    }
}

TEST_F(GeometryDegree, CircleEdgeAndSeamsCountNothing) {
    oEdge* circle = support::addCircle(w);
    foam f;
    iEdge* seam = addSeam(f, nullptr, nullptr);
    facet* a = addFacet(f, {{circle}, {circle}});
    seam->facets[0] = seam->facets[1] = seam->facets[2] = a;
    a->boundaries.front().push_back(seam);
    EXPECT_EQ(f.degree(), 0);
    f.deleteContents();
}

// ---------------------------------------------------------------- copies

// The identity foam of a web with a sink and a source joined by an edge
// (the vertex web of a crossing), with its seam facets put out of order so
// that every slot exchange shows.
class GeometryCopy : public ::testing::Test {
protected:
    support::BoundaryPoints pts{4};
    web* w = nullptr;
    web* top = nullptr;
    foam* id = nullptr;

    void SetUp() override {
        w = new web();
        oEdge* mid = support::addEdge(*w, nullptr, nullptr);
        oEdge* fromA = support::addEdge(*w, pts[0], nullptr);
        oEdge* fromD = support::addEdge(*w, pts[3], nullptr);
        support::addVertex(*w, true, fromA, fromD, mid);
        oEdge* toB = support::addEdge(*w, nullptr, pts[1]);
        oEdge* toC = support::addEdge(*w, nullptr, pts[2]);
        support::addVertex(*w, false, toB, toC, mid);
        id = new foam();
        top = w->copy(id);
        id->coefficient = ratio(-7);
        for (iEdge* s : id->singulars) std::swap(s->facets[1], s->facets[2]);
        id->facets.front()->dots = 1;
    }
    void TearDown() override {
        deleteFoam(id);
        deleteWeb(top);
        deleteWeb(w);
    }
};

TEST_F(GeometryCopy, PlainCopyIsEqualAndTagsPointAtCopies) {
    foam* c = id->copy(false);
    EXPECT_TRUE(support::foamsMatch(*id, *c));
    EXPECT_EQ(c->degree(), id->degree());
    auto cs = c->singulars.begin();
    for (iEdge* s : id->singulars) {
        EXPECT_EQ(s->copyTag, *cs);
        EXPECT_EQ((*cs)->copyTag, nullptr);
        EXPECT_EQ((*cs)->heir, nullptr);
        ++cs;
    }
    auto cf = c->facets.begin();
    for (facet* f : id->facets) {
        EXPECT_EQ(f->copyTag, *cf);
        EXPECT_EQ((*cf)->copyTag, nullptr);
        ++cf;
    }
    EXPECT_TRUE(support::scratchRulesHold(*c));
    EXPECT_TRUE(support::scratchRulesHold(*w));
    deleteFoam(c);
}

TEST_F(GeometryCopy, CopyTrueTwiceRestoresTheFoam) {
    foam* once = id->copy(true);
    foam* twice = once->copy(true);
    EXPECT_TRUE(support::foamsMatch(*id, *twice));
    // Once turned, the seam ends are exchanged and the seam facets are not.
    auto t = once->singulars.begin();
    for (iEdge* s : id->singulars) {
        EXPECT_EQ((*t)->points[0], s->points[1]);
        EXPECT_EQ((*t)->points[1], s->points[0]);
        for (int k = 0; k < 3; ++k) EXPECT_EQ((*t)->facets[k], s->facets[k]->copyTag);
        ++t;
    }
    deleteFoam(once);
    deleteFoam(twice);
}

TEST_F(GeometryCopy, DualizeDiffersFromCopyTrueInSeamSlotsZeroAndOne) {
    foam* turned = id->copy(true);
    foam* dualized = id->copy(false);
    EXPECT_EQ(dualized->dualize(), dualized);
    // Exchanging slots 0 and 1 of the turned copy gives the dualized foam.
    for (iEdge* s : turned->singulars) std::swap(s->facets[0], s->facets[1]);
    EXPECT_TRUE(support::foamsMatch(*turned, *dualized));
    // And they really differed before (every seam has three distinct facets).
    for (iEdge* s : turned->singulars) EXPECT_NE(s->facets[0], s->facets[1]);
    // Dualizing twice restores.
    dualized->dualize();
    EXPECT_TRUE(support::foamsMatch(*id, *dualized));
    deleteFoam(turned);
    deleteFoam(dualized);
}

TEST_F(GeometryCopy, DegreeMismatchThrows30AndFreesTheCopy) {
    // A web edge carrying a copy tag has its cycle element redirected to the
    // tagged edge. Redirected to an edge that starts at a transit point, the
    // copy loses one from its degree; to one that starts at a boundary point
    // like the vertex edge it replaces, the degree stays.
    web loopWeb;
    std::vector<oEdge*> loop = support::addLoop(loopWeb, 1);
    oEdge* e = w->edges.back();  // the edge to c, starting at the source
    ASSERT_EQ(id->facets.back()->boundaries.front().back(), e);
    e->copyTag = loop[0];
    for (bool dual : {false, true}) {
        support::StreamCapture cap(std::cerr);
        EXPECT_EQ(support::thrownBy([&] { id->copy(dual); }), errCopyDegree);
        EXPECT_EQ(cap.str(), "degree error while copying foam.\n");
    }
    oEdge* fromBoundary = support::addEdge(loopWeb, pts[1], nullptr);
    e->copyTag = fromBoundary;
    for (bool dual : {false, true}) {
        foam* c = id->copy(dual);
        const boundary& cycle = c->facets.back()->boundaries.front();
        EXPECT_EQ(dual ? cycle.front() : cycle.back(), fromBoundary);
        EXPECT_EQ(c->degree(), id->degree());
        deleteFoam(c);
    }
    e->copyTag = nullptr;
    loopWeb.deleteContents();
}

TEST(GeometryLcCopy, ClearsDoGlueSSKeepsOrderAndEmptyStaysEmpty) {
    lcfoams* l = new lcfoams();
    for (int c : {2, -3, 5}) {
        foam* f = new foam();
        f->coefficient = ratio(c);
        l->foams.push_back(f);
    }
    l->doGlueSS = true;
    for (bool dual : {false, true}) {
        lcfoams* c = l->copy(dual);
        EXPECT_FALSE(c->doGlueSS);
        ASSERT_EQ(c->foams.size(), 3u);
        auto it = c->foams.begin();
        for (int v : {2, -3, 5}) EXPECT_TRUE(support::ratioIs((*it++)->coefficient, v));
        c->kill();
    }
    EXPECT_TRUE(l->doGlueSS);
    l->kill();

    lcfoams* empty = new lcfoams();
    empty->doGlueSS = true;
    lcfoams* c = empty->copy(false);
    EXPECT_TRUE(c->foams.empty());
    EXPECT_FALSE(c->doGlueSS);
    c->kill();
    empty->kill();
}

}  // namespace
