// Shape check of the cycles of a foam, for the tests of horizontal
// composition.
#ifndef SORVEL_TESTS_ALGEBRA_COMPOSE_CHECKS_H
#define SORVEL_TESTS_ALGEBRA_COMPOSE_CHECKS_H

#include <gtest/gtest.h>

#include <initializer_list>
#include <iterator>
#include <set>

#include "main.h"

namespace composeChecks {

// Every cycle is a closed walk: each element leaves where the next one
// enters (bottom edges along their orientation, top edges against it, seams
// from points[0] to points[1]). Two neighbouring web edges of different levels
// meet at a vertical line, which must stand over a boundary point not glued.
inline ::testing::AssertionResult cyclesClose(const foam& f,
                                              std::initializer_list<const web*> bottoms) {
    std::set<const edge*> below;
    for (const web* w : bottoms) below.insert(w->edges.begin(), w->edges.end());
    auto entry = [&below](const edge* x) -> const point* {
        if (x->isInner) return static_cast<const iEdge*>(x)->points[0];
        const oEdge* e = static_cast<const oEdge*>(x);
        return e->points[below.count(e) ? 0 : 1];
    };
    auto exit = [&below](const edge* x) -> const point* {
        if (x->isInner) return static_cast<const iEdge*>(x)->points[1];
        const oEdge* e = static_cast<const oEdge*>(x);
        return e->points[below.count(e) ? 1 : 0];
    };
    unsigned i = 0;
    for (const facet* g : f.facets) {
        for (const boundary& c : g->boundaries) {
            for (auto n = c.begin(); n != c.end(); ++n) {
                auto m = std::next(n) == c.end() ? c.begin() : std::next(n);
                const point* p = exit(*n);
                if (p != entry(*m))
                    return ::testing::AssertionFailure() << "facet " << i << ": a cycle breaks";
                if ((*n)->isInner || (*m)->isInner || below.count(*n) == below.count(*m)) continue;
                if (p == nullptr || p->isInner)
                    return ::testing::AssertionFailure()
                           << "facet " << i << ": the webs meet at an inner point";
                if (static_cast<const oPoint*>(p)->isGlued)
                    return ::testing::AssertionFailure()
                           << "facet " << i << ": a line over a glued point is left";
            }
        }
        ++i;
    }
    return ::testing::AssertionSuccess();
}

}  // namespace composeChecks

#endif
