// The isomorphism test of foam combinations, and Gaussian elimination.

#include "main.h"

// ---------------------------------------------------------------- isomorphism test

// Whether this facet looks like a facet of an identity foam: no dots, a strip
// or an annulus that reaches both webs. The bottom web is told apart by the
// isBelow marks as they stand.
bool facet::mayBePartOfIdentity() const {
    // 1. No dots.
    if (dots != 0) return false;
    // 2. One or two cycles.
    if (boundaries.empty() || boundaries.size() > 2) return false;
    // 3. Count seam occurrences and boundary ends; note which webs are reached.
    int seams = 0, boundaryEnds = 0;
    bool reachesBottom = false, reachesTop = false;
    for (const boundary& c : boundaries) {
        for (const edge* x : c) {
            if (x->isInner) {
                ++seams;
                continue;
            }
            const oEdge* e = static_cast<const oEdge*>(x);
            if (e->isBelow)
                reachesBottom = true;
            else
                reachesTop = true;
            if (e->points[0] == nullptr) continue;
            for (int i = 0; i < 2; ++i)
                if (e->points[i] != nullptr && !e->points[i]->isInner) ++boundaryEnds;
        }
    }
    // 4. Both webs must be reached.
    if (!reachesBottom || !reachesTop) return false;
    // 5. A strip: between two vertices, a vertex and the boundary, or two
    //    boundary points.
    if (boundaries.size() == 1) return seams + boundaryEnds / 2 == 2;
    // 6. An annulus between a closed loop and its counterpart.
    return seams == 0 && boundaryEnds == 0;
}

bool foam::dualEqualsInverse() const {
    if (!coefficient.isInvertible()) return false;
    for (const facet* f : facets)
        if (!f->mayBePartOfIdentity()) return false;
    return true;
}

bool lcfoams::dualEqualsInverse(web& w) const {
    // 1. Mark the bottom web.
    w.setEdgesToBelow();
    // 2. One term, invertible, every facet identity-like.
    bool answer = foams.size() == 1 && foams.front()->dualEqualsInverse();
    // 3. Unmark, whatever the answer.
    w.setEdgesToAbove();
    return answer;
}
