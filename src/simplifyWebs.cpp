// Web simplification: removing circles, digons and squares from webs, and one
// step of simplification of a chain space.
//
// Each removal looks for its face in a web it leaves unchanged. On success it
// returns the new webs (caller-owned) and, per new web k, fromOld[k] (from the
// old web up to newWebs[k]) and toOld[k] (from newWebs[k] up to the old web).
// Both vectors come back with exactly one element per new web. The foams hold
// the old web's own edges and vertices, so they are used before the old web
// goes. On failure nothing is written.
//
// The new webs are copies of a "rest": a web value whose lists borrow the old
// web's points and edges without the face. It owns nothing, so only its list
// nodes are freed (by its destructor). Digon and square removal turn corners
// of the face into transit points with the entering edge in slot 0 and the
// leaving edge in slot 1; the old web's slots are saved first and restored
// before returning.

#include <algorithm>
#include <iostream>
#include <list>
#include <utility>
#include <vector>

#include "main.h"

namespace {

template <class T>
bool holds(const std::vector<T*>& v, const T* x) {
    return std::find(v.begin(), v.end(), x) != v.end();
}

// Replaces the first occurrence of x in f's cycles (cycles in list order, each
// from its first element) by y; false when f does not hold x.
bool replaceFirst(facet* f, edge* x, edge* y) {
    for (boundary& c : f->boundaries) {
        for (edge*& z : c) {
            if (z == x) {
                z = y;
                return true;
            }
        }
    }
    return false;
}

// The rest of w: its points and edges in list order, without the edges of
// the face and without the points in gone.
void fillRest(web& rest, const web& w, const std::vector<oEdge*>& face,
              const std::vector<iPoint*>& gone) {
    rest.qShift = w.qShift;
    for (iPoint* p : w.points)
        if (!holds(gone, p)) rest.points.push_back(p);
    for (oEdge* e : w.edges)
        if (!holds(face, e)) rest.edges.push_back(e);
}

// Saves (or restores) the slots of both end points of every edge.
void saveEnds(const std::vector<oEdge*>& es) {
    web::advance(web::strandEpoch);
    for (oEdge* e : es) {
        e->pointAsI(0)->saveEdges();
        e->pointAsI(1)->saveEdges();
    }
}

void restoreEnds(const std::vector<oEdge*>& es) {
    web::advance(web::strandEpoch);
    for (oEdge* e : es) {
        e->pointAsI(0)->restoreEdges();
        e->pointAsI(1)->restoreEdges();
    }
}

// Sets to null every slot of e's two end points that holds e.
void detach(oEdge* e) {
    for (int i = 0; i < 2; ++i) {
        iPoint* p = e->pointAsI(i);
        for (int k = 0; k < 3; ++k)
            if (p->edges[k] == e) p->edges[k] = nullptr;
    }
}

// Moves the edge left at a corner to slot `to`, taking it from the first of
// the two other slots (in the order given) that holds one.
void moveRemaining(iPoint* p, int to, int first, int second) {
    int from = p->edges[first] != nullptr ? first : (p->edges[second] != nullptr ? second : -1);
    if (from < 0) return;
    p->edges[to] = p->edges[from];
    p->edges[from] = nullptr;
}

void appendChain(boundary& c, const std::vector<oEdge*>& chain) {
    c.insert(c.end(), chain.begin(), chain.end());
}

facet* newFacet(uint16_t dots) {
    facet* f = new facet();
    f->dots = dots;
    f->boundaries.emplace_back();
    return f;
}

iEdge* newSeam(iPoint* from, iPoint* to) {
    iEdge* s = new iEdge();
    s->points[0] = from;
    s->points[1] = to;
    return s;
}

void setFacets(iEdge* s, facet* f0, facet* f1, facet* f2) {
    s->facets[0] = f0;
    s->facets[1] = f1;
    s->facets[2] = f2;
}

}  // namespace

// ---------------------------------------------------------------- circles

bool web::find0Gon(web** newWebs, std::vector<foam*>& toOld, std::vector<foam*>& fromOld) const {
    // Search: the circle through the first edge, in list order, that lies on
    // one, listed from that edge along the orientation.
    std::vector<oEdge*> circle;
    for (oEdge* e0 : edges) {
        if (e0->isCircle()) {
            circle.push_back(e0);
            break;
        }
        oEdge* e = e0;
        for (;;) {
            circle.push_back(e);
            point* p = e->points[1];
            if (p == e0->points[0]) break;
            if (!p->isInner || !p->asIPoint()->isTransit()) {
                circle.clear();
                break;
            }
            e = p->asIPoint()->otherEdge(*e);
        }
        if (!circle.empty()) break;
    }
    if (circle.empty()) return false;

    // The rest: without the circle's edges and the transit points they start at.
    std::vector<iPoint*> gone;
    for (oEdge* e : circle)
        if (e->points[0] != nullptr && e->points[0]->isInner) gone.push_back(e->pointAsI(0));
    web rest;
    fillRest(rest, *this, circle, gone);

    fromOld.resize(3);
    toOld.resize(3);
    for (int k = 0; k < 3; ++k) {
        // 1. A new empty foam.
        fromOld[k] = new foam();
        // 2. The copy of the rest, with its identity foam.
        newWebs[k] = rest.copy(fromOld[k]);
        // 3. Shift by 2 - 2k.
        newWebs[k]->qShift = static_cast<int16_t>(newWebs[k]->qShift + 2 - 2 * k);
        // 4. Coefficient -1.
        fromOld[k]->coefficient = ratio(-1);
        // 5. The cap with k dots, bounded by the circle.
        facet* cap = new facet();
        cap->dots = static_cast<uint16_t>(k);
        cap->boundaries.emplace_back(circle.begin(), circle.end());
        fromOld[k]->facets.push_back(cap);
        // 6. Back to the old web: upside down, coefficient +1, cup with 2 - k dots.
        toOld[k] = fromOld[k]->copy(true);
        toOld[k]->coefficient = ratio(1);
        cap->copyTag->dots = static_cast<uint16_t>(2 - k);
    }
    return true;
}

// ---------------------------------------------------------------- digons

bool web::find2Gon(web** newWebs, std::vector<foam*>& toOld, std::vector<foam*>& fromOld) const {
    // Search: the first source, in list order, with two strands to one sink,
    // slot pairs tried as (0, 1), (1, 2), (2, 0).
    iPoint* v = nullptr;
    iPoint* g = nullptr;
    std::vector<oEdge*> paths[3];
    int s = -1;
    for (iPoint* p : points) {
        if (p->isTransit() || p->isIncoming()) continue;
        iPoint* goals[3] = {nullptr, nullptr, nullptr};
        for (std::vector<oEdge*>& path : paths) path.clear();
        p->findGoals(goals, paths);
        for (int t = 0; t < 3; ++t) {
            if (goals[t] != nullptr && goals[t] == goals[(t + 1) % 3]) {
                s = t;
                break;
            }
        }
        if (s >= 0) {
            v = p;
            g = goals[s];
            break;
        }
    }
    if (v == nullptr) return false;
    const std::vector<oEdge*>& first = paths[s];
    const std::vector<oEdge*>& second = paths[(s + 1) % 3];

    // Rewiring, undone at the end. Save the slots of every end point.
    saveEnds(first);
    saveEnds(second);
    // 1. The rest: without both strands and their transit points.
    std::vector<oEdge*> face(first);
    face.insert(face.end(), second.begin(), second.end());
    std::vector<iPoint*> gone;
    for (oEdge* e : face)
        if (e->points[0] != v) gone.push_back(e->pointAsI(0));
    web rest;
    fillRest(rest, *this, face, gone);
    // 2. Detach both strands from their end points.
    for (oEdge* e : face) detach(e);
    // 3. v's leaving edge into slot 1, g's entering edge into slot 0.
    moveRemaining(v, 1, 0, 2);
    moveRemaining(g, 0, 1, 2);
    // 4. The joining edge from g to v.
    oEdge* join = new oEdge();
    join->points[0] = g;
    join->points[1] = v;
    g->edges[1] = join;
    v->edges[0] = join;
    rest.edges.push_back(join);

    fromOld.resize(2);
    toOld.resize(2);
    for (int k = 0; k < 2; ++k) {
        int sigma = k == 0 ? 1 : -1;
        // 1. The copy of the rest with its identity foam, shifted by sigma.
        fromOld[k] = new foam();
        newWebs[k] = rest.copy(fromOld[k]);
        newWebs[k]->qShift = static_cast<int16_t>(newWebs[k]->qShift + sigma);
        fromOld[k]->coefficient = ratio(sigma);
        // 2. The digon seam, from the sink to the source.
        iEdge* seam = newSeam(g, v);
        // 3. The two digon facets, the second with k dots.
        facet* d1 = newFacet(0);
        appendChain(d1->boundaries.front(), first);
        d1->boundaries.front().push_back(seam);
        facet* d2 = newFacet(static_cast<uint16_t>(k));
        appendChain(d2->boundaries.front(), second);
        d2->boundaries.front().push_back(seam);
        // 4. The seam replaces the joining edge in its identity facet.
        facet* idF = join->idFacet;
        if (!replaceFirst(idF, join, seam)) throw errDigonSeam;
        // 5. Seam facets.
        setFacets(seam, d1, d2, idF);
        // 6. Into the foam.
        fromOld[k]->facets.push_back(d1);
        fromOld[k]->facets.push_back(d2);
        fromOld[k]->singulars.push_back(seam);
        // 7. Back to the old web: upside down, dots 1 - k and 0, coefficient +1.
        toOld[k] = fromOld[k]->copy(true);
        d2->copyTag->dots = 0;
        d1->copyTag->dots = static_cast<uint16_t>(1 - k);
        toOld[k]->coefficient = ratio(1);
    }

    // 1. Only two new webs.
    newWebs[2] = nullptr;
    // 2. The joining edge lives on only in the copies.
    delete join;
    // 3. The old web as it was.
    restoreEnds(first);
    restoreEnds(second);
    // 4. Degree test: -1, +1, +1, -1.
    if (fromOld[0]->degree() != -1 || fromOld[1]->degree() != 1 || toOld[0]->degree() != 1 ||
        toOld[1]->degree() != -1) {
        std::cerr << "digon degree error.\n";
        throw errDigonDegree;
    }
    return true;
}

// ---------------------------------------------------------------- squares

bool web::find4Gon(web** newWebs, std::vector<foam*>& toOld, std::vector<foam*>& fromOld) const {
    iPoint* V = nullptr;
    iPoint* N1 = nullptr;
    iPoint* N2 = nullptr;
    iPoint* W = nullptr;
    int si = 0, sj = 0, x1 = 0, x2 = 0;
    std::vector<oEdge*> pv[3];     // V's paths
    std::vector<oEdge*> pn[3][3];  // the paths of V's goals
    iPoint* n[3];
    iPoint* gl[3][3];

    // 1. Every point that is neither a transit point nor a sink is a source V.
    for (iPoint* p : points) {
        if (p->isTransit() || p->isIncoming()) continue;
        // 2. Goals of V, then of each of its goals.
        for (int k = 0; k < 3; ++k) {
            n[k] = nullptr;
            pv[k].clear();
        }
        p->findGoals(n, pv);
        for (int k = 0; k < 3; ++k) {
            if (n[k] == nullptr) continue;
            for (int m = 0; m < 3; ++m) {
                gl[k][m] = nullptr;
                pn[k][m].clear();
            }
            n[k]->findGoals(gl[k], pn[k]);
        }
        // 3. At each goal, the highest slot that leads back to V.
        int x[3] = {0, 0, 0};
        for (int k = 0; k < 3; ++k) {
            if (n[k] == nullptr) continue;
            int m = 2;
            while (m >= 0 && gl[k][m] != p) --m;
            if (m < 0) throw errSquareGoal;
            x[k] = m;
        }
        // 4. Slot pairs (0, 1), (1, 2), (2, 0); l is the third slot.
        for (int i = 0; i < 3; ++i) {
            int j = (i + 1) % 3, l = (i + 2) % 3;
            if (n[i] == nullptr || n[j] == nullptr || n[i] == n[j]) continue;
            if (n[l] == n[i] || n[l] == n[j]) continue;
            iPoint* w = gl[i][(x[i] + 1) % 3];
            if (w == nullptr || w == p) continue;
            if (gl[i][(x[i] + 2) % 3] == w) continue;
            if (gl[j][(x[j] + 1) % 3] == w) continue;
            if (gl[j][(x[j] + 2) % 3] != w) continue;
            V = p;
            N1 = n[i];
            N2 = n[j];
            W = w;
            si = i;
            sj = j;
            x1 = x[i];
            x2 = x[j];
            break;
        }
        // 5. Otherwise the next point.
        if (V != nullptr) break;
    }
    if (V == nullptr) return false;

    // 6. The chains, each from its source to its sink, and the square's edges.
    const std::vector<oEdge*>& A = pv[si];
    std::vector<oEdge*> B(pn[si][(x1 + 1) % 3].rbegin(), pn[si][(x1 + 1) % 3].rend());
    std::vector<oEdge*> C(pn[sj][(x2 + 2) % 3].rbegin(), pn[sj][(x2 + 2) % 3].rend());
    const std::vector<oEdge*>& D = pv[sj];
    std::vector<oEdge*> square(A);
    square.insert(square.end(), B.begin(), B.end());
    square.insert(square.end(), C.begin(), C.end());
    square.insert(square.end(), D.begin(), D.end());

    // 8. Save the slots of every end point.
    saveEnds(square);
    // 7, 9. Rest 1 without the square's edges and the chains' transit points;
    //    the square's edges detached from their end points.
    std::vector<iPoint*> gone;
    for (oEdge* e : square)
        if (e->points[0] != V && e->points[0] != W) gone.push_back(e->pointAsI(0));
    web rest1;
    fillRest(rest1, *this, square, gone);
    for (oEdge* e : square) detach(e);
    // 10. Each corner's remaining edge into place.
    moveRemaining(V, 1, 0, 2);
    moveRemaining(W, 1, 0, 2);
    moveRemaining(N1, 0, 1, 2);
    moveRemaining(N2, 0, 1, 2);
    // 11. Rest 2 as rest 1 is now.
    web rest2;
    rest2.qShift = rest1.qShift;
    rest2.points = rest1.points;
    rest2.edges = rest1.edges;

    // 12. Resolution 1: E1 from N1 to V, E2 from N2 to W.
    oEdge* E1 = new oEdge();
    E1->points[0] = N1;
    E1->points[1] = V;
    N1->edges[1] = E1;
    V->edges[0] = E1;
    oEdge* E2 = new oEdge();
    E2->points[0] = N2;
    E2->points[1] = W;
    N2->edges[1] = E2;
    W->edges[0] = E2;
    rest1.edges.push_back(E1);
    rest1.edges.push_back(E2);

    // 13. Exactly two foams each way.
    fromOld.resize(2);
    toOld.resize(2);

    // 14. The first resolution with its identity foam.
    fromOld[0] = new foam();
    newWebs[0] = rest1.copy(fromOld[0]);
    fromOld[0]->coefficient = ratio(-1);
    // 15. Seams and facets: X1 = A, S1; Y1 = B, S1, D, S2; Z1 = C, S2.
    iEdge* S1 = newSeam(N1, V);
    iEdge* S2 = newSeam(N2, W);
    facet* X1 = newFacet(0);
    facet* Y1 = newFacet(0);
    facet* Z1 = newFacet(0);
    appendChain(X1->boundaries.front(), A);
    X1->boundaries.front().push_back(S1);
    appendChain(Y1->boundaries.front(), B);
    Y1->boundaries.front().push_back(S1);
    appendChain(Y1->boundaries.front(), D);
    Y1->boundaries.front().push_back(S2);
    appendChain(Z1->boundaries.front(), C);
    Z1->boundaries.front().push_back(S2);
    // 16. The seams replace E1 and E2 in their identity facets.
    facet* idF1 = E1->idFacet;
    facet* idF2 = E2->idFacet;
    if (!replaceFirst(idF1, E1, S1)) throw errSquareSeamE1;
    if (!replaceFirst(idF2, E2, S2)) throw errSquareSeamE2;
    // 17. Seam facets; into the foam; E1 and E2 are done.
    setFacets(S1, idF1, X1, Y1);
    setFacets(S2, Z1, Y1, idF2);
    fromOld[0]->facets.push_back(X1);
    fromOld[0]->facets.push_back(Y1);
    fromOld[0]->facets.push_back(Z1);
    fromOld[0]->singulars.push_back(S1);
    fromOld[0]->singulars.push_back(S2);
    delete E1;
    delete E2;

    // 18. Resolution 2: E3 from N1 to W, E4 from N2 to V.
    oEdge* E3 = new oEdge();
    E3->points[0] = N1;
    E3->points[1] = W;
    N1->edges[1] = E3;
    W->edges[0] = E3;
    oEdge* E4 = new oEdge();
    E4->points[0] = N2;
    E4->points[1] = V;
    N2->edges[1] = E4;
    V->edges[0] = E4;
    rest2.edges.push_back(E3);
    rest2.edges.push_back(E4);

    // 19. The second resolution with its identity foam.
    fromOld[1] = new foam();
    newWebs[1] = rest2.copy(fromOld[1]);
    newWebs[2] = nullptr;
    fromOld[1]->coefficient = ratio(1);
    // 20. X2 = B, S3; Y2 = A, S3, C, S4; Z2 = D, S4.
    iEdge* S3 = newSeam(N1, W);
    iEdge* S4 = newSeam(N2, V);
    facet* X2 = newFacet(0);
    facet* Y2 = newFacet(0);
    facet* Z2 = newFacet(0);
    appendChain(X2->boundaries.front(), B);
    X2->boundaries.front().push_back(S3);
    appendChain(Y2->boundaries.front(), A);
    Y2->boundaries.front().push_back(S3);
    appendChain(Y2->boundaries.front(), C);
    Y2->boundaries.front().push_back(S4);
    appendChain(Z2->boundaries.front(), D);
    Z2->boundaries.front().push_back(S4);
    facet* idF3 = E3->idFacet;
    facet* idF4 = E4->idFacet;
    if (!replaceFirst(idF3, E3, S3)) throw errSquareSeamE3;
    if (!replaceFirst(idF4, E4, S4)) throw errSquareSeamE4;
    setFacets(S3, Y2, X2, idF3);
    setFacets(S4, idF4, Y2, Z2);
    fromOld[1]->facets.push_back(X2);
    fromOld[1]->facets.push_back(Y2);
    fromOld[1]->facets.push_back(Z2);
    fromOld[1]->singulars.push_back(S3);
    fromOld[1]->singulars.push_back(S4);

    // 21. The old web as it was; E3 and E4 are done.
    restoreEnds(square);
    delete E3;
    delete E4;

    // 22. Back to the old web: upside down, coefficients negated.
    toOld.resize(2);
    ratio minusOne(-1);
    for (int k = 0; k < 2; ++k) {
        toOld[k] = fromOld[k]->copy(true);
        toOld[k]->coefficient *= minusOne;
    }
    // 23. Every foam has degree 0.
    if (fromOld[0]->degree() != 0 || fromOld[1]->degree() != 0 || toOld[0]->degree() != 0 ||
        toOld[1]->degree() != 0) {
        std::cerr << "square degree error.\n";
        throw errSquareDegree;
    }
    // 24. The rests free only their list nodes.
    return true;
}

// ---------------------------------------------------------------- dispatch

int web::findNGon(web** newWebs, std::vector<foam*>& toOld, std::vector<foam*>& fromOld) const {
    if (find0Gon(newWebs, toOld, fromOld)) return faceCircle;
    if (find2Gon(newWebs, toOld, fromOld)) return faceDigon;
    if (find4Gon(newWebs, toOld, fromOld)) return faceSquare;
    return faceNone;
}


// ---------------------------------------------------------------- copy tags

void tagByPosition(const web& w0, const web& w) {
    auto b = w.edges.begin();
    for (oEdge* e : w0.edges) e->copyTag = *b++;
    auto q = w.points.begin();
    for (iPoint* p : w0.points) p->copyTag = *q++;
}

void clearCopyTags(const web& w0) {
    for (oEdge* e : w0.edges) e->copyTag = nullptr;
    for (iPoint* p : w0.points) p->copyTag = nullptr;
}

void followPointTags(foam* f) {
    for (iEdge* s : f->singulars)
        for (int i = 0; i < 2; ++i)
            if (s->points[i] != nullptr && s->points[i]->copyTag != nullptr)
                s->points[i] = s->points[i]->copyTag;
}

// ---------------------------------------------------------------- derived products
// Circle and digon removal give new webs that are copies of one rest, with
// foams that differ only in the dots of a facet and in sign. Gluing the foams
// of new web b onto a combination gives, term by term, the image of the
// product with the foams of new web 0 under the correspondence of the two
// webs, up to those dots and that sign: gluing only matches objects and adds
// dots and coefficients. So the products for web 0 are made by gluing, the
// others as copies of them in which the correspondence replaces web edges and
// vertices. Every correspondence is checked first; without one, each new web
// gets its own products.

namespace {

// Points the copyTag of each edge and inner point of w0 at the object in the
// same list position of w; false (tags cleared) unless the lists have the same
// lengths and the tags carry every end and every slot of w0 onto w's.
bool tagCorrespondence(const web& w0, const web& w) {
    if (w0.edges.size() != w.edges.size() || w0.points.size() != w.points.size()) return false;
    tagByPosition(w0, w);
    auto image = [](point* p) -> point* {
        if (p == nullptr || !p->isInner) return p;
        return p->asIPoint()->copyTag;
    };
    bool ok = true;
    for (auto a = w0.edges.begin(), b = w.edges.begin(); ok && a != w0.edges.end(); ++a, ++b)
        for (int i = 0; i < 2; ++i)
            if (image((*a)->points[i]) != (*b)->points[i]) ok = false;
    for (auto a = w0.points.begin(), b = w.points.begin(); ok && a != w0.points.end(); ++a, ++b)
        for (int k = 0; k < 3; ++k) {
            oEdge* e = (*a)->edges[k];
            if ((e == nullptr ? nullptr : e->copyTag) != (*b)->edges[k]) ok = false;
        }
    if (!ok) clearCopyTags(w0);
    return ok;
}

// With the correspondence of two webs tagged: whether F is the image of F0,
// position by position, up to dots and the sign of a unit coefficient.
// dots[j] receives the dots of facet j of F minus those of F0, negate whether
// the coefficients differ.
bool isImage(const foam& F0, const foam& F, std::vector<int>& dots, bool& negate) {
    int s0 = 0, s = 0;
    if (!F0.coefficient.isUnit(s0) || !F.coefficient.isUnit(s)) return false;
    negate = s0 != s;
    if (F0.facets.size() != F.facets.size() || F0.singulars.size() != F.singulars.size())
        return false;
    // Seams and facets correspond by position; their copyTags say so.
    for (auto a = F0.singulars.begin(), b = F.singulars.begin(); a != F0.singulars.end(); ++a, ++b)
        (*a)->copyTag = *b;
    for (auto a = F0.facets.begin(), b = F.facets.begin(); a != F0.facets.end(); ++a, ++b)
        (*a)->copyTag = *b;
    auto image = [](edge* x) -> edge* { return x->copyTag != nullptr ? x->copyTag : x; };
    auto imagePoint = [](iPoint* p) -> iPoint* {
        return p != nullptr && p->copyTag != nullptr ? p->copyTag : p;
    };
    bool ok = true;
    for (auto a = F0.singulars.begin(), b = F.singulars.begin(); ok && a != F0.singulars.end();
         ++a, ++b) {
        for (int i = 0; i < 2; ++i)
            if (imagePoint((*a)->points[i]) != (*b)->points[i]) ok = false;
        for (int k = 0; k < 3; ++k)
            if ((*a)->facets[k]->copyTag != (*b)->facets[k]) ok = false;
    }
    dots.clear();
    for (auto a = F0.facets.begin(), b = F.facets.begin(); ok && a != F0.facets.end(); ++a, ++b) {
        dots.push_back(static_cast<int>((*b)->dots) - static_cast<int>((*a)->dots));
        if ((*a)->boundaries.size() != (*b)->boundaries.size()) {
            ok = false;
            break;
        }
        for (auto c = (*a)->boundaries.begin(), d = (*b)->boundaries.begin();
             ok && c != (*a)->boundaries.end(); ++c, ++d) {
            if (c->size() != d->size()) {
                ok = false;
                break;
            }
            for (auto x = c->begin(), y = d->begin(); x != c->end(); ++x, ++y)
                if (image(*x) != *y) {
                    ok = false;
                    break;
                }
        }
    }
    for (iEdge* t : F0.singulars) t->copyTag = nullptr;
    for (facet* g : F0.facets) g->copyTag = nullptr;
    return ok;
}

// The plan for new webs 1 to n-1: per web, the dots to add to each facet of
// foams[0] that differs, and whether to negate.
struct derivation {
    std::vector<facet*> followed;           // facets of foams[0] whose dots differ
    std::vector<std::vector<int>> dots;     // [b][i]: dots added at followed[i]
    std::vector<bool> negate;               // [b]
};

// Whether the foams of every new web are images of foams[0]; fills plan.
bool derivable(web* const* newWebs, unsigned n, const std::vector<foam*>& foams,
               derivation& plan) {
    if (n < 2 || !deriveSimplificationProducts) return false;
    std::vector<std::vector<int>> dots(n);
    plan.negate.assign(n, false);
    for (unsigned b = 1; b < n; ++b) {
        if (!tagCorrespondence(*newWebs[0], *newWebs[b])) return false;
        bool negate = false;
        const bool ok = isImage(*foams[0], *foams[b], dots[b], negate);
        clearCopyTags(*newWebs[0]);
        if (!ok) return false;
        plan.negate[b] = negate;
    }
    // The facets whose dots differ for some web.
    plan.followed.clear();
    plan.dots.assign(n, {});
    size_t j = 0;
    for (facet* g : foams[0]->facets) {
        bool differs = false;
        for (unsigned b = 1; b < n; ++b) differs = differs || dots[b][j] != 0;
        if (differs) {
            plan.followed.push_back(g);
            for (unsigned b = 1; b < n; ++b) plan.dots[b].push_back(dots[b][j]);
        }
        ++j;
    }
    return true;
}

// ---------------------------------------------------------------- circle products
// The foam of circle removal for new web 0 is the identity foam between the
// rest of the old web and new web 0, together with a disk on the circle. Gluing
// it onto a term relabels the term's edges and vertices of the rest by those
// of new web 0 and caps the term's cycle that runs around the circle: that
// cycle leaves its facet, which takes the disk's dots. Done in place, this
// spares the copy of the whole identity foam and the gluing walks.

// Marks the circle's edges while the rest is tagged.
oEdge circleMark;

struct circleRelabel {
    const web* old = nullptr;  // null: glue every term
    const web* new0 = nullptr;
    const facet* disk = nullptr;
    std::vector<oEdge*> circle;
    std::vector<iPoint*> gone;
};

// Whether foam0 is the identity between the rest of old and new0 with a disk
// as its last facet, as circle removal makes it, and the plan follows no
// other facet; fills R (R.old stays null otherwise).
void planCircleRelabel(const web& old, const web& new0, const foam& foam0,
                       const derivation& plan, circleRelabel& R) {
    R = circleRelabel();
    if (foam0.facets.empty()) return;
    const facet* disk = foam0.facets.back();
    if (disk->boundaries.size() != 1) return;
    for (const facet* g : plan.followed)
        if (g != disk) return;
    std::vector<oEdge*> circle;
    for (edge* x : disk->boundaries.front()) {
        if (x->isInner) return;
        circle.push_back(x->asOEdge());
    }
    if (circle.empty() || old.edges.size() != new0.edges.size() + circle.size()) return;
    std::vector<iPoint*> gone;
    for (oEdge* e : circle) {
        if (std::find(old.edges.begin(), old.edges.end(), e) == old.edges.end()) return;
        if (e->points[0] == nullptr) continue;
        if (!e->points[0]->isInner || !e->pointAsI(0)->isTransit()) return;
        gone.push_back(e->pointAsI(0));
    }
    if (old.points.size() != new0.points.size() + gone.size()) return;
    R.old = &old;
    R.new0 = &new0;
    R.disk = disk;
    R.circle = std::move(circle);
    R.gone = std::move(gone);
}

// Tags the rest of the old web with new web 0, position by position, and the
// circle with circleMark; clearCopyTags of the old web clears them.
void tagRest(const circleRelabel& R) {
    auto c = R.new0->edges.begin();
    for (oEdge* e : R.old->edges) e->copyTag = holds(R.circle, e) ? &circleMark : *c++;
    auto q = R.new0->points.begin();
    for (iPoint* p : R.old->points)
        if (!holds(R.gone, p)) p->copyTag = *q++;
}


// With the rest tagged: a times foam0 in place, or false with a unchanged when
// a does not hold the circle as one whole cycle. capped receives the facet
// that took the disk. The product's degree is checked as gluing checks it.
bool relabelTerm(foam* a, const foam& foam0, int d0, const circleRelabel& R, facet*& capped) {
    // 1. The cycle around the circle; the same walk takes a's degree.
    facet* holder = nullptr;
    nodeList<boundary>::iterator around;
    int before = 0;
    const uint32_t epoch = web::strandEpoch;
    for (facet* f : a->facets) {
        before += facetDegree(f);
        for (auto c = f->boundaries.begin(); c != f->boundaries.end(); ++c) {
            size_t marked = 0;
            for (const edge* x : *c) {
                before += startsStrand(x, epoch);
                if (x->copyTag == &circleMark) ++marked;
            }
            if (marked == 0) continue;
            if (holder != nullptr || marked != c->size() || marked != R.circle.size()) return false;
            holder = f;
            around = c;
        }
    }
    if (holder == nullptr) return false;
    // 2. The cap: the cycle goes, the facet takes the disk's dots.
    holder->boundaries.erase(around);
    holder->dots = static_cast<uint16_t>(holder->dots + R.disk->dots);
    // 3. Edges and vertices of the rest become those of new web 0; the same
    //    walk takes the degree of the product.
    int degree = 0;
    for (facet* f : a->facets) {
        degree += facetDegree(f);
        for (boundary& c : f->boundaries)
            for (edge*& x : c) {
                if (!x->isInner && x->copyTag != nullptr) x = x->copyTag;
                degree += startsStrand(x, epoch);
            }
    }
    followPointTags(a);
    a->coefficient *= foam0.coefficient;
    a->normalEpoch = 0;
    a->formHash = 0;
    // 4. Gluing adds the degrees.
    if (degree != before + d0) {
        std::cerr << "Degree error while gluing: degree should be " << before + d0
                  << ", but is " << degree << "\n";
        throw errGlueDegree;
    }
    capped = holder;
    return true;
}

// What the products with foams[0] leave for the copies: per term, the
// facets that now hold the followed ones.
struct productTrail {
    std::vector<facet*> owners;  // plan.followed.size() per term
};

// The products of one combination with foam0, glued on each term as
// glueLcfoams does, or with a circle plan (circle.old set, foam0 of degree
// d0) relabelled in place where the term allows it. L keeps the products.
void glueProducts(lcfoams* L, foam* foam0, int d0, const derivation& plan,
                  const circleRelabel& circle, productTrail& trail) {
    const size_t terms = L->foams.size(), m = plan.followed.size();
    trail.owners.assign(terms * m, nullptr);
    std::vector<bool> done(terms, false);
    if (circle.old != nullptr && terms != 0) {
        tagRest(circle);
        try {
            size_t u = 0;
            for (foam* a : L->foams) {
                facet* capped = nullptr;
                if (relabelTerm(a, *foam0, d0, circle, capped)) {
                    done[u] = true;
                    std::fill_n(trail.owners.begin() + static_cast<std::ptrdiff_t>(u * m), m,
                                capped);
                }
                ++u;
            }
        } catch (...) {
            clearCopyTags(*circle.old);
            throw;
        }
        clearCopyTags(*circle.old);
    }
    static std::vector<facet*> track;
    size_t u = 0;
    for (foam* a : L->foams) {
        if (!done[u]) {
            foam* G = foam0->copy(false);
            track.clear();
            for (facet* g : plan.followed) track.push_back(g->copyTag);
            a->glueFoam(G, track);
            std::copy(track.begin(), track.end(),
                      trail.owners.begin() + static_cast<std::ptrdiff_t>(u * m));
        }
        ++u;
    }
}

// With new web 0 tagged with new web b: D receives the copies of the terms of
// L that stand for its products with the foam of web b. A copy that the
// relations would drop as soon as D is simplified is not made.
void copyProducts(const lcfoams& L, const derivation& plan, unsigned b,
                  const productTrail& trail, lcfoams* D) {
    const size_t m = plan.followed.size();
    size_t t = 0;
    for (foam* a : L.foams) {
        if (a->vanishesWithDots(trail.owners.data() + t * m, plan.dots[b].data(), m)) {
            ++t;
            continue;
        }
        // Web edges of new web 0 become those of web b in the copy.
        foam* R = a->copy(false);
        followPointTags(R);
        for (size_t i = 0; i < m; ++i) {
            facet* g = trail.owners[t * m + i]->copyTag;
            g->dots = static_cast<uint16_t>(static_cast<int>(g->dots) + plan.dots[b][i]);
        }
        if (plan.negate[b]) R->coefficient.negate();
        D->foams.push_back(R);
        ++t;
    }
}

typedef std::vector<std::pair<unsigned, std::vector<lcfoams*>>> derivedLines;

// The products of the entries of an old column or row with the foams of the
// new webs: lines receives, per non-empty entry in order, its index and the
// combinations for new webs 0 to n-1, the entry itself holding web 0's. The
// products for web 0 are made first, then the copies for each other web
// under one tagging of its correspondence. An empty entry is freed and gives
// no line (as copying drops it).
void deriveLines(const std::list<SparseEntry<lcfoams>>& entries, foam* foam0,
                 web* const* newWebs, unsigned n, const derivation& plan,
                 const circleRelabel& circle, derivedLines& lines) {
    std::vector<productTrail> trails;
    int d0 = 0;
    for (const SparseEntry<lcfoams>& e : entries) {
        lcfoams* L = e.value;
        if (L->foams.empty()) {
            L->kill();
            continue;
        }
        // The in-place relabelling of a circle plan checks degrees with it.
        if (trails.empty() && circle.old != nullptr) d0 = foam0->degree();
        trails.emplace_back();
        glueProducts(L, foam0, d0, plan, circle, trails.back());
        lines.emplace_back(e.index, std::vector<lcfoams*>{L});
    }
    if (lines.empty()) return;
    for (unsigned b = 1; b < n; ++b) {
        if (!tagCorrespondence(*newWebs[0], *newWebs[b])) throw errDigonSeam;
        for (size_t k = 0; k < lines.size(); ++k) {
            lcfoams* D = new lcfoams();
            lines[k].second.push_back(D);
            copyProducts(*lines[k].second[0], plan, b, trails[k], D);
        }
        clearCopyTags(*newWebs[0]);
    }
}

}  // namespace

// ---------------------------------------------------------------- one space

int one::oneSimplify(two* prev, two* next, bool restart, candidateQueue* queue,
                     unsigned prevIndex, bool reducedLast) {
    // The scan position, shared by all spaces.
    static unsigned idx = 0;
    if (restart) {
        idx = 0;
        return noFaceLeft;
    }

    // 1. Scan for the next web with a circle, a digon or a square.
    web* newWebs[3] = {nullptr, nullptr, nullptr};
    std::vector<foam*> toOld;
    std::vector<foam*> fromOld;
    int code = faceNone;
    while (idx < webs.size()) {
        web* w = webs[idx];
        if (w != nullptr) {
            code = w->findNGon(newWebs, toOld, fromOld);
            if (code != faceNone) break;
        }
        ++idx;
    }
    if (code == faceNone) return noFaceLeft;
    web* old = webs[idx];

    // 2. Final reduced step: a circle becomes one web with the old q-shift.
    unsigned n = code == faceCircle ? 3 : 2;
    if (reducedLast) {
        // Every web is a single loop here. A digon or a square is a broken
        // invariant, and so is a circle with a rest: the kept foams of the
        // first summand hold the first new web's edges, so they fit the
        // middle web only when the rest is empty. Free the outputs and throw.
        bool emptyRest =
            code == faceCircle && newWebs[1]->points.empty() && newWebs[1]->edges.empty();
        if (!emptyRest) {
            for (unsigned b = 0; b < n; ++b) {
                deleteWeb(newWebs[b]);
                deleteFoam(toOld[b]);
                deleteFoam(fromOld[b]);
            }
            throw errReducedLastFace;
        }
        deleteWeb(newWebs[0]);
        deleteWeb(newWebs[2]);
        for (unsigned b = 1; b < 3; ++b) {
            deleteFoam(toOld[b]);
            deleteFoam(fromOld[b]);
        }
        newWebs[0] = newWebs[1];
        n = 1;
    }

    // 3. Append the new webs; new web b takes slot (old size) + b.
    for (unsigned b = 0; b < n; ++b) webs.push_back(newWebs[b]);

    // 4. Outgoing map: the old column becomes one column per new web.
    //    The last new column takes the old column's combinations instead of
    //    copies; the old column then goes without freeing them.
    //    When the foams of the new webs are images of those of web 0, the
    //    products are made once and copied (see deriveLines); the old
    //    combinations then hold the products for web 0.
    derivation plan;
    if (next != nullptr) {
        const bool derived = idx < next->colsSize() && next->colsSM(idx) != nullptr &&
                             derivable(newWebs, n, toOld, plan);
        if (derived) {
            circleRelabel relabel;
            if (code == faceCircle) planCircleRelabel(*old, *newWebs[0], *toOld[0], plan, relabel);
            // The entries of the old column, in row order, with their products.
            derivedLines lines;
            deriveLines(*next->colsSM(idx), toOld[0], newWebs, n, plan, relabel, lines);
            // One new column per new web, filled as copying the old one would.
            const uint32_t C = next->colsSize();
            next->addCols(n);
            for (unsigned b = 0; b < n; ++b)
                for (auto& line : lines) next->set(line.first, C + b, line.second[b], true);
        } else {
            next->copyCols(idx, n - 1, &lcfoams::copyNoDualAndDeleteZero);
            next->copyCols(idx, 1, &lcfoams::takeAndDeleteZero);
        }
        for (unsigned b = 0; b < n; ++b) {
            unsigned c = next->colsSize() - n + b;
            auto* col = next->colsSM(c);
            for (auto it = col->begin(); it != col->end();) {
                unsigned r = it->index;
                lcfoams* L = it->value;
                if (!derived) L->glueLcfoams(toOld[b], false, false);
                if (L->simplify()) {
                    L->kill();
                    next->erase(r, c, nullptr, &it);
                    continue;
                }
                if (queue != nullptr && L->dualEqualsInverse(*webs[c]))
                    queue->push_back({prevIndex + 1, r, c});
                ++it;
            }
        }
        next->eraseCol(idx, nullptr);
    }

    // 5. Incoming map: the old row becomes one row per new web.
    //    The last new row takes the old row's combinations, as above.
    if (prev != nullptr) {
        const bool derived = idx < prev->rowsSize() && prev->rowsSM(idx) != nullptr &&
                             derivable(newWebs, n, fromOld, plan);
        if (derived) {
            circleRelabel relabel;
            if (code == faceCircle)
                planCircleRelabel(*old, *newWebs[0], *fromOld[0], plan, relabel);
            derivedLines lines;
            deriveLines(*prev->rowsSM(idx), fromOld[0], newWebs, n, plan, relabel, lines);
            const uint32_t R = prev->rowsSize();
            prev->addRows(n);
            for (unsigned b = 0; b < n; ++b)
                for (auto& line : lines) prev->set(R + b, line.first, line.second[b], true);
        } else {
            prev->copyRows(idx, n - 1, &lcfoams::copyNoDualAndDeleteZero);
            prev->copyRows(idx, 1, &lcfoams::takeAndDeleteZero);
        }
        for (unsigned b = 0; b < n; ++b) {
            unsigned r = prev->rowsSize() - n + b;
            auto* row = prev->rowsSM(r);
            for (auto it = row->begin(); it != row->end();) {
                unsigned c = it->index;
                lcfoams* L = it->value;
                if (!derived) L->glueLcfoams(fromOld[b], false, false);
                L->simplify();
                if (L->simplifyKeeps() ? L->foams.empty() : L->simplify()) {
                    L->kill();
                    prev->erase(r, c, &it, nullptr);
                    continue;
                }
                if (queue != nullptr && L->dualEqualsInverse(*webs[r]))
                    queue->push_back({prevIndex, r, c});
                ++it;
            }
        }
        prev->eraseRow(idx, nullptr);
    }

    // 6. The foams of the removal have served.
    for (unsigned b = 0; b < n; ++b) {
        deleteFoam(toOld[b]);
        deleteFoam(fromOld[b]);
    }

    // 7. The old web goes; its slot stays null.
    webs[idx] = nullptr;
    deleteWeb(old);

    // 8. idx stays: the next call moves past the null slot.
    return code;
}
