// Helpers of the web-simplification tests: snapshots of a web's wiring, the
// outputs of one removal with their cleanup and the checks of its results, a
// few webs, and the tensoring of a braid closure level by level.
#ifndef SORVEL_TESTS_ENGINE_WEBS_HELPERS_H
#define SORVEL_TESTS_ENGINE_WEBS_HELPERS_H

#include <gtest/gtest.h>

#include <array>
#include <cstdlib>
#include <string>
#include <vector>

#include "main.h"
#include "support.h"

namespace websTest {

using support::intValue;

// Everything about a web that a removal must leave as it was: both lists in
// order, every slot of every point, both ends of every edge.
struct Wiring {
    std::vector<iPoint*> points;
    std::vector<oEdge*> edges;
    std::vector<std::array<oEdge*, 3>> slots;
    std::vector<std::array<point*, 2>> ends;
    int16_t qShift;

    explicit Wiring(const web& w) : qShift(w.qShift) {
        for (iPoint* p : w.points) {
            points.push_back(p);
            slots.push_back({p->edges[0], p->edges[1], p->edges[2]});
        }
        for (oEdge* e : w.edges) {
            edges.push_back(e);
            ends.push_back({e->points[0], e->points[1]});
        }
    }
    bool operator==(const Wiring& o) const {
        return points == o.points && edges == o.edges && slots == o.slots && ends == o.ends &&
               qShift == o.qShift;
    }
};

// Owns a heap web and frees it completely.
struct OwnedWeb {
    web* w;
    OwnedWeb() : w(new web()) {}
    explicit OwnedWeb(web* x) : w(x) {}
    ~OwnedWeb() {
        if (w != nullptr) deleteWeb(w);
    }
    OwnedWeb(const OwnedWeb&) = delete;
    OwnedWeb& operator=(const OwnedWeb&) = delete;
    web* operator->() const { return w; }
    web& operator*() const { return *w; }
};

// The outputs of one removal. Starts with marker values, so that a failed
// search can be seen to have written nothing; frees whatever a successful one
// handed over.
inline web* marker() { return reinterpret_cast<web*>(static_cast<uintptr_t>(0x10)); }

struct Outputs {
    web* newWebs[3] = {marker(), marker(), marker()};
    std::vector<foam*> toOld = std::vector<foam*>(5, nullptr);
    std::vector<foam*> fromOld = std::vector<foam*>(1, nullptr);

    bool untouched() const {
        return newWebs[0] == marker() && newWebs[1] == marker() && newWebs[2] == marker() &&
               toOld.size() == 5 && fromOld.size() == 1 && fromOld[0] == nullptr;
    }
    ~Outputs() {
        for (web* w : newWebs)
            if (w != nullptr && w != marker()) deleteWeb(w);
        for (foam* f : toOld)
            if (f != nullptr) deleteFoam(f);
        for (foam* f : fromOld)
            if (f != nullptr) deleteFoam(f);
    }
};

enum Removal { Circle, Digon, Square };

inline bool runRemoval(Removal r, const web& w, Outputs& o) {
    switch (r) {
        case Circle:
            return w.find0Gon(o.newWebs, o.toOld, o.fromOld);
        case Digon:
            return w.find2Gon(o.newWebs, o.toOld, o.fromOld);
        case Square:
            return w.find4Gon(o.newWebs, o.toOld, o.fromOld);
    }
    return false;
}

// Index of x in a list, or -1.
template <class T>
int indexIn(const nodeList<T*>& l, const T* x) {
    int i = 0;
    for (const T* y : l) {
        if (y == x) return i;
        ++i;
    }
    return -1;
}

inline std::vector<edge*> cycleOf(const facet* f, unsigned c = 0) {
    auto it = f->boundaries.begin();
    std::advance(it, c);
    return std::vector<edge*>(it->begin(), it->end());
}

inline facet* nthFacet(const foam* f, unsigned i) {
    auto it = f->facets.begin();
    std::advance(it, i);
    return *it;
}

inline iEdge* nthSeam(const foam* f, unsigned i) {
    auto it = f->singulars.begin();
    std::advance(it, i);
    return *it;
}

// A transit point made by web simplification: entering edge in slot 0,
// leaving edge in slot 1, slot 2 null.
inline ::testing::AssertionResult enteringFirst(const iPoint* p) {
    if (p->edges[2] != nullptr) return ::testing::AssertionFailure() << "slot 2 is set";
    if (p->edges[0] == nullptr || p->edges[0]->points[1] != p)
        return ::testing::AssertionFailure() << "slot 0 does not enter";
    if (p->edges[1] == nullptr || p->edges[1]->points[0] != p)
        return ::testing::AssertionFailure() << "slot 1 does not leave";
    return ::testing::AssertionSuccess();
}

// Checks that hold after every successful removal with n new webs: sizes,
// the old web untouched, the cycle and scratch rules of every result.
inline void checkContract(const web& old, const Wiring& before, const Outputs& o, unsigned n) {
    EXPECT_TRUE(Wiring(old) == before) << "the old web changed";
    EXPECT_TRUE(support::scratchRulesHold(old));
    ASSERT_EQ(o.toOld.size(), n);
    ASSERT_EQ(o.fromOld.size(), n);
    if (n == 2) {
        EXPECT_EQ(o.newWebs[2], nullptr);
    }
    for (unsigned k = 0; k < n; ++k) {
        ASSERT_NE(o.newWebs[k], nullptr);
        ASSERT_NE(o.toOld[k], nullptr);
        ASSERT_NE(o.fromOld[k], nullptr);
        EXPECT_TRUE(support::webIsConsistent(*o.newWebs[k]));
        EXPECT_TRUE(support::scratchRulesHold(*o.newWebs[k]));
        EXPECT_TRUE(support::foamCoversWebs(*o.fromOld[k], old, *o.newWebs[k])) << "fromOld " << k;
        EXPECT_TRUE(support::foamCoversWebs(*o.toOld[k], *o.newWebs[k], old)) << "toOld " << k;
        EXPECT_TRUE(support::scratchRulesHold(*o.fromOld[k]));
        EXPECT_TRUE(support::scratchRulesHold(*o.toOld[k]));
        // The new webs share nothing with the old one but boundary points.
        for (const oEdge* e : o.newWebs[k]->edges) {
            EXPECT_EQ(indexIn(old.edges, e), -1);
            for (const point* p : e->points)
                if (p != nullptr && p->isInner) {
                    EXPECT_EQ(indexIn(old.points, static_cast<const iPoint*>(p)), -1);
                }
        }
    }
}

// Two removals of the same face (so that their foams share only the old web's
// edges), glued back and forth: toOld[k] of lower glued under fromOld[j] of
// upper and simplified is zero for j != k, and for j = k one undotted foam
// with coefficient 1 from the k-th new web to itself that is its identity.
inline void expectGluedBackAndForthIsIdentity(const Outputs& lower, const Outputs& upper,
                                              unsigned n) {
    for (unsigned k = 0; k < n; ++k) {
        for (unsigned j = 0; j < n; ++j) {
            SCOPED_TRACE("k = " + std::to_string(k) + ", j = " + std::to_string(j));
            foam* F = lower.toOld[k]->copy(false);
            F->glueFoam(upper.fromOld[j]->copy(false));
            lcfoams* L = new lcfoams(F);
            L->simplify();
            if (j != k) {
                EXPECT_TRUE(L->foams.empty());
            } else {
                EXPECT_EQ(L->foams.size(), 1u);
                if (L->foams.size() == 1) {
                    const foam* r = L->foams.front();
                    EXPECT_EQ(intValue(r->coefficient), 1);
                    for (const facet* x : r->facets) EXPECT_EQ(x->dots, 0);
                    EXPECT_TRUE(L->dualEqualsInverse(*lower.newWebs[k]));
                    EXPECT_TRUE(support::foamCoversWebs(*r, *lower.newWebs[k], *upper.newWebs[k]));
                }
            }
            L->kill();
        }
    }
}

// The theta web: a source q with three strands to a sink p, strand k through
// transits[k] transit points. Edges in strand order; points: the transit
// points, then q, then p. The sink lists the strands in the opposite sense.
inline web* theta(unsigned t0 = 0, unsigned t1 = 0, unsigned t2 = 0) {
    web* w = new web();
    std::vector<oEdge*> s0 = support::addStrand(*w, nullptr, nullptr, t0);
    std::vector<oEdge*> s1 = support::addStrand(*w, nullptr, nullptr, t1);
    std::vector<oEdge*> s2 = support::addStrand(*w, nullptr, nullptr, t2);
    support::addVertex(*w, false, s0.front(), s1.front(), s2.front());
    support::addVertex(*w, true, s0.back(), s2.back(), s1.back());
    return w;
}

// The vertex web of a positive crossing with points a, b, c, d, from the
// crossing data (the arc web and the saddle foam are freed).
inline web* crossingVertexWeb(oPoint* a, oPoint* b, oPoint* c, oPoint* d) {
    web* arc = nullptr;
    web* vertex = nullptr;
    foam* saddle = nullptr;
    getPosTensorStuff(&arc, &vertex, &saddle, a, b, c, d);
    deleteWeb(arc);
    deleteFoam(saddle);
    return vertex;
}

// A square in the plane: two crossing vertex webs joined at two shared
// boundary points. The first crossing is (a, b, c, d), the second (e, f, d, c).
inline web* twoCrossingSquare(support::BoundaryPoints& pts) {
    web* w = crossingVertexWeb(pts[0], pts[1], pts[2], pts[3]);
    w->composeWeb(crossingVertexWeb(pts[4], pts[5], pts[3], pts[2]));
    return w;
}

// Tensors cc with the closure of a braid (generators +i / -i for sigma_i and
// its inverse, on n strands), level by level: at(t, j) is the point of strand
// j at level t. Each untouched strand and then the crossing of a level is
// tensored in turn, and after each the step runs.
template <class At, class Step>
void tensorBraidClosure(chainComplex& cc, const std::vector<int>& gens, unsigned n, At at,
                        Step step) {
    for (unsigned t = 0; t < gens.size(); ++t) {
        unsigned i = static_cast<unsigned>(std::abs(gens[t])) - 1;
        for (unsigned j = 0; j < n; ++j) {
            if (j == i || j == i + 1) continue;
            cc.tensorLine(at(t, j), at(t + 1, j));
            step();
        }
        // Counterclockwise: lower left, lower right, upper right, upper left.
        if (gens[t] > 0)
            cc.tensorPosCros(at(t, i + 1), at(t + 1, i + 1), at(t + 1, i), at(t, i));
        else
            cc.tensorNegCros(at(t, i), at(t, i + 1), at(t + 1, i + 1), at(t + 1, i));
        step();
    }
}

}  // namespace websTest

#endif
