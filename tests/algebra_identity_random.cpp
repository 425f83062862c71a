// Randomized checks of web composition, web copy with its identity foam,
// vertex goals and gluing, on webs made by composing small pieces (the
// vertex web of a crossing, two arcs, strands with transit points) at shared
// boundary points. Each trial prints its seed on failure.

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <set>

#include "support.h"

namespace {

// Boundary points with the ends already used at each: at most one edge
// starts at a point and at most one ends there, as in a link diagram.
class PointPool {
public:
    explicit PointPool(std::mt19937& rng) : rng_(rng) {}

    // A point at which no edge starts yet (ending: at which none ends yet),
    // different from those in `taken`; an open end is reused when possible.
    oPoint* pick(bool starting, std::vector<oPoint*>& taken) {
        std::vector<oPoint*> open;
        for (oPoint* p : oPoint::oPointIdx) {
            bool used = starting ? starts_.count(p) : ends_.count(p);
            if (!used && std::find(taken.begin(), taken.end(), p) == taken.end()) open.push_back(p);
        }
        oPoint* p;
        if (!open.empty() && rng_() % 4 != 0)
            p = open[rng_() % open.size()];
        else
            p = support::registerPoint();
        (starting ? starts_ : ends_).insert(p);
        taken.push_back(p);
        return p;
    }
    bool bothEndsUsed(oPoint* p) const { return starts_.count(p) && ends_.count(p); }

private:
    std::mt19937& rng_;
    std::set<oPoint*> starts_, ends_;
};

// One piece: the vertex web of a crossing on a, b, c, d (a and d in, b and c
// out), its two arcs, or a strand through up to two transit points.
web* makePiece(std::mt19937& rng, PointPool& pool) {
    web* w = new web();
    std::vector<oPoint*> taken;
    switch (rng() % 3) {
        case 0: {
            oPoint* a = pool.pick(true, taken);
            oPoint* b = pool.pick(false, taken);
            oPoint* c = pool.pick(false, taken);
            oPoint* d = pool.pick(true, taken);
            oEdge* mid = support::addEdge(*w, nullptr, nullptr);
            oEdge* fromA = support::addEdge(*w, a, nullptr);
            oEdge* fromD = support::addEdge(*w, d, nullptr);
            oEdge* toB = support::addEdge(*w, nullptr, b);
            oEdge* toC = support::addEdge(*w, nullptr, c);
            support::addVertex(*w, true, fromA, fromD, mid);
            support::addVertex(*w, false, toB, toC, mid);
            break;
        }
        case 1: {
            oPoint* a = pool.pick(true, taken);
            oPoint* b = pool.pick(false, taken);
            oPoint* c = pool.pick(false, taken);
            oPoint* d = pool.pick(true, taken);
            support::addEdge(*w, a, b);
            support::addEdge(*w, d, c);
            break;
        }
        default: {
            oPoint* a = pool.pick(true, taken);
            oPoint* b = pool.pick(false, taken);
            support::addStrand(*w, a, b, rng() % 3, rng() % 2 == 0);
            break;
        }
    }
    // The order of a web's lists is free; shuffle it.
    std::vector<oEdge*> es(w->edges.begin(), w->edges.end());
    std::shuffle(es.begin(), es.end(), rng);
    w->edges.assign(es.begin(), es.end());
    return w;
}

bool isStrandStart(const oEdge* e) {
    const point* p = e->points[0];
    return p != nullptr && (!p->isInner || !static_cast<const iPoint*>(p)->isTransit());
}

// Naive count of the identity foam's facets: one strip per strand (an edge
// starting at a boundary point or a vertex), one annulus per circle edge and
// one per closed loop of transit points.
unsigned naiveFacetCount(web& w) {
    std::set<oEdge*> seen;
    unsigned n = 0;
    for (oEdge* e : w.edges) {
        if (e->isCircle()) {
            ++n;
            seen.insert(e);
        } else if (isStrandStart(e)) {
            ++n;
            for (oEdge* c = e;; c = c->pointAsI(1)->otherEdge(*c)) {
                seen.insert(c);
                if (!c->points[1]->isInner || !c->pointAsI(1)->isTransit()) break;
            }
        }
    }
    for (oEdge* e : w.edges) {
        if (seen.count(e)) continue;
        ++n;
        for (oEdge* c = e; !seen.count(c); c = c->pointAsI(1)->otherEdge(*c)) seen.insert(c);
    }
    return n;
}

bool facetHolds(const facet* f, const edge* x) {
    for (const boundary& c : f->boundaries)
        if (std::find(c.begin(), c.end(), x) != c.end()) return true;
    return false;
}

void oneTrial(unsigned seed) {
    std::mt19937 rng(seed);
    support::BoundaryPoints registry;
    PointPool pool(rng);

    // Compose the pieces, remembering which transit points composition made.
    web* w = makePiece(rng, pool);
    std::set<iPoint*> before(w->points.begin(), w->points.end());
    unsigned pieces = 1 + rng() % 7;
    int16_t shift = 0;
    for (unsigned k = 1; k < pieces; ++k) {
        web* piece = makePiece(rng, pool);
        piece->qShift = static_cast<int16_t>(static_cast<int>(rng() % 7) - 3);
        shift = static_cast<int16_t>(shift + piece->qShift);
        before.insert(piece->points.begin(), piece->points.end());
        w->composeWeb(piece);
    }
    EXPECT_EQ(w->qShift, shift);
    for (unsigned k = rng() % 2; k > 0; --k) support::addCircle(*w);
    ASSERT_TRUE(support::webIsConsistent(*w));
    for (iPoint* t : w->points)
        if (!before.count(t)) {
            EXPECT_TRUE(t->isTransit());
            EXPECT_EQ(t->edges[0]->points[0], t) << "slot 0 must hold the leaving edge";
            EXPECT_EQ(t->edges[1]->points[1], t);
        }
    // A point with both ends in the web is no longer referred to.
    for (oEdge* e : w->edges)
        for (point* p : e->points)
            if (p != nullptr && !p->isInner) {
                EXPECT_FALSE(pool.bothEndsUsed(p->asOPoint()));
            }

    // The identity foam.
    foam* id = new foam();
    web* top = w->copy(id);
    EXPECT_EQ(id->degree(), 0);
    EXPECT_TRUE(support::ratioIs(id->coefficient, 1));
    {
        lcfoams l(id);
        EXPECT_TRUE(l.dualEqualsInverse(*w));
    }
    EXPECT_TRUE(support::webIsConsistent(*top));
    EXPECT_TRUE(support::foamCoversWebs(*id, *w, *top));
    EXPECT_EQ(id->facets.size(), naiveFacetCount(*w));
    unsigned vertices = 0;
    for (iPoint* p : w->points) {
        if (p->isTransit()) {
            EXPECT_EQ(p->idSingular, nullptr);
            continue;
        }
        ++vertices;
        for (int k = 0; k < 3; ++k) EXPECT_EQ(p->idSingular->facets[k], p->edges[k]->idFacet);
    }
    EXPECT_EQ(id->singulars.size(), vertices);
    for (oEdge* e : w->edges) EXPECT_TRUE(facetHolds(e->idFacet, e));
    for (const facet* f : id->facets) EXPECT_EQ(f->dots, 0);

    // The goals of every vertex point back at it along the reversed path.
    for (iPoint* v : w->points) {
        if (v->isTransit()) continue;
        iPoint* goals[3];
        std::vector<oEdge*> paths[3];
        v->findGoals(goals, paths);
        for (int i = 0; i < 3; ++i) {
            if (goals[i] == nullptr) continue;
            ASSERT_FALSE(paths[i].empty());
            EXPECT_FALSE(goals[i]->isTransit());
            int k = 0;
            while (k < 3 && goals[i]->edges[k] != paths[i].back()) ++k;
            ASSERT_LT(k, 3);
            iPoint* back[3];
            std::vector<oEdge*> backPaths[3];
            goals[i]->findGoals(back, backPaths);
            EXPECT_EQ(back[k], v);
            std::vector<oEdge*> reversed(paths[i].rbegin(), paths[i].rend());
            EXPECT_EQ(backPaths[k], reversed);
        }
    }

    // Turning it over twice restores it; dualize differs from copy(true)
    // exactly in seam facet slots 0 and 1.
    foam* turned = id->copy(true);
    foam* twice = turned->copy(true);
    EXPECT_TRUE(support::foamsMatch(*id, *twice));
    foam* dualized = id->copy(false)->dualize();
    for (iEdge* s : turned->singulars) std::swap(s->facets[0], s->facets[1]);
    EXPECT_TRUE(support::foamsMatch(*turned, *dualized));

    // The identity glued onto the copy's identity is the identity.
    foam* second = new foam();
    web* top2 = top->copy(second);
    foam* direct = new foam();
    web* top3 = w->copy(direct);
    foam* glued = id->copy(false);
    glued->glueFoam(second);
    support::WebObjectMap m;
    m.addWebs(*top2, *top3);
    EXPECT_TRUE(support::foamsMatch(*glued, *direct, &m, true));
    {
        lcfoams l(glued);
        EXPECT_TRUE(l.dualEqualsInverse(*w));
    }

    // Every scratch rule holds after all of it.
    for (web* x : {w, top, top2, top3}) EXPECT_TRUE(support::scratchRulesHold(*x));
    for (foam* f : {id, turned, twice, dualized, glued, direct})
        EXPECT_TRUE(support::scratchRulesHold(*f));

    for (foam* f : {id, turned, twice, dualized, glued, direct}) deleteFoam(f);
    for (web* x : {top3, top2, top, w}) deleteWeb(x);
}

TEST(GeometryIdentityRandom, ComposedWebsHaveSoundIdentityFoams) {
    for (unsigned seed = 1; seed <= 400; ++seed) {
        SCOPED_TRACE(::testing::Message() << "seed " << seed);
        oneTrial(seed);
        if (::testing::Test::HasFailure()) break;
    }
}

}  // namespace
