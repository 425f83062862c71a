// Copying, turning upside down and grading foams; copying and composing webs;
// horizontal composition and vertical gluing of foams; composing the complex
// with new webs.

#include <cstdint>
#include <iostream>
#include <vector>

#include "main.h"

// ---------------------------------------------------------------- q-degree

int foam::degree() const {
    int d = 0;
    const uint32_t epoch = web::strandEpoch;
    for (const facet* f : facets) {
        d += facetDegree(f);
        for (const boundary& c : f->boundaries)
            for (const edge* x : c) d += startsStrand(x, epoch);
    }
    return d;
}

// ---------------------------------------------------------------- upside down

foam* foam::dualize() {
    changed();
    for (iEdge* s : singulars) {
        std::swap(s->points[0], s->points[1]);
        std::swap(s->facets[0], s->facets[1]);
    }
    for (facet* f : facets)
        for (boundary& c : f->boundaries) c.reverse();
    return this;
}

// ---------------------------------------------------------------- deep copy

// The deep copy. Facets keep their dots and cycle counts and every element
// of a cycle is copied, so the two degrees differ only where a web edge is
// replaced by its copyTag: the check sums the change in strand starts there.
foam* foam::copy(bool dual) {
    const foam* F = this;
    // 1. Clear the maps from source to copy.
    for (iEdge* s : F->singulars) s->copyTag = nullptr;
    for (facet* f : F->facets) f->copyTag = nullptr;

    // 2. The copy with the same coefficient.
    foam* G = new foam();
    G->coefficient = F->coefficient;

    // 3. Seams, field by field; facets still name the source's facets.
    for (iEdge* s : F->singulars) {
        iEdge* t = new iEdge(*s);
        if (dual) std::swap(t->points[0], t->points[1]);
        G->singulars.push_back(t);
        s->copyTag = t;
    }

    // 4. Facets with their cycles, reversed when turning upside down. Seams
    //    in the cycles become G's own; web edges have a null copyTag unless
    //    the caller maps them to another web.
    int change = 0;
    const uint32_t epoch = web::strandEpoch;
    for (facet* f : F->facets) {
        facet* g = new facet();
        g->dots = f->dots;
        g->heir = f->heir;
        f->copyTag = g;
        G->facets.push_back(g);
        for (const boundary& c : f->boundaries) {
            g->boundaries.emplace_back();
            boundary& d = g->boundaries.back();
            for (edge* x : c) {
                edge* y = x;
                if (x->copyTag != nullptr) {
                    y = x->copyTag;
                    if (!x->isInner) change += startsStrand(y, epoch) - startsStrand(x, epoch);
                }
                if (dual)
                    d.push_front(y);
                else
                    d.push_back(y);
            }
        }
    }

    // 5. Every source facet must have its copy.
    for (facet* f : F->facets)
        if (f->copyTag == nullptr) {
            deleteFoam(G);
            throw errCopyFacetLost;
        }

    // 6. Seam facets point at the copies, slot order kept (also when dual).
    for (iEdge* t : G->singulars)
        for (int k = 0; k < 3; ++k) t->facets[k] = t->facets[k]->copyTag;

    // 7. A copy has its source's degree.
    if (change != 0) {
        std::cerr << "degree error while copying foam.\n";
        deleteFoam(G);
        throw errCopyDegree;
    }
    return G;
}

lcfoams* lcfoams::copy(bool dual) const {
    lcfoams* c = new lcfoams();
    for (foam* f : foams) c->foams.push_back(f->copy(dual));
    return c;
}

// ---------------------------------------------------------------- web copy
// A copy of a web together with the identity foam from the web to the copy;
// putting a second web beside a web and joining them at shared points.

namespace {

// Copies every edge of a web into W, in list order, each edge's copyTag
// naming its copy. The copies still end at the source's points until the
// copy is wired; the identity facets are not known yet.
void copyEdges(const nodeList<oEdge*>& edges, web* W) {
    for (oEdge* e : edges) {
        oEdge* c = new oEdge();
        e->copyTag = c;
        c->points[0] = e->points[0];
        c->points[1] = e->points[1];
        W->edges.push_back(c);
        e->idFacet = nullptr;
    }
}

// Copies every inner point of a web into W, in list order, each point's
// copyTag naming its copy, which still holds the source's edges. Every vertex
// gets its identity seam in f, running up from a sink and down to a source;
// the seam's facets are set once the facets are built.
void copyPointsWithSeams(const nodeList<iPoint*>& points, web* W, foam* f) {
    for (iPoint* p : points) {
        iPoint* c = new iPoint();
        p->copyTag = c;
        for (int k = 0; k < 3; ++k) c->edges[k] = p->edges[k];
        W->points.push_back(c);
        if (p->isTransit()) continue;
        iEdge* s = new iEdge();
        s->facets[0] = s->facets[1] = s->facets[2] = nullptr;
        if (p->isIncoming()) {
            s->points[0] = p;
            s->points[1] = c;
        } else {
            s->points[0] = c;
            s->points[1] = p;
        }
        f->singulars.push_back(s);
        p->idSingular = s;
    }
}

// The identity strip of the strand that starts with e at a boundary point or
// a vertex: the copies of its edges in reverse, the seam over the start
// vertex, its edges, the seam over the end vertex.
void buildStrip(oEdge* e, foam* f) {
    facet* strip = new facet();
    f->facets.push_back(strip);
    strip->boundaries.emplace_back();
    boundary& C = strip->boundaries.back();
    if (e->points[0]->isInner) C.push_back(e->pointAsI(0)->idSingular);
    oEdge* c = e;
    while (c->points[1]->isInner && c->pointAsI(1)->isTransit()) {
        C.push_back(c);
        C.push_front(c->copyTag);
        c->idFacet = strip;
        c = c->pointAsI(1)->otherEdge(*c);
    }
    c->idFacet = strip;
    C.push_back(c);
    C.push_front(c->copyTag);
    if (c->points[1]->isInner) C.push_back(c->pointAsI(1)->idSingular);
}

// The first walk over a web's edges: an annulus for every circle edge and a
// strip for every strand, at the edge it starts with. Edges that start at a
// transit point are left to their strand or to the second walk.
void buildStripsAndCircleAnnuli(const nodeList<oEdge*>& edges, foam* f) {
    for (oEdge* e : edges) {
        if (e->idFacet != nullptr) continue;
        if (e->isCircle()) {
            facet* a = new facet();
            a->boundaries.push_back(boundary{e});
            a->boundaries.push_back(boundary{e->copyTag});
            e->idFacet = a;
            f->facets.push_back(a);
            continue;
        }
        if (e->points[0]->isInner && e->pointAsI(0)->isTransit()) continue;
        buildStrip(e, f);
    }
}

// The second walk over a web's edges: an annulus for every closed loop
// through transit points, at its first edge in list order. For a loop
// e1, ..., en along the orientation the cycles are e2, ..., en, e1 and
// e1', en', ..., e2'.
void buildLoopAnnuli(const nodeList<oEdge*>& edges, foam* f) {
    for (oEdge* e : edges) {
        if (e->idFacet != nullptr) continue;
        facet* a = new facet();
        f->facets.push_back(a);
        a->boundaries.emplace_back();
        boundary& C0 = a->boundaries.back();
        a->boundaries.emplace_back();
        boundary& C1 = a->boundaries.back();
        for (oEdge* c = e->pointAsI(1)->otherEdge(*e); c != e; c = c->pointAsI(1)->otherEdge(*c)) {
            C0.push_back(c);
            C1.push_front(c->copyTag);
            c->idFacet = a;
        }
        e->idFacet = a;
        C0.push_back(e);
        C1.push_front(e->copyTag);
    }
}

// Wires a fresh copy to itself: its edges and points still name the source's
// points and edges, whose copyTags name the copies. Boundary points stay,
// shared by both webs; an edge without points stays without.
void wireCopy(web* W) {
    for (oEdge* c : W->edges) {
        if (c->points[0] == nullptr) continue;
        for (int i = 0; i < 2; ++i)
            if (c->points[i]->isInner) c->points[i] = c->pointAsI(i)->copyTag;
    }
    for (iPoint* c : W->points)
        for (int k = 0; k < 3; ++k)
            if (c->edges[k] != nullptr) c->edges[k] = c->edges[k]->copyTag->asOEdge();
}

}  // namespace

web* web::copy(foam* f) const {
    // The copy is wired below, and this web may stand rewired.
    advance(strandEpoch);
    // 1. The identity foam has coefficient 1.
    f->coefficient = ratio(1);

    // 2. The copy, with this web's shift.
    web* W = new web();
    W->qShift = qShift;

    // 3. Edge copies, still ending at this web's points; identity facets unknown.
    copyEdges(edges, W);

    // 4. No identity seams yet.
    for (iPoint* p : points) p->idSingular = nullptr;

    // 5. Point copies, still holding this web's edges; one seam per vertex.
    copyPointsWithSeams(points, W, f);

    // 6. First walk: annuli of circle edges and strips of strands.
    buildStripsAndCircleAnnuli(edges, f);

    // 7. Second walk: annuli of closed loops through transit points.
    buildLoopAnnuli(edges, f);

    // 8. Slot k of a seam's facets: the facet of slot k of its vertex.
    for (iPoint* p : points) {
        if (p->isTransit()) continue;
        for (int k = 0; k < 3; ++k) p->idSingular->facets[k] = p->edges[k]->idFacet;
    }

    // 9. Wire the copy to itself; boundary points stay shared.
    wireCopy(W);

    // 10. Clear the copy tags.
    clearCopyTags(*this);

    // 11. An identity foam has degree 0.
    if (f->degree() != 0) {
        std::cerr << "\ndegree error while copying web.\n";
        deleteWeb(W);
        throw errWebCopyDegree;
    }

    // 12. It must pass the isomorphism test against this web.
    lcfoams single(f);
    if (!single.dualEqualsInverse(*this)) {
        std::cerr << "A foam that should be identity is not.\n";
        deleteWeb(W);
        throw errWebCopyNotIdentity;
    }

    // 13. The copy goes to the caller, f holding the identity foam to it.
    return W;
}

void web::composeWeb(web* w) {
    // 1. A web cannot be put beside itself.
    if (w == this) throw errComposeWebWithItself;

    // 2. The shifts add up; the wiring changes.
    qShift = static_cast<int16_t>(qShift + w->qShift);
    advance(wiringEpoch);
    advance(strandEpoch);

    // 3. Take over w's edges, then its points; w is empty now.
    edges.splice(edges.end(), w->edges);
    points.splice(points.end(), w->points);
    delete w;

    // 4. Join each boundary end with the first later edge that has the
    //    opposite end there, through a new transit point (slot 0 leaving).
    for (auto it = edges.begin(); it != edges.end(); ++it) {
        oEdge* e = *it;
        for (int i = 0; i < 2; ++i) {
            point* p = e->points[i];
            if (p == nullptr || p->isInner) continue;
            for (auto jt = std::next(it); jt != edges.end(); ++jt) {
                oEdge* e2 = *jt;
                if (e2->points[1 - i] != p) continue;
                iPoint* t = new iPoint();
                points.push_back(t);
                e->points[i] = t;
                e2->points[1 - i] = t;
                t->edges[i] = e;
                t->edges[1 - i] = e2;
                break;
            }
        }
    }
}

// ---------------------------------------------------------------- strands
// Contracting transit points. Joining webs and removing digons and squares
// leave transit points on strands, and none of them carries anything a result
// depends on: no seam ends there, the q-degree counts a strand once, through
// its first edge, and every search walks through them to the next vertex. Kept,
// they pile up with every crossing and every walk over a web or over a foam's
// cycles grows with the diagram tensored so far. So the engine joins each
// strand into one edge between steps; the complex is the same complex with
// shorter walks.

bool web::contractTransitPoints(std::vector<oEdge*>& absorbed) {
    const size_t before = absorbed.size();
    // 1. Each edge, in list order, takes up the edges after it along its
    //    strand, up to a vertex, a boundary point or itself. An edge taken up
    //    before it is visited is passed over: a strand ends up as its first
    //    edge, and a loop through transit points only as its first edge in
    //    list order, from and to the transit point at its start. Both keep
    //    their places in the list, so every walk over the edges (identity
    //    facets, circle search) meets them in the same order as before.
    for (oEdge* e : edges) {
        if (e->toBeDeleted) continue;
        for (;;) {
            point* q = e->points[1];
            if (q == nullptr || !q->isInner || !q->asIPoint()->isTransit()) break;
            iPoint* t = q->asIPoint();
            oEdge* f = t->otherEdge(*e);
            if (f == e) break;
            // e runs on to f's end, which holds e in f's slot; f and t go.
            point* r = f->points[1];
            e->points[1] = r;
            if (r->isInner) {
                iPoint* v = r->asIPoint();
                for (oEdge*& slot : v->edges)
                    if (slot == f) slot = e;
            }
            f->toBeDeleted = true;
            absorbed.push_back(f);
            t->copyTag = t;
        }
    }
    if (absorbed.size() == before) return false;
    // 2. The edges taken up leave the list; the caller drops them from the
    //    foams that hold them and frees them.
    for (auto it = edges.begin(); it != edges.end();)
        it = (*it)->toBeDeleted ? edges.erase(it) : std::next(it);
    // 3. The transit points passed go (marked by a copyTag naming the point).
    for (auto it = points.begin(); it != points.end();) {
        iPoint* p = *it;
        if (p->copyTag != p) {
            ++it;
            continue;
        }
        it = points.erase(it);
        delete p;
    }
    // No strand start moved, but the wiring did: the degree caches go. The
    // normal forms that read this web's wiring are those of the foams that
    // reach it, each of which holds an edge taken up: dropAbsorbedEdges
    // resets them, and wiringEpoch, which would reset every foam's, stays.
    advance(strandEpoch);
    return true;
}

void foam::dropAbsorbedEdges(size_t count) {
    // An edge taken up by a strand's edge stood next to it in its cycle, so
    // no cycle empties and the degree stays. Every edge of the two webs lies
    // in exactly one cycle, so the walk ends at the last of the count.
    if (count == 0) return;
    changed();
    for (facet* f : facets)
        for (boundary& c : f->boundaries)
            for (auto n = c.begin(); n != c.end();) {
                if (!(*n)->toBeDeleted) {
                    ++n;
                    continue;
                }
                n = c.erase(n);
                if (--count == 0) return;
            }
}

void freeAbsorbedEdges(std::vector<oEdge*>& absorbed) {
    for (oEdge* e : absorbed) delete e;
    absorbed.clear();
}

// ---------------------------------------------------------------- goals
// Following the strands that leave a trivalent vertex through transit points.

void iPoint::findGoals(iPoint** goals, std::vector<oEdge*>* paths) const {
    // 1. From a sink the search runs against the orientation, from a source along it.
    const int ahead = isIncoming() ? 0 : 1;

    // 2. Follow each strand past transit points to its first vertex.
    for (int i = 0; i < 3; ++i) {
        oEdge* e = edges[i];
        point* q = e->points[ahead];
        if (!q->isInner) {
            goals[i] = nullptr;
            continue;
        }
        paths[i].push_back(e);
        goals[i] = q->asIPoint();
        while (goals[i]->isTransit()) {
            e = goals[i]->otherEdge(*e);
            paths[i].push_back(e);
            q = e->points[ahead];
            if (!q->isInner) {
                goals[i] = nullptr;
                break;
            }
            goals[i] = q->asIPoint();
        }
    }
}

// ---------------------------------------------------------------- side by side
// Horizontal composition: two foams glued along the vertical lines over the
// boundary points that their webs share.

namespace {

// Walks over a foam's facets, their cycles and the nodes of a cycle.
typedef boundary::iterator nodeIt;
typedef nodeList<boundary>::iterator cycleIt;
typedef nodeList<facet*>::iterator facetIt;

// A join of two cycles of one facet, in composition or gluing, closes a
// handle on the facet: the relations make it two more dots, times -3.
inline void closeHandle(facet* f, ratio& coefficient) {
    f->dots = static_cast<uint16_t>(f->dots + 2);
    coefficient.mulBy(-3);
}

// A join of cycles of two facets, in composition or gluing, merges g into f:
// f takes g's dots and its remaining cycles, and g names f as its heir. The
// caller takes g out of the foam's facets and deletes it once the seams
// name the facets that absorbed theirs.
inline void mergeFacetInto(facet* f, facet* g) {
    f->dots = static_cast<uint16_t>(f->dots + g->dots);
    f->boundaries.splice(f->boundaries.end(), g->boundaries);
    g->heir = f;
}

// The facet that now holds h: a merged facet names the one that absorbed it.
inline facet* holderOf(facet* h) {
    while (h->heir != nullptr) h = h->heir;
    return h;
}

// What the walk of composition works on besides the node it visits: the
// foam's facets and coefficient, the facets merged away (they wait there
// until the seams have been redirected), and the two bottom webs.
struct compositionWalk {
    nodeList<facet*>& facets;
    ratio& coefficient;
    nodeList<facet*>& merged;
    const web& w1;
    const web& w2;
};

// Where the partner M of a line was found: the facet, the cycle K2 and the
// node M, and whether the scan of K2 passed a web edge of the other level
// before it reached M.
struct linePartner {
    facetIt owner;
    cycleIt cycle;
    nodeIt node;
    bool passed;
};

// Resets heir on the facets, isBelow on the web edges of their cycles and
// isGlued on the boundary points of those edges. Returns the degree of the
// facets: the marks reset here do not enter it.
int resetCompositionMarks(const nodeList<facet*>& facets) {
    int degree = 0;
    const uint32_t epoch = web::strandEpoch;
    for (facet* f : facets) {
        f->heir = nullptr;
        degree += facetDegree(f);
        for (boundary& c : f->boundaries) {
            for (edge* x : c) {
                if (x->isInner) continue;
                degree += startsStrand(x, epoch);
                oEdge* e = x->asOEdge();
                e->isBelow = false;
                for (point* p : e->points)
                    if (p != nullptr && !p->isInner) p->asOPoint()->isGlued = false;
            }
        }
    }
    return degree;
}

// Scans the nodes [n, stop) of one cycle for the partner of a line over p: a
// web edge at the given level whose end `end` is p. On success M is the
// partner and passed tells whether a web edge of the other level came before
// it in the scan.
bool findInCycle(nodeIt n, nodeIt stop, bool level, int end, const point* p, nodeIt& M,
                 bool& passed) {
    passed = false;
    for (; n != stop; ++n) {
        const edge* x = *n;
        if (x->isInner) continue;
        const oEdge* e = static_cast<const oEdge*>(x);
        if (e->isBelow != level) {
            passed = true;
        } else if (e->points[end] == p) {
            M = n;
            return true;
        }
    }
    return false;
}

// Searches for the partner M of the line over p that lies after node A of the
// cycle K at ki of the facet f at fi, p being end i of A's web edge: M holds a
// web edge at the given level whose end 1 - i is p. The search runs over the
// nodes of K after A, then, unless glued (a line was glued at the other end of
// the node visited), the later cycles of f and the cycles of the later facets.
__attribute__((always_inline)) inline bool findLinePartner(const nodeList<facet*>& facets,
                                                           facetIt fi, facet* f, cycleIt ki,
                                                           nodeIt A, bool level, int i,
                                                           const point* p, bool glued,
                                                           linePartner& found) {
    nodeIt M;
    bool passed = false;
    cycleIt K2 = ki;
    facetIt g = fi;
    bool hit = findInCycle(std::next(A), ki->end(), level, 1 - i, p, M, passed);
    if (!hit && !glued) {
        for (K2 = std::next(ki); K2 != f->boundaries.end(); ++K2)
            if ((hit = findInCycle(K2->begin(), K2->end(), level, 1 - i, p, M, passed))) break;
        if (!hit) {
            for (g = std::next(fi); g != facets.end(); ++g) {
                for (K2 = (*g)->boundaries.begin(); K2 != (*g)->boundaries.end(); ++K2)
                    if ((hit = findInCycle(K2->begin(), K2->end(), level, 1 - i, p, M, passed)))
                        break;
                if (hit) break;
            }
        }
    }
    found = linePartner{g, K2, M, passed};
    return hit;
}

// The cycles do not run as they must: gives the merged facets back to the
// foam so that it can still be freed, unmarks the bottom webs and throws.
[[noreturn]] __attribute__((noinline, cold)) void abandonComposition(nodeList<facet*>& facets,
                                                                    nodeList<facet*>& merged,
                                                                    const web& w1, const web& w2) {
    for (facet* h : merged) h->heir = nullptr;
    facets.splice(facets.end(), merged);
    w1.setEdgesToAbove();
    w2.setEdgesToAbove();
    throw errComposeCycleOrder;
}

// Glues the line over p, which lies after node A of the cycle K at ki of the
// facet f, to its partner M found in the cycle K2: K2 joins K there, or the
// nodes between A and M split off K when K2 is K.
__attribute__((always_inline)) inline void glueLine(compositionWalk& walk, facet* f, cycleIt ki,
                                                    nodeIt A, point* p, const linePartner& found) {
    p->asOPoint()->isGlued = true;
    boundary& K2 = *found.cycle;
    const nodeIt M = found.node;
    if (!found.passed && M != K2.begin())
        abandonComposition(walk.facets, walk.merged, walk.w1, walk.w2);
    boundary& K = *ki;
    nodeIt B = std::next(A);
    if (found.cycle == ki) {
        // K2 is K: the nodes from B up to M become a new cycle of f.
        f->boundaries.emplace_back();
        boundary& split = f->boundaries.back();
        split.splice(split.end(), K, B, M);
        return;
    }
    // Another cycle: K2 goes after A, starting at M, and leaves its facet g.
    K2.rotate(M);
    K.splice(B, K2);
    facet* g = *found.owner;
    g->boundaries.erase(found.cycle);
    if (g == f) {
        // A handle.
        closeHandle(f, walk.coefficient);
    } else {
        // Another facet: merge it into f.
        mergeFacetInto(f, g);
        walk.merged.splice(walk.merged.end(), walk.facets, found.owner);
    }
}

}  // namespace

void foam::composeFoam(foam* G, const web& w1, const web& w2) {
    // Preparation
    // 1. The degrees of both foams, before anything changes, are taken
    //    together by the walk of step 4: degrees add up over facets, and
    //    neither step 3 nor the marks that step 4 resets enter them.
    // 2. A foam cannot be composed with itself.
    if (G == this) throw errComposeFoamWithItself;
    changed();

    // 3. Take over G's seams and facets, multiply the coefficients, free G.
    singulars.splice(singulars.end(), G->singulars);
    facets.splice(facets.end(), G->facets);
    coefficient *= G->coefficient;
    delete G;

    // 4. Reset heir on the facets, isBelow on the web edges of the cycles and
    //    isGlued on their boundary points; measure the degree of both foams.
    const int degreeFG = resetCompositionMarks(facets);

    // 5. The degree expected: that of both foams, 2 more per glued line.
    int expected = degreeFG;

    // 6. Mark both bottom webs.
    w1.setEdgesToBelow();
    w2.setEdgesToBelow();

    // The walk
    // 7. Facets in order (merged ones leave the list), their cycles in order
    //    (appended ones included), the nodes N of each cycle K from the first.
    //    Merged facets wait in merged until step 12 has redirected the seams.
    nodeList<facet*> merged;
    compositionWalk walk{facets, coefficient, merged, w1, w2};
    for (facetIt fi = facets.begin(); fi != facets.end(); ++fi) {
        facet* f = *fi;
        for (cycleIt ki = f->boundaries.begin(); ki != f->boundaries.end(); ++ki) {
            boundary& K = *ki;
            nodeIt N = K.begin();
            while (N != K.end()) {
                // 8. Seams have no lines. A web edge e has its ends i examined:
                //    the line over an unglued boundary point p at end i lies
                //    after a node A, which is N or, for a line before the
                //    first node, K's last node brought to the front.
                if ((*N)->isInner) {
                    ++N;
                    continue;
                }
                bool glued = false;
                for (int i = 0; i < 2; ++i) {
                    // A rotation kept from end 0 may have brought a seam here.
                    if ((*N)->isInner) break;
                    const oEdge* e = (*N)->asOEdge();
                    point* p = e->points[i];
                    if (p == nullptr || p->isInner || p->asOPoint()->isGlued) continue;
                    bool level = e->isBelow;
                    bool rotated = false;
                    nodeIt A;
                    if (level == (i == 1)) {
                        // The line lies after N.
                        A = N;
                    } else if (N != K.begin()) {
                        continue;
                    } else {
                        // The line lies between the last node and the first:
                        // bring the last node to the front.
                        K.splice(K.begin(), K, std::prev(K.end()));
                        N = A = K.begin();
                        level = !level;
                        rotated = true;
                    }

                    // 9. Search for the partner M: the rest of K, then (unless
                    //    glued) the later cycles of f and of the later facets.
                    linePartner found;
                    if (!findLinePartner(facets, fi, f, ki, A, level, i, p, glued, found)) {
                        // Without a partner a rotation is undone, except after
                        // a glue at the other end of N.
                        if (rotated && !glued) {
                            K.splice(K.end(), K, K.begin());
                            N = K.begin();
                        }
                        continue;
                    }

                    // 10. Glue at p, between A and M; each glued line adds 2.
                    glueLine(walk, f, ki, A, p, found);
                    expected += 2;
                    glued = true;
                }

                // 11. Next node; after a glue N is visited again, unless it is
                //     the last node of K.
                if (std::next(N) == K.end()) break;
                if (!glued) ++N;
            }
        }
    }

    // Completion
    // 12. Seams name the facets that absorbed theirs; merged facets go.
    for (iEdge* s : singulars)
        for (facet*& h : s->facets)
            if (h != nullptr) h = holderOf(h);
    for (facet* h : merged) delete h;

    // 13. Unmark the bottom webs.
    w1.setEdgesToAbove();
    w2.setEdgesToAbove();

    // 14. The degree grows by 2 per glued line.
    const int d = degree();
    if (d != expected) {
        std::cerr << "Degree error while composing: degree should be " << expected << ", but is "
                  << d << "\n";
        throw errComposeDegree;
    }
}

// ---------------------------------------------------------------- stacking
// Vertical gluing: two foams glued along the web they share.

namespace {

// Where the partner of a web-edge node of a cycle was found.
struct gluePartner {
    facetIt owner;  // the facet holding the cycle
    cycleIt cycle;  // the cycle
    nodeIt node;    // the node
};

// The first node holding e among the nodes [n, stop) of one cycle.
inline bool findNode(nodeIt n, nodeIt stop, const edge* e, nodeIt& at) {
    for (; n != stop; ++n)
        if (*n == e) {
            at = n;
            return true;
        }
    return false;
}

// The first node holding e among the cycles [c, end) of the facet at g.
bool findInCycles(facetIt g, cycleIt c, const edge* e, gluePartner& found) {
    for (; c != (*g)->boundaries.end(); ++c) {
        nodeIt n;
        if (findNode(c->begin(), c->end(), e, n)) {
            found = {g, c, n};
            return true;
        }
    }
    return false;
}

// The first other node holding P's edge in the facet at fit: after P in its
// cycle at kit, then in the facet's later cycles.
bool findLaterInFacet(facetIt fit, cycleIt kit, nodeIt P, gluePartner& found) {
    nodeIt n;
    if (findNode(std::next(P), kit->end(), *P, n)) {
        found = {fit, kit, n};
        return true;
    }
    return findInCycles(fit, std::next(kit), *P, found);
}

// The linear partner search: the nodes after P in its cycle, the later
// cycles of its facet, then the cycles of the later facets, for the first
// other node holding P's edge.
bool findGluePartner(nodeList<facet*>& facets, facetIt fit, cycleIt kit, nodeIt P,
                     gluePartner& found) {
    if (findLaterInFacet(fit, kit, P, found)) return true;
    for (facetIt g = std::next(fit); g != facets.end(); ++g)
        if (findInCycles(g, (*g)->boundaries.begin(), *P, found)) return true;
    return false;
}

// Where the occurrences of one web edge in the cycles of the two foams are:
// how many there are and the facets that held the first two before any join.
struct edgeOccurrences {
    edge* e;
    facet* at[2];
    unsigned count;
};

// The partner search with the occurrences counted beforehand. A web edge
// occurs at most twice (once per foam), and every node not yet scanned lies
// in the forward region of the linear search: the walk takes the nodes of a
// cycle in order, and every node that a join, a split or a merge moves goes
// ahead of it. So an edge seen once has no partner, and the partner of an
// edge seen twice is its other occurrence, which the walk has not reached
// yet: the first the linear search would find. It lies ahead of P in P's
// facet, or in the later facet that now holds the facet it started in, and
// only that part is searched. While it runs, the copyTag of every web edge of
// the cycles points at its record.
class countedPartnerSearch {
public:
    // Counts the occurrences; false (and no marks left) when an edge occurs
    // more than twice or a copyTag was in use: then only the linear search
    // applies.
    bool prepare(nodeList<facet*>& facets) {
        records_.clear();
        bool usable = true;
        for (facet* f : facets) {
            for (boundary& c : f->boundaries) {
                for (edge* x : c) {
                    if (x->isInner) continue;
                    if (x->copyTag == nullptr) {
                        if (records_.size() == records_.capacity()) grow();
                        records_.push_back(edgeOccurrences{x, {f, nullptr}, 1});
                        x->copyTag = reinterpret_cast<edge*>(&records_.back());
                        continue;
                    }
                    edgeOccurrences* r = recordOf(x);
                    if (r == nullptr) {
                        usable = false;
                        continue;
                    }
                    if (r->count == 1) r->at[1] = f;
                    if (++r->count > 2) usable = false;
                }
            }
        }
        if (!usable) clear();
        return usable;
    }

    // Clears every mark.
    void clear() {
        for (edgeOccurrences& r : records_) r.e->copyTag = nullptr;
        records_.clear();
    }

    // Drops the records once the caller has cleared the marks left: those of
    // the edges that stay in the cycles, the found pairs having cleared theirs.
    void forget() { records_.clear(); }

    bool operator()(nodeList<facet*>& facets, facetIt fit, cycleIt kit, nodeIt P,
                    gluePartner& found) {
        edgeOccurrences* r = reinterpret_cast<edgeOccurrences*>((*P)->copyTag);
        // An edge seen once has no other node.
        if (r->count != 2) return false;
        facet* f = *fit;
        facet* a = holderOf(r->at[0]);
        facet* b = holderOf(r->at[1]);
        bool hit = false;
        if (a == f && b == f) {
            // Both in f: the rest of K, then the later cycles of f.
            hit = findLaterInFacet(fit, kit, P, found);
        } else if (a == f || b == f) {
            // In a later facet.
            facet* g = a == f ? b : a;
            for (auto git = std::next(fit); git != facets.end(); ++git)
                if (*git == g) {
                    hit = findInCycles(git, g->boundaries.begin(), *P, found);
                    break;
                }
        }
        // The other occurrence lies ahead (see above), so a miss means that
        // the cycles do not hold the two foams as they must.
        if (!hit) throw errCountedPartnerMissed;
        // A found pair leaves the cycles, and its edge its mark.
        r->count = 0;
        r->e->copyTag = nullptr;
        return true;
    }

private:
    std::vector<edgeOccurrences> records_;

    // More room for records: the marks of the edges recorded so far follow
    // their records to the new table. The table keeps its room from call to
    // call, so this happens only while it is still growing.
    __attribute__((noinline)) void grow() {
        records_.reserve(2 * records_.capacity() + 256);
        for (edgeOccurrences& r : records_) r.e->copyTag = reinterpret_cast<edge*>(&r);
    }

    // The record that x's copyTag points at, null for any other value.
    edgeOccurrences* recordOf(const edge* x) const {
        const uintptr_t t = reinterpret_cast<uintptr_t>(x->copyTag);
        const uintptr_t lo = reinterpret_cast<uintptr_t>(records_.data());
        const uintptr_t hi = reinterpret_cast<uintptr_t>(records_.data() + records_.size());
        if (t < lo || t >= hi || (t - lo) % sizeof(edgeOccurrences) != 0) return nullptr;
        return reinterpret_cast<edgeOccurrences*>(x->copyTag);
    }
};

// Step 7 of vertical gluing with a given partner search: the facets are
// joined along every web edge that occurs twice. Returns by how much this
// changes the degree of the facets (2 per dot and per cycle, -4 per facet,
// and the strand starts of the web edges in the cycles): each pair found
// leaves two nodes of its edge and gains 2 (a new cycle; two dots and one
// cycle less; one facet and one cycle less), and each emptied cycle that
// goes loses 2.
template <class Search>
int joinAlongWebEdges(nodeList<facet*>& facets, ratio& coefficient,
                      std::vector<facet*>& merged, Search& search) {
    int change = 0;
    const uint32_t epoch = web::strandEpoch;
    for (auto fit = facets.begin(); fit != facets.end(); ++fit) {
        facet* f = *fit;
        for (auto kit = f->boundaries.begin(); kit != f->boundaries.end();) {
            boundary& K = *kit;
            auto P = K.begin();
            while (P != K.end()) {
                // Seams are passed over.
                if ((*P)->isInner) {
                    ++P;
                    continue;
                }
                // The other occurrence of this web edge, if any.
                gluePartner Q;
                if (!search(facets, fit, kit, P, Q)) {
                    ++P;
                    continue;
                }
                change += 2 - 2 * startsStrand(*P, epoch);
                if (Q.owner == fit && Q.cycle == kit) {
                    // Split: the nodes strictly between P and Q form a new cycle.
                    auto resume = std::next(Q.node);
                    f->boundaries.emplace_back();
                    boundary& N = f->boundaries.back();
                    N.splice(N.end(), K, std::next(P), Q.node);
                    K.erase(P);
                    K.erase(Q.node);
                    P = resume;
                    continue;
                }
                if (Q.owner == fit) {
                    // Handle: two cycles of one facet meet.
                    closeHandle(f, coefficient);
                } else {
                    // Merge: the other facet's cycles become f's.
                    facet* g = *Q.owner;
                    mergeFacetInto(f, g);
                    facets.erase(Q.owner);
                    merged.push_back(g);
                }
                // Join: K2 from Q to its end, then from its start to Q, goes
                // before P; P, the emptied K2 and Q are removed.
                boundary& K2 = *Q.cycle;
                K2.rotate(Q.node);
                K.splice(P, K2);
                auto resume = std::next(Q.node);
                if (resume == P) resume = std::next(P);
                K.erase(P);
                f->boundaries.erase(Q.cycle);
                K.erase(Q.node);
                P = resume;
            }
            // An emptied cycle is removed.
            if (K.empty()) {
                kit = f->boundaries.erase(kit);
                change -= 2;
            } else {
                ++kit;
            }
        }
    }
    return change;
}

// One search object for the process: its record table keeps its capacity.
countedPartnerSearch& countedSearch() {
    static countedPartnerSearch s;
    return s;
}

// Joins the seams that meet at a vertex of the shared web: walking the list,
// each seam takes over the far end of the first seam from it onward whose
// other end is the vertex at one of its ends, until nothing changes; a seam
// that meets itself closes into a singular circle. The seams taken over are
// marked toBeDeleted, leave the list and go to absorbed; the first seam of a
// chain survives, with its own facets.
__attribute__((always_inline)) inline void joinSeamsAtVertices(nodeList<iEdge*>& singulars,
                                                               std::vector<iEdge*>& absorbed) {
    for (auto it = singulars.begin(); it != singulars.end(); ++it) {
        iEdge* s = *it;
        if (s->isCircle()) continue;
        bool changed = true;
        while (changed) {
            changed = false;
            for (int j = 0; j < 2 && !s->isCircle(); ++j) {
                iPoint* v = s->points[j];
                auto jt = it;
                while (jt != singulars.end() && ((*jt)->isCircle() || (*jt)->points[1 - j] != v))
                    ++jt;
                if (jt == singulars.end()) continue;
                iEdge* t = *jt;
                changed = true;
                if (t == s) {
                    s->points[0] = s->points[1] = nullptr;
                    continue;
                }
                s->points[j] = t->points[j];
                t->toBeDeleted = true;
                absorbed.push_back(t);
                singulars.erase(jt);
            }
        }
    }
}

// Takes the absorbed seams (marked toBeDeleted) out of every cycle, emptied
// cycles included; with marked, the same walk clears the marks that the
// counted search left on the web edges that stay.
__attribute__((always_inline)) inline void dropAbsorbedSeams(nodeList<facet*>& facets,
                                                             bool marked) {
    for (facet* f : facets)
        for (boundary& c : f->boundaries)
            for (auto n = c.begin(); n != c.end();) {
                edge* x = *n;
                if (x->toBeDeleted) {
                    n = c.erase(n);
                    continue;
                }
                if (marked && !x->isInner) x->copyTag = nullptr;
                ++n;
            }
}

// Vertical gluing, following the facets in track when it is given.
void glueFoamTracking(foam* F, foam* G, std::vector<facet*>* track) {
    nodeList<facet*>& facets = F->facets;
    nodeList<iEdge*>& singulars = F->singulars;
    ratio& coefficient = F->coefficient;
    // 1. The degree of both foams together is that of their facets once they
    //    are in one list: degrees add up over facets, and joining seams
    //    leaves the facets alone. Step 7 reports how it changes that degree,
    //    the only step that does (step 8 takes out seams, which count
    //    nothing), so the check needs no walk of its own.
    // 2. A foam cannot be glued onto itself.
    if (G == F) throw errGlueFoamOntoItself;
    F->changed();

    // 3. The coefficients multiply.
    coefficient *= G->coefficient;

    // 4. G's seams go in front of F's.
    singulars.splice(singulars.begin(), G->singulars);

    // 5. Join seams that meet at a vertex of the shared web; the first seam of
    //    a chain survives, the others are marked and leave the list.
    // The scratch lists keep their capacity from call to call: gluing runs
    // millions of times and is never re-entered.
    static std::vector<iEdge*> absorbed;
    absorbed.clear();
    joinSeamsAtVertices(singulars, absorbed);

    // 6. G's facets go in front of F's; G is empty now.
    facets.splice(facets.begin(), G->facets);
    delete G;

    // 7. Join the facets along every web edge that occurs twice; the
    //    counted search when it applies, else the linear one.
    static std::vector<facet*> merged;
    merged.clear();
    countedPartnerSearch& counted = countedSearch();
    int change = 0;
    const bool marked = counted.prepare(facets);
    if (marked) {
        try {
            change = joinAlongWebEdges(facets, coefficient, merged, counted);
        } catch (...) {
            counted.clear();
            throw;
        }
        // Step 8 clears the marks of the edges that stay.
        counted.forget();
    } else {
        change = joinAlongWebEdges(facets, coefficient, merged, findGluePartner);
    }

    // 8. The absorbed seams leave every cycle; after the counted search the
    //    same walk clears the marks of the web edges that stay.
    dropAbsorbedSeams(facets, marked);

    // 9. Seams name the facets that absorbed theirs.
    for (iEdge* s : singulars)
        for (facet*& h : s->facets) h = holderOf(h);

    // 10. Gluing adds the degrees: the glued foam's degree less the change
    //     is the degree of the two foams.
    const bool degreeOk = change == 0;
    if (!degreeOk) {
        const int d = F->degree();
        std::cerr << "Degree error while gluing: degree should be " << d - change
                  << ", but is " << d << "\n";
    }

    // The followed facets, before the merged ones go.
    if (track != nullptr)
        for (facet*& h : *track) h = holderOf(h);

    // 11. Delete the absorbed seams and the merged facets.
    for (iEdge* t : absorbed) delete t;
    for (facet* g : merged) delete g;
    if (!degreeOk) throw errGlueDegree;
}

}  // namespace

void foam::glueFoam(foam* G) { glueFoamTracking(this, G, nullptr); }

void foam::glueFoam(foam* G, std::vector<facet*>& track) { glueFoamTracking(this, G, &track); }

void glueTermByTerm(lcfoams& x, lcfoams& o, bool dual, bool takeO) {
    nodeList<foam*> old;
    old.swap(x.foams);
    for (auto at = old.begin(); at != old.end(); ++at) {
        foam* a = *at;
        const bool take = takeO && std::next(at) == old.end();
        for (auto bt = o.foams.begin(); bt != o.foams.end(); ++bt) {
            foam* p = std::next(bt) == o.foams.end() ? a : a->copy(false);
            p->glueFoam(take ? *bt : (*bt)->copy(dual));
            x.foams.push_back(p);
        }
        if (o.foams.empty()) {
            deleteFoam(a);
        }
    }
    // Gluing freed every term taken.
    if (takeO && !old.empty()) o.foams.clear();
}

void lcfoams::glueLcfoams(lcfoams* o, bool dual, bool del) {
    glueTermByTerm(*this, *o, dual, false);
    if (del) o->kill();
}

// ---------------------------------------------------------------- the complex
// Composing every web and map entry of the complex with new webs.

void chainComplex::composeEverything(web* W1, web* W2, foam* S) {
    // Per space and slot: the identity foam from W1 or W2 to its new copy,
    // and that copy; null cells for null slots.
    std::vector<std::vector<foam*>> identities(spaces.size());
    std::vector<std::vector<web*>> copies(spaces.size());

    // 1. Copies: in space i the last k slots take W2, the others W1; k is 0
    //    for space 0, then the live webs of the space before minus its k.
    long long k = 0;
    for (size_t i = 0; i < spaces.size(); ++i) {
        const std::vector<web*>& webs = spaces[i]->webs;
        const size_t n = webs.size();
        const long long r = spaces[i]->realSize();
        identities[i].assign(n, nullptr);
        copies[i].assign(n, nullptr);
        for (size_t j = 0; j < n; ++j) {
            if (webs[j] == nullptr) continue;
            web* chosen = static_cast<long long>(j) < static_cast<long long>(n) - k ? W1 : W2;
            foam* F = new foam();
            copies[i][j] = chosen->copy(F);
            identities[i][j] = F;
        }
        k = r - k;
    }

    // 2. Entries, map by map, row by row.
    for (size_t m = 0; m < maps.size(); ++m) {
        two* M = maps[m];
        MatrixIterator<lcfoams> it = M->begin(false);
        while (it.matrix != nullptr) {
            const uint32_t r = it.rowIdx;
            const uint32_t c = it.entryIt->index;
            lcfoams* L = it.entryIt->value;
            // 2.1 From the column's copy back to the web it was copied from.
            foam* g = identities[m][c]->copy(true);
            // 2.2 The saddle, where tensoring asked for it.
            if (S != nullptr && L->doGlueSS) {
                g->glueFoam(S->copy(false));
                L->doGlueSS = false;
            }
            // 2.3 On to the row's copy.
            g->glueFoam(identities[m + 1][r]->copy(false));
            // 2.4 Every term side by side with its own copy of g; g is freed.
            L->composeLcFoams(g, *spaces[m]->webs[c], *copies[m][c], true);
            // 2.5 Simplify; a vanished entry has already moved the walk on.
            if (!M->lcfSimplify(&it)) it.step(false);
        }
    }

    // 3. The identity foams are no longer needed.
    for (std::vector<foam*>& row : identities)
        for (foam* F : row) {
            if (F == nullptr) continue;
            deleteFoam(F);
        }

    // 4. Every web takes its copy in.
    for (size_t i = 0; i < spaces.size(); ++i)
        for (size_t j = 0; j < spaces[i]->webs.size(); ++j)
            if (spaces[i]->webs[j] != nullptr) spaces[i]->webs[j]->composeWeb(copies[i][j]);

    // 5. The tables need no freeing: the copies now belong to the webs and
    //    the identity foams went in step 3.
}

void chainComplex::contractTransitPoints() {
    if (!contractStrands) return;
    // 1. Every web's strands become single edges; taken[i][j] counts the
    //    edges taken up in slot j of space i. The tables keep their room
    //    from step to step.
    static std::vector<oEdge*> absorbed;
    static std::vector<std::vector<uint32_t>> taken;
    absorbed.clear();
    if (taken.size() < spaces.size()) taken.resize(spaces.size());
    for (size_t i = 0; i < spaces.size(); ++i) {
        const std::vector<web*>& webs = spaces[i]->webs;
        taken[i].assign(webs.size(), 0);
        for (size_t j = 0; j < webs.size(); ++j) {
            if (webs[j] == nullptr) continue;
            const size_t before = absorbed.size();
            webs[j]->contractTransitPoints(absorbed);
            taken[i][j] = static_cast<uint32_t>(absorbed.size() - before);
        }
    }
    if (absorbed.empty()) return;
    // 2. An entry (r, c) of map m holds foams from web c of space m to web r
    //    of space m + 1: every term drops the edges taken up from both. The
    //    rows are those of the live webs of space m + 1 (a null slot is a
    //    deleted row), found through the slots, which cost less to pass
    //    than the matrix's rows.
    for (size_t m = 0; m < maps.size(); ++m) {
        const two* M = maps[m];
        const std::vector<web*>& tops = spaces[m + 1]->webs;
        for (uint32_t r = 0; r < tops.size(); ++r) {
            if (tops[r] == nullptr) continue;
            const auto* row = M->rowsSM(r);
            if (row == nullptr) continue;
            for (const SparseEntry<lcfoams>& x : *row) {
                const size_t count = taken[m][x.index] + taken[m + 1][r];
                for (foam* f : x.value->foams) f->dropAbsorbedEdges(count);
            }
        }
    }
    // 3. The edges taken up are in no cycle any more.
    freeAbsorbedEdges(absorbed);
}
