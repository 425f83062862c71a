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

// A new edge of a removed face's resolution, from the corner `from` (a sink
// of the old web) to the corner `to` (a source), in slot 1 of from and slot 0
// of to, as those corners become transit points.
oEdge* newStrand(iPoint* from, iPoint* to) {
    oEdge* e = new oEdge();
    e->points[0] = from;
    e->points[1] = to;
    from->edges[1] = e;
    to->edges[0] = e;
    return e;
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

namespace {

// What the search of digon removal finds: the source v, the sink g, and v's
// three paths, of which paths[s] and paths[(s + 1) % 3] are the two strands
// from v to g.
struct digonSearch {
    iPoint* v = nullptr;
    iPoint* g = nullptr;
    std::vector<oEdge*> paths[3];
    int s = -1;

    const std::vector<oEdge*>& first() const { return paths[s]; }
    const std::vector<oEdge*>& second() const { return paths[(s + 1) % 3]; }
};

// The search of digon removal: the first source, in list order, with two
// strands to one sink, slot pairs tried as (0, 1), (1, 2), (2, 0); false when
// no source has one.
bool findDigon(const nodeList<iPoint*>& points, digonSearch& d) {
    for (iPoint* v : points) {
        // 1. Every source: its goals and paths.
        if (v->isTransit() || v->isIncoming()) continue;
        iPoint* goals[3] = {nullptr, nullptr, nullptr};
        for (std::vector<oEdge*>& path : d.paths) path.clear();
        v->findGoals(goals, d.paths);
        // 2. The first slot s whose goal is not null and is that of slot s + 1.
        for (int s = 0; s < 3; ++s) {
            if (goals[s] != nullptr && goals[s] == goals[(s + 1) % 3]) {
                d.v = v;
                d.g = goals[s];
                d.s = s;
                return true;
            }
        }
        // 3. Otherwise the loop goes on with the next point.
    }
    return false;
}

// The construction of digon removal for summand k, with sigma = +1 for k = 0
// and -1 for k = 1: newWeb, rest's copy, with the foam `from` from the old web
// to it and the foam `to` back; the digon seam takes the joining edge's place.
void buildDigonSummand(int k, const web& rest, const digonSearch& d, oEdge* join, web*& newWeb,
                       foam*& from, foam*& to) {
    const int sigma = k == 0 ? 1 : -1;
    // 1. The copy of the rest with its identity foam, shifted by sigma.
    from = new foam();
    newWeb = rest.copy(from);
    newWeb->qShift = static_cast<int16_t>(newWeb->qShift + sigma);
    from->coefficient = ratio(sigma);
    // 2. The digon seam, from the sink to the source.
    iEdge* seam = newSeam(d.g, d.v);
    // 3. The two digon facets, the second with k dots.
    facet* d1 = newFacet(0);
    appendChain(d1->boundaries.front(), d.first());
    d1->boundaries.front().push_back(seam);
    facet* d2 = newFacet(static_cast<uint16_t>(k));
    appendChain(d2->boundaries.front(), d.second());
    d2->boundaries.front().push_back(seam);
    // 4. The seam replaces the joining edge in its identity facet.
    facet* idF = join->idFacet;
    if (!replaceFirst(idF, join, seam)) throw errDigonSeam;
    // 5. Seam facets.
    setFacets(seam, d1, d2, idF);
    // 6. Into the foam.
    from->facets.push_back(d1);
    from->facets.push_back(d2);
    from->singulars.push_back(seam);
    // 7. Back to the old web: upside down, dots 1 - k and 0, coefficient +1.
    to = from->copy(true);
    d2->copyTag->dots = 0;
    d1->copyTag->dots = static_cast<uint16_t>(1 - k);
    to->coefficient = ratio(1);
}

}  // namespace

bool web::find2Gon(web** newWebs, std::vector<foam*>& toOld, std::vector<foam*>& fromOld) const {
    // 1. Search: a source v with two strands, first and second, to one sink g.
    digonSearch d;
    if (!findDigon(points, d)) return false;
    iPoint* const v = d.v;
    iPoint* const g = d.g;
    const std::vector<oEdge*>& first = d.first();
    const std::vector<oEdge*>& second = d.second();

    // Steps 2 to 6 rewire the old web's points; step 10 undoes it.
    // 2. Save the slots of both end points of every edge of both strands.
    saveEnds(first);
    saveEnds(second);
    // 3. The rest: without both strands and their transit points.
    std::vector<oEdge*> face(first);
    face.insert(face.end(), second.begin(), second.end());
    std::vector<iPoint*> gone;
    for (oEdge* e : face)
        if (e->points[0] != v) gone.push_back(e->pointAsI(0));
    web rest;
    fillRest(rest, *this, face, gone);
    // 4. Detach both strands from their end points.
    for (oEdge* e : face) detach(e);
    // 5. v's leaving edge into slot 1, g's entering edge into slot 0.
    moveRemaining(v, 1, 0, 2);
    moveRemaining(g, 0, 1, 2);
    // 6. The joining edge from g to v, at the end of the rest's edges.
    oEdge* join = newStrand(g, v);
    rest.edges.push_back(join);

    // 7. Two new webs, each with its foams both ways.
    fromOld.resize(2);
    toOld.resize(2);
    for (int k = 0; k < 2; ++k)
        buildDigonSummand(k, rest, d, join, newWebs[k], fromOld[k], toOld[k]);
    // 8. No third new web.
    newWebs[2] = nullptr;
    // 9. The joining edge lives on only in the copies.
    delete join;
    // 10. The old web as it was.
    restoreEnds(first);
    restoreEnds(second);
    // 11. Degree test: -1, +1, +1, -1.
    if (fromOld[0]->degree() != -1 || fromOld[1]->degree() != 1 || toOld[0]->degree() != 1 ||
        toOld[1]->degree() != -1) {
        std::cerr << "digon degree error.\n";
        throw errDigonDegree;
    }
    return true;
}

// ---------------------------------------------------------------- squares

namespace {

// What the search of square removal finds: the source V at which it stands,
// its goals N1 and N2 at the slots si and sj, the slots x1 and x2 at which N1
// and N2 lead back to V, the other source W, and the paths walked to find
// them: V's, and those of each of V's goals.
struct squareSearch {
    std::vector<oEdge*> pv[3];     // V's paths
    std::vector<oEdge*> pn[3][3];  // the paths of V's goals
    iPoint* V = nullptr;
    iPoint* N1 = nullptr;
    iPoint* N2 = nullptr;
    iPoint* W = nullptr;
    int si = 0, sj = 0, x1 = 0, x2 = 0;
};

// Steps 1 to 5 of square removal: the first square at a source, in list order,
// and at its first slot pair that qualifies; false when there is none.
bool findSquare(const nodeList<iPoint*>& points, squareSearch& q) {
    iPoint* n[3];
    iPoint* g[3][3];
    // 1. Every point that is neither a transit point nor a sink is a source V.
    for (iPoint* V : points) {
        if (V->isTransit() || V->isIncoming()) continue;
        // 2. Goals n of V, then goals g[k] of each goal n[k].
        for (int k = 0; k < 3; ++k) {
            n[k] = nullptr;
            q.pv[k].clear();
        }
        V->findGoals(n, q.pv);
        for (int k = 0; k < 3; ++k) {
            if (n[k] == nullptr) continue;
            for (int m = 0; m < 3; ++m) {
                g[k][m] = nullptr;
                q.pn[k][m].clear();
            }
            n[k]->findGoals(g[k], q.pn[k]);
        }
        // 3. At each goal, x[k]: the highest slot that leads back to V.
        int x[3] = {0, 0, 0};
        for (int k = 0; k < 3; ++k) {
            if (n[k] == nullptr) continue;
            int m = 2;
            while (m >= 0 && g[k][m] != V) --m;
            if (m < 0) throw errSquareGoal;
            x[k] = m;
        }
        // 4. Slot pairs (i, j) = (0, 1), (1, 2), (2, 0); l is the third slot.
        for (int i = 0; i < 3; ++i) {
            int j = (i + 1) % 3, l = (i + 2) % 3;
            if (n[i] == nullptr || n[j] == nullptr || n[i] == n[j]) continue;
            if (n[l] == n[i] || n[l] == n[j]) continue;
            iPoint* w = g[i][(x[i] + 1) % 3];
            if (w == nullptr || w == V) continue;
            if (g[i][(x[i] + 2) % 3] == w) continue;
            if (g[j][(x[j] + 1) % 3] == w) continue;
            if (g[j][(x[j] + 2) % 3] != w) continue;
            q.V = V;
            q.N1 = n[i];
            q.N2 = n[j];
            q.W = w;
            q.si = i;
            q.sj = j;
            q.x1 = x[i];
            q.x2 = x[j];
            return true;
        }
        // 5. Otherwise the loop goes on with the next point.
    }
    return false;
}

// Step 6 of square removal: the four chains, each listed in the direction of
// its edges, from a source to a sink, and the square's edge list A, B, C, D.
struct squareChains {
    const std::vector<oEdge*>& A;  // V to N1: V's path at slot si
    std::vector<oEdge*> B;         // W to N1: N1's path at slot x1 + 1, backwards
    std::vector<oEdge*> C;         // W to N2: N2's path at slot x2 + 2, backwards
    const std::vector<oEdge*>& D;  // V to N2: V's path at slot sj
    std::vector<oEdge*> square;

    explicit squareChains(const squareSearch& q)
        : A(q.pv[q.si]),
          B(q.pn[q.si][(q.x1 + 1) % 3].rbegin(), q.pn[q.si][(q.x1 + 1) % 3].rend()),
          C(q.pn[q.sj][(q.x2 + 2) % 3].rbegin(), q.pn[q.sj][(q.x2 + 2) % 3].rend()),
          D(q.pv[q.sj]),
          square(A) {
        square.insert(square.end(), B.begin(), B.end());
        square.insert(square.end(), C.begin(), C.end());
        square.insert(square.end(), D.begin(), D.end());
    }
};

// One resolution of square removal, the first (k = 0) or the second (k = 1):
// newWeb, rest's copy, with the foam F from the old web to it.
// The strands e1 (from N1) and e2 (from N2) of the resolution give way in F to
// the seams S and T that run where they run: S1 and S2, or S3 and S4.
void buildResolution(int k, const web& rest, oEdge* e1, oEdge* e2, const squareChains& ch,
                     web*& newWeb, foam*& F) {
    const bool first = k == 0;
    // 1. The copy of the rest with its identity foam, coefficient -1 (k = 0)
    //    or +1 (k = 1).
    F = new foam();
    newWeb = rest.copy(F);
    F->coefficient = ratio(first ? -1 : 1);
    // 2. The seams and the facets X = x, S; Y = y1, S, y2, T; Z = z, T, that
    //    is X1 = A, S1; Y1 = B, S1, D, S2; Z1 = C, S2 for k = 0 and
    //    X2 = B, S3; Y2 = A, S3, C, S4; Z2 = D, S4 for k = 1.
    const std::vector<oEdge*>& x = first ? ch.A : ch.B;
    const std::vector<oEdge*>& y1 = first ? ch.B : ch.A;
    const std::vector<oEdge*>& y2 = first ? ch.D : ch.C;
    const std::vector<oEdge*>& z = first ? ch.C : ch.D;
    iEdge* S = newSeam(e1->pointAsI(0), e1->pointAsI(1));
    iEdge* T = newSeam(e2->pointAsI(0), e2->pointAsI(1));
    facet* X = newFacet(0);
    facet* Y = newFacet(0);
    facet* Z = newFacet(0);
    appendChain(X->boundaries.front(), x);
    X->boundaries.front().push_back(S);
    appendChain(Y->boundaries.front(), y1);
    Y->boundaries.front().push_back(S);
    appendChain(Y->boundaries.front(), y2);
    Y->boundaries.front().push_back(T);
    appendChain(Z->boundaries.front(), z);
    Z->boundaries.front().push_back(T);
    // 3. The seams replace e1 and e2 in their identity facets idF1 and idF2.
    facet* idF1 = e1->idFacet;
    facet* idF2 = e2->idFacet;
    if (!replaceFirst(idF1, e1, S)) throw first ? errSquareSeamE1 : errSquareSeamE3;
    if (!replaceFirst(idF2, e2, T)) throw first ? errSquareSeamE2 : errSquareSeamE4;
    // 4. Seam facets in slot order: S1 (idF1, X1, Y1), S2 (Z1, Y1, idF2), or
    //    S3 (Y2, X2, idF1), S4 (idF2, Y2, Z2).
    if (first) {
        setFacets(S, idF1, X, Y);
        setFacets(T, Z, Y, idF2);
    } else {
        setFacets(S, Y, X, idF1);
        setFacets(T, idF2, Y, Z);
    }
    // 5. Into the foam: X, Y, Z, then S, T.
    F->facets.push_back(X);
    F->facets.push_back(Y);
    F->facets.push_back(Z);
    F->singulars.push_back(S);
    F->singulars.push_back(T);
}

}  // namespace

bool web::find4Gon(web** newWebs, std::vector<foam*>& toOld, std::vector<foam*>& fromOld) const {
    // 1.-5. Search: the corners V, N1, W, N2 of the first square.
    squareSearch q;
    if (!findSquare(points, q)) return false;
    iPoint* const V = q.V;
    iPoint* const N1 = q.N1;
    iPoint* const N2 = q.N2;
    iPoint* const W = q.W;

    // 6. The chains, each from its source to its sink, and the square's edges.
    const squareChains ch(q);
    const std::vector<oEdge*>& square = ch.square;
    // 7. Rest 1: the old web without the square's edges and the chains'
    //    transit points (the removals of step 9, made while copying the lists).
    std::vector<iPoint*> gone;
    for (oEdge* e : square)
        if (e->points[0] != V && e->points[0] != W) gone.push_back(e->pointAsI(0));
    web rest1;
    fillRest(rest1, *this, square, gone);
    // 8. Save the slots of both end points of every edge of the square.
    saveEnds(square);
    // 9. The square's edges detached from their end points.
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

    // 12. Resolution 1: E1 from N1 to V, E2 from N2 to W, in rest 1.
    oEdge* E1 = newStrand(N1, V);
    oEdge* E2 = newStrand(N2, W);
    rest1.edges.push_back(E1);
    rest1.edges.push_back(E2);
    // 13. Exactly two foams each way.
    fromOld.resize(2);
    toOld.resize(2);
    // 14. The first new web and its foam; E1 and E2 are done.
    buildResolution(0, rest1, E1, E2, ch, newWebs[0], fromOld[0]);
    delete E1;
    delete E2;

    // 15. Resolution 2: E3 from N1 to W, E4 from N2 to V, in rest 2.
    oEdge* E3 = newStrand(N1, W);
    oEdge* E4 = newStrand(N2, V);
    rest2.edges.push_back(E3);
    rest2.edges.push_back(E4);
    // 16. The second new web and its foam; no third new web.
    buildResolution(1, rest2, E3, E4, ch, newWebs[1], fromOld[1]);
    newWebs[2] = nullptr;

    // 17. The old web as it was; E3 and E4 are done.
    restoreEnds(square);
    delete E3;
    delete E4;
    // 18. Back to the old web: upside down, coefficients negated.
    ratio minusOne(-1);
    for (int k = 0; k < 2; ++k) {
        toOld[k] = fromOld[k]->copy(true);
        toOld[k]->coefficient *= minusOne;
    }
    // 19. Every foam has degree 0.
    if (fromOld[0]->degree() != 0 || fromOld[1]->degree() != 0 || toOld[0]->degree() != 0 ||
        toOld[1]->degree() != 0) {
        std::cerr << "square degree error.\n";
        throw errSquareDegree;
    }
    // The rests free only their list nodes as they go.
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
        // Circle and digon removal build the foams of all new webs alike, from
        // copies of one rest, and differ only in dots and in the sign of a
        // unit: a foam that is no image means that the removal broke.
        if (!ok) throw errDerivedNotImage;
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
    a->changed();
    // 4. Gluing adds the degrees.
    if (degree != before + d0) {
        std::cerr << "Degree error while gluing: degree should be " << before + d0
                  << ", but is " << degree << "\n";
        throw errCircleProductDegree;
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
        if (!tagCorrespondence(*newWebs[0], *newWebs[b])) throw errDeriveCorrespondence;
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

namespace {

// Step 1 of one-space simplification: from slot idx on, the first web with a
// circle, a digon or a square, which findNGon removes (its outputs written).
// idx stops at that web's slot, or at the end with faceNone.
int scanForFace(const std::vector<web*>& webs, unsigned& idx, web** newWebs,
                std::vector<foam*>& toOld, std::vector<foam*>& fromOld) {
    while (idx < webs.size()) {
        web* w = webs[idx];
        if (w != nullptr) {
            const int code = w->findNGon(newWebs, toOld, fromOld);
            if (code != faceNone) return code;
        }
        ++idx;
    }
    return faceNone;
}

// Step 2, the final reduced step: a circle becomes its middle copy, which has
// the old q-shift, in newWebs[0], with the first summand's foams; the other
// new webs and foams are freed. Every web is a single loop here. A digon or a
// square is a broken invariant, and so is a circle with a rest: the kept
// foams of the first summand hold the first new web's edges, so they fit the
// middle web only when the rest is empty. Then every output is freed and the
// error thrown.
void keepMiddleCircle(int code, unsigned n, web** newWebs, const std::vector<foam*>& toOld,
                      const std::vector<foam*>& fromOld) {
    bool emptyRest = code == faceCircle && newWebs[1]->points.empty() && newWebs[1]->edges.empty();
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
}

// Part of step 3: contracts the transit points of the n new webs
// (web::contractTransitPoints); the foams between the old web and new web b,
// toOld[b] and fromOld[b], drop the edges taken up.
void contractNewWebs(unsigned n, web* const* newWebs, const std::vector<foam*>& toOld,
                     const std::vector<foam*>& fromOld) {
    if (!contractStrands) return;
    static std::vector<oEdge*> absorbed;
    for (unsigned b = 0; b < n; ++b) {
        if (!newWebs[b]->contractTransitPoints(absorbed)) continue;
        toOld[b]->dropAbsorbedEdges(absorbed.size());
        fromOld[b]->dropAbsorbedEdges(absorbed.size());
        freeAbsorbedEdges(absorbed);
    }
}

// The two maps at a space, each walked by the lines of the space's webs: the
// outgoing map by its columns, the incoming map by its rows. The entry at
// index i of line l is (row i, column l) in a column and (row l, column i) in
// a row.
struct outgoingColumns {
    static uint32_t count(const two& M) { return M.colsSize(); }
    static auto* line(const two& M, uint32_t l) { return M.colsSM(l); }
    static void add(two& M, unsigned n) { M.addCols(n); }
    static void copy(two& M, unsigned from, unsigned n, two::transform_t t) {
        M.copyCols(from, n, t);
    }
    static unsigned row(unsigned, unsigned i) { return i; }
    static unsigned column(unsigned l, unsigned) { return l; }
    template <class It>
    static void erase(two& M, unsigned r, unsigned c, It* it) {
        M.erase(r, c, nullptr, it);
    }
    static void eraseLine(two& M, unsigned l) { M.eraseCol(l, nullptr); }
    static bool simplifiesToZero(lcfoams* L) { return L->simplify(); }
};

// Unlike a column's, a row's entries are simplified twice in succession.
struct incomingRows {
    static uint32_t count(const two& M) { return M.rowsSize(); }
    static auto* line(const two& M, uint32_t l) { return M.rowsSM(l); }
    static void add(two& M, unsigned n) { M.addRows(n); }
    static void copy(two& M, unsigned from, unsigned n, two::transform_t t) {
        M.copyRows(from, n, t);
    }
    static unsigned row(unsigned l, unsigned) { return l; }
    static unsigned column(unsigned, unsigned i) { return i; }
    template <class It>
    static void erase(two& M, unsigned r, unsigned c, It* it) {
        M.erase(r, c, it, nullptr);
    }
    static void eraseLine(two& M, unsigned l) { M.eraseRow(l, nullptr); }
    // Twice: where a new web keeps the transit points of its removal (only
    // with contractStrands off), a second sort can still rotate cycles and
    // merge terms. Skipped when it would keep everything, as it always does
    // on contracted webs.
    static bool simplifiesToZero(lcfoams* L) {
        L->simplify();
        return L->simplifyKeeps() ? L->foams.empty() : L->simplify();
    }
};

// Steps 4 and 5 of one-space simplification: in the map M (index mapIndex),
// the old web's line idx becomes one line per new web b, each entry composed
// with foams[b] (toOld for the outgoing map, fromOld for the incoming one).
// plan is the caller's, shared by both maps.
template <class Side>
void rewriteMap(two& M, unsigned mapIndex, unsigned idx, int code, const web& old,
                web* const* newWebs, unsigned n, const std::vector<foam*>& foams,
                const std::vector<web*>& webs, candidateQueue* queue, derivation& plan) {
    // 1. One new line per new web, at the end. When the foams of the new webs
    //    are images of those of web 0, the products are made once and copied
    //    (see deriveLines); the old combinations then hold the products for
    //    web 0. Otherwise the old line is copied, the last new line taking the
    //    old line's combinations instead of copies.
    const bool derived = idx < Side::count(M) && Side::line(M, idx) != nullptr &&
                         derivable(newWebs, n, foams, plan);
    if (derived) {
        circleRelabel relabel;
        if (code == faceCircle) planCircleRelabel(old, *newWebs[0], *foams[0], plan, relabel);
        // The entries of the old line, in order, with their products.
        derivedLines lines;
        deriveLines(*Side::line(M, idx), foams[0], newWebs, n, plan, relabel, lines);
        // Filled as copying the old line would.
        const uint32_t first = Side::count(M);
        Side::add(M, n);
        for (unsigned b = 0; b < n; ++b)
            for (auto& line : lines)
                M.set(Side::row(first + b, line.first), Side::column(first + b, line.first),
                      line.second[b], true);
    } else {
        Side::copy(M, idx, n - 1, &lcfoams::copyNoDualAndDeleteZero);
        Side::copy(M, idx, 1, &lcfoams::takeAndDeleteZero);
    }
    for (unsigned b = 0; b < n; ++b) {
        const unsigned l = Side::count(M) - n + b;
        auto* entries = Side::line(M, l);
        for (auto it = entries->begin(); it != entries->end();) {
            const unsigned r = Side::row(l, it->index), c = Side::column(l, it->index);
            lcfoams* L = it->value;
            // 2. Glue foams[b] onto the entry (derived products are glued already).
            if (!derived) L->glueLcfoams(foams[b], false, false);
            // 3. Simplify; a zero entry is freed and erased, the iterator
            //    moving on to the next entry.
            if (Side::simplifiesToZero(L)) {
                L->kill();
                Side::erase(M, r, c, &it);
                continue;
            }
            // 4. An entry that is an isomorphism is a candidate for elimination.
            if (queue != nullptr && L->dualEqualsInverse(*webs[l]))
                queue->push_back({mapIndex, r, c});
            ++it;
        }
    }
    // 5. The old line goes, without freeing the combinations the last new line took.
    Side::eraseLine(M, idx);
}

}  // namespace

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
    const int code = scanForFace(webs, idx, newWebs, toOld, fromOld);
    if (code == faceNone) return noFaceLeft;
    web* old = webs[idx];

    // 2. Final reduced step: a circle becomes one web with the old q-shift.
    unsigned n = code == faceCircle ? 3 : 2;
    if (reducedLast) {
        keepMiddleCircle(code, n, newWebs, toOld, fromOld);
        n = 1;
    }

    // 3. Append the new webs; new web b takes slot (old size) + b. Digon and
    //    square removal leave transit points at the corners of the face: the
    //    new webs' strands are joined into single edges first, and the foams
    //    of the removal, the only foams that reach the new webs yet, follow.
    contractNewWebs(n, newWebs, toOld, fromOld);
    for (unsigned b = 0; b < n; ++b) webs.push_back(newWebs[b]);

    // 4. Outgoing map: the old column becomes one column per new web.
    derivation plan;
    if (next != nullptr)
        rewriteMap<outgoingColumns>(*next, prevIndex + 1, idx, code, *old, newWebs, n, toOld, webs,
                                    queue, plan);
    // 5. Incoming map: the old row becomes one row per new web.
    if (prev != nullptr)
        rewriteMap<incomingRows>(*prev, prevIndex, idx, code, *old, newWebs, n, fromOld, webs,
                                 queue, plan);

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
