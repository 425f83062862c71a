// Helpers of the relation, isomorphism and elimination tests: the theta foam,
// and an arena that owns hand-made points and edges.
#ifndef SORVEL_TESTS_ALGEBRA_RELATIONS_HELPERS_H
#define SORVEL_TESTS_ALGEBRA_RELATIONS_HELPERS_H

#include <string>
#include <vector>

#include "main.h"
#include "support.h"

namespace relations_test {

using support::addFacet;
using support::addSeam;
using support::intValue;
using support::numberFoam;
using support::ratioText;

// Three discs bounded by one singular circle, with dots a, b, c on the discs
// in the circle's facet slots 0, 1 and 2.
inline void addTheta(foam* f, uint16_t a, uint16_t b, uint16_t c) {
    iEdge* s = addSeam(*f, nullptr, nullptr);
    s->facets[0] = addFacet(*f, {{s}}, a);
    s->facets[1] = addFacet(*f, {{s}}, b);
    s->facets[2] = addFacet(*f, {{s}}, c);
}

// Owner of hand-made points and edges that cycles refer to. A web built over
// them only borrows them (freed with its destructor alone).
class Arena {
public:
    ~Arena() {
        for (oEdge* e : edges_) delete e;
        for (iPoint* p : inner_) delete p;
        for (oPoint* p : outer_) delete p;
    }

    oPoint* boundaryPoint() {
        outer_.push_back(new oPoint(false));
        return outer_.back();
    }

    // A trivalent vertex: all three slots set (to a dummy edge).
    iPoint* vertex() {
        iPoint* p = new iPoint();
        p->edges[0] = p->edges[1] = p->edges[2] = dummy();
        inner_.push_back(p);
        return p;
    }

    // A transit point with the given edges in slots 0 and 1 (set later).
    iPoint* transit() {
        iPoint* p = new iPoint();
        p->edges[0] = p->edges[1] = dummy();
        inner_.push_back(p);
        return p;
    }

    oEdge* edge(point* from, point* to) {
        oEdge* e = new oEdge();
        e->points[0] = from;
        e->points[1] = to;
        edges_.push_back(e);
        return e;
    }

private:
    oEdge* dummy() {
        if (dummy_ == nullptr) dummy_ = edge(nullptr, nullptr);
        return dummy_;
    }

    std::vector<oPoint*> outer_;
    std::vector<iPoint*> inner_;
    std::vector<oEdge*> edges_;
    oEdge* dummy_ = nullptr;
};

}  // namespace relations_test

#endif
