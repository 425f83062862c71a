// The normal form of foams, the foam relations that evaluate and merge the
// terms of a foam combination, and the simplification of one map entry.

#include <algorithm>
#include <cstdint>
#include <iterator>
#include <utility>
#include <vector>

#include "main.h"

// ---------------------------------------------------------------- normal form

namespace {

// Object order: web edges and seams compare by their addresses.
inline bool objectBefore(const edge* a, const edge* b) {
    return reinterpret_cast<uintptr_t>(a) < reinterpret_cast<uintptr_t>(b);
}

// A trivalent vertex; boundary points, transit points and missing ends are
// open.
inline bool isClosedEnd(const point* p) {
    return p != nullptr && p->isInner && !static_cast<const iPoint*>(p)->isTransit();
}

inline bool isTransitEnd(const point* p) {
    return p != nullptr && p->isInner && static_cast<const iPoint*>(p)->isTransit();
}

}  // namespace

// Position by position: seams are all alike, a web edge comes before a seam,
// web edges go by object order; a proper prefix comes first. One object at a
// position is alike to itself, which needs no look at it.
bool compareBoundaries(const boundary& a, const boundary& b) {
    auto x = a.begin();
    auto y = b.begin();
    for (; x != a.end() && y != b.end(); ++x, ++y) {
        if (*x == *y) continue;
        bool xSeam = (*x)->isInner, ySeam = (*y)->isInner;
        if (xSeam && ySeam) continue;
        if (xSeam != ySeam) return ySeam;
        if (*x != *y) return objectBefore(*x, *y);
    }
    return x == a.end() && y != b.end();
}

// By the first cycles only; a closed facet comes before any other.
bool compareFacets(const facet* f, const facet* g) {
    if (g->boundaries.empty()) return false;
    if (f->boundaries.empty()) return true;
    return compareBoundaries(f->boundaries.front(), g->boundaries.front());
}

// Same length, and at every position two seams or the same web edge. The
// same object at a position needs no look at it.
bool areBoundariesEqual(const boundary& a, const boundary& b) {
    if (a.size() != b.size()) return false;
    for (auto x = a.begin(), y = b.begin(); x != a.end(); ++x, ++y) {
        if (*x == *y) continue;
        if (!(*x)->isInner || !(*y)->isInner) return false;
    }
    return true;
}

bool facet::isEquivalentTo(const facet& g) const {
    if (boundaries.size() != g.boundaries.size() || dots != g.dots) return false;
    for (auto a = boundaries.begin(), b = g.boundaries.begin(); a != boundaries.end(); ++a, ++b)
        if (!areBoundariesEqual(*a, *b)) return false;
    return true;
}

// Equal up to the coefficients; seams are not compared.
bool foam::isMultipleOf(const foam& g) const {
    if (facets.size() != g.facets.size()) return false;
    for (auto f = facets.begin(), h = g.facets.begin(); f != facets.end(); ++f, ++h)
        if (!(*f)->isEquivalentTo(**h)) return false;
    return true;
}

namespace {

// Whether the web edge at n may start the cycle in its normal form: it runs
// between two vertices, or it leaves a transit point whose slot 0 holds the
// edge of the next node (no wrap-around).
inline bool qualifiesAsStart(const boundary& cycle, boundary::const_iterator n) {
    const oEdge* e = static_cast<const oEdge*>(*n);
    const point* start = e->points[0];
    if (isClosedEnd(start)) return isClosedEnd(e->points[1]);
    if (!isTransitEnd(start)) return false;
    auto next = std::next(n);
    return next != cycle.end() && *next == static_cast<const iPoint*>(start)->edges[0];
}

}  // namespace

// Rotates the cycle to start at its normal node, keeping the cyclic order.
void facet::sortOneBoundary(boundary& cycle) {
    // 1. An empty cycle stays; the choice starts at the first node.
    if (cycle.empty()) return;
    boundary::iterator choice = cycle.begin();
    // 2. A web edge before the current choice in object order becomes the
    //    choice when it runs between two vertices, or when it leaves a transit
    //    point whose slot 0 holds the edge of the next node (no wrap-around).
    for (auto n = cycle.begin(); n != cycle.end(); ++n) {
        edge* x = *n;
        // The address test first: it needs no load of the element.
        if (!objectBefore(x, *choice) || x->isInner) continue;
        if (qualifiesAsStart(cycle, n)) choice = n;
    }
    // 3. The nodes before the choice go, in order, to the end.
    if (choice != cycle.begin()) cycle.splice(cycle.end(), cycle, cycle.begin(), choice);
}

namespace {

// A hash of the dots and cycles of F as isMultipleOf compares them: seams
// all alike, web edges by identity. Never 0. With rotates given, the same
// walk tells whether sorting would move the start of some cycle: whether a
// web edge before its first node in object order qualifies as its start.
uint32_t formHashOf(const foam* F, bool* rotates) {
    uint64_t h = 0x9e3779b97f4a7c15ull ^ F->facets.size();
    auto mix = [&h](uint64_t v) { h = (h ^ v) * 0x100000001b3ull; };
    bool check = rotates != nullptr;
    for (const facet* f : F->facets) {
        mix(f->dots);
        mix(f->boundaries.size());
        for (const boundary& c : f->boundaries) {
            mix(c.size());
            const edge* first = c.empty() ? nullptr : c.front();
            for (auto n = c.begin(); n != c.end(); ++n) {
                const edge* x = *n;
                mix(x->isInner ? 1 : reinterpret_cast<uintptr_t>(x));
                if (check && objectBefore(x, first) && !x->isInner && qualifiesAsStart(c, n)) {
                    *rotates = true;
                    check = false;
                }
            }
        }
    }
    const uint32_t r = static_cast<uint32_t>(h ^ (h >> 32));
    return r != 0 ? r : 1;
}

// Brings F to a normal form and takes its hash. A foam in a normal form that
// sorting keeps, with the webs wired as they are, is not sorted again; after
// sorting, F notes whether sorting again would keep it, which it does when no
// cycle would rotate: the stable sorts of cycles and facets then find them in
// order. The hash is taken afresh after sorting, else only when missing.
void normalizeAndHash(foam* F) {
    if (web::isCurrent(F->normalEpoch, web::wiringEpoch)) {
        if (F->formHash == 0) F->formHash = formHashOf(F, nullptr);
        return;
    }
    F->sort();
    bool rotates = false;
    F->formHash = formHashOf(F, &rotates);
    F->normalEpoch = rotates ? 0 : web::wiringEpoch;
}

}  // namespace

void facet::sort() {
    for (boundary& c : boundaries) sortOneBoundary(c);
    boundaries.sort(compareBoundaries);  // stable
}

namespace {

// A key that orders facets as compareFacets does by their first element
// alone: closed facets first, then an empty first cycle, then web edges by
// object order, then seams. Facets with equal keys need the full comparison
// unless both are closed.
inline uintptr_t firstKey(const facet* f) {
    if (f->boundaries.empty()) return 0;
    const boundary& c = f->boundaries.front();
    if (c.empty()) return 1;
    const edge* x = c.front();
    return x->isInner ? UINTPTR_MAX : reinterpret_cast<uintptr_t>(x);
}

}  // namespace

void foam::sort() {
    for (facet* f : facets) f->sort();
    // The same stable sort by compareFacets, done on an array of the facets
    // with their keys, which are compared first; the list keeps its nodes and
    // takes the facets back in the sorted order. Foams are short and mostly
    // come close to sorted, where this costs little more than one pass.
    static std::vector<std::pair<uintptr_t, facet*>> keyed;
    keyed.clear();
    for (facet* f : facets) keyed.emplace_back(firstKey(f), f);
    std::stable_sort(keyed.begin(), keyed.end(),
                     [](const std::pair<uintptr_t, facet*>& a, const std::pair<uintptr_t, facet*>& b) {
                         if (a.first != b.first) return a.first < b.first;
                         return a.first != 0 && compareFacets(a.second, b.second);
                     });
    auto k = keyed.begin();
    for (facet*& f : facets) f = (k++)->second;
}

// ---------------------------------------------------------------- relations

namespace {

// Dots added to the facets in seam slots 0, 1 and 2 by the six terms that
// replace a singular circle, and the sign factors applied one after another
// to the coefficient before each term is made: c, c, c, -c, -c, -c.
const uint16_t circleDots[6][3] = {{0, 1, 2}, {2, 0, 1}, {1, 2, 0},
                                   {1, 0, 2}, {0, 2, 1}, {2, 1, 0}};
const int circleSigns[6] = {1, 1, 1, -1, 1, 1};

// Dots on the three facets along a seam that make a term zero: more than 3
// in all, or dots on all three.
bool seamKills(unsigned d0, unsigned d1, unsigned d2) {
    return d0 + d1 + d2 > 3 || (d0 != 0 && d1 != 0 && d2 != 0);
}

// Steps 1 to 3 as a test that changes nothing, on the given facets and seams
// of a term with that coefficient, where dotsOf(f) is the number of dots f
// would carry: true when they make the term zero. A 2-dotted sphere only
// flips the sign, so any other sphere, a facet with more than 2 dots, or
// seam dots that kill decide.
template <class Facets, class Seams, class Dots>
bool relationsKill(const ratio& coefficient, const Facets& facets, const Seams& seams,
                   Dots dotsOf) {
    if (!coefficient.isNonZero()) return true;
    for (const facet* f : facets) {
        const unsigned d = dotsOf(f);
        if (d > 2 || (f->isSphere() && d != 2)) return true;
    }
    for (const iEdge* s : seams)
        if (seamKills(dotsOf(s->facets[0]), dotsOf(s->facets[1]), dotsOf(s->facets[2])))
            return true;
    return false;
}

// Steps 1 to 3 of the relations on one term: false when the term is zero.
// A 2-dotted sphere is deleted and flips the sign.
bool applyLocalRelations(foam* T) {
    // 1. Coefficient 0.
    if (!T->coefficient.isNonZero()) return false;
    // 2. More than 2 dots on a facet; spheres.
    for (auto it = T->facets.begin(); it != T->facets.end();) {
        facet* f = *it;
        if (f->dots > 2) return false;
        if (!f->isSphere()) {
            ++it;
            continue;
        }
        if (f->dots != 2) return false;
        delete f;
        it = T->facets.erase(it);
        T->changed();
        T->coefficient.negate();
    }
    // 3. Dots along seams: more than 3 in all, or on all three facets.
    for (const iEdge* s : T->singulars) {
        if (seamKills(s->facets[0]->dots, s->facets[1]->dots, s->facets[2]->dots)) return false;
    }
    return true;
}

// Whether steps 1 to 3 keep term k of the circle removal on T: the term is T
// with the dots of term k added to the facets in the circle's seam slots.
// T has just passed steps 1 to 3 and lost only the circle since, so only
// those facets and the seams that touch them (touching) can fail: every other
// facet and seam is as it was when it passed.
bool circleTermSurvives(const foam* T, facet* const (&sides)[3],
                        const std::vector<const iEdge*>& touching, int k) {
    auto dotsOf = [&](const facet* f) {
        unsigned d = f->dots;
        for (int j = 0; j < 3; ++j)
            if (sides[j] == f) d += circleDots[k][j];
        return d;
    };
    return !relationsKill(T->coefficient, sides, touching, dotsOf);
}

// Step 4: appends the six terms that replace the singular circle s of T.
// A term that steps 1 to 3 would delete as soon as the walk reaches it is
// not made at all, and the last term that stays is T itself, which needs no
// copy: true when T went into terms that way, else T is left for the caller
// to delete.
bool removeSingularCircle(foam* T, nodeList<iEdge*>::iterator sIt, nodeList<foam*>& terms) {
    iEdge* s = *sIt;
    facet* sides[3] = {s->facets[0], s->facets[1], s->facets[2]};
    // The circle leaves the cycles of its facets, in slot order, and the foam.
    for (facet* f : sides) f->eraseEdge(*s);
    T->changed();
    T->singulars.erase(sIt);
    delete s;
    // The terms that stay; only the seams along the three facets can decide.
    static std::vector<const iEdge*> touching;
    touching.clear();
    for (const iEdge* t : T->singulars)
        for (int j = 0; j < 3; ++j) {
            const facet* f = t->facets[j];
            if (f == sides[0] || f == sides[1] || f == sides[2]) {
                touching.push_back(t);
                break;
            }
        }
    bool stays[6];
    int last = -1;
    for (int k = 0; k < 6; ++k)
        if ((stays[k] = circleTermSurvives(T, sides, touching, k))) last = k;
    // Six terms, with dots added to the three facets (twice to a facet that
    // holds two slots).
    for (int k = 0; k < 6; ++k) {
        if (circleSigns[k] != 1) T->coefficient.mulBy(circleSigns[k]);
        if (!stays[k]) continue;
        if (k == last) {
            for (int j = 0; j < 3; ++j) sides[j]->dots += circleDots[k][j];
            terms.push_back(T);
            return true;
        }
        foam* G = T->copy(false);
        for (int j = 0; j < 3; ++j) sides[j]->copyTag->dots += circleDots[k][j];
        terms.push_back(G);
    }
    return false;
}

}  // namespace

// Steps 1 to 3 of the relations on the whole foam, as a test. A negative
// total counts as more than 2 dots, as the copy's 16-bit count would wrap;
// the facet test sees it before any seam sum could wrap.
bool foam::vanishesWithDots(const facet* const* at, const int* added, size_t m) const {
    auto dotsOf = [&](const facet* f) {
        int d = f->dots;
        for (size_t i = 0; i < m; ++i)
            if (at[i] == f) d += added[i];
        return static_cast<unsigned>(d);
    };
    return relationsKill(coefficient, facets, singulars, dotsOf);
}

// Applies the relations to every term, merges equal terms and sums pure
// numbers; true when nothing is left (the combination is zero).
bool lcfoams::simplify() {
    // Phase 1: the relations, term by term; the walk also reaches the terms
    // appended during it.
    for (auto it = foams.begin(); it != foams.end();) {
        foam* T = *it;
        // A term with its hash taken passed the relations in an earlier
        // simplification and has not changed since but for merged
        // coefficients, which are never left 0: it stays.
        if (T->formHash != 0) {
            ++it;
            continue;
        }
        // 1.-3. Coefficient, dots, spheres and seams.
        if (!applyLocalRelations(T)) {
            deleteFoam(T);
            it = foams.erase(it);
            continue;
        }
        // 4. The first singular circle becomes six new terms at the end.
        auto circle = T->singulars.begin();
        while (circle != T->singulars.end() && !(*circle)->isCircle()) ++circle;
        if (circle != T->singulars.end()) {
            if (!removeSingularCircle(T, circle, foams)) deleteFoam(T);
            it = foams.erase(it);
            continue;
        }
        // 5. Otherwise the term stays.
        ++it;
    }

    if (foams.size() >= 2) {
        // Phase 2, step 1: every term to normal form; a term sorted afresh
        // gets its hash taken again.
        for (foam* f : foams) normalizeAndHash(f);
        // Step 2: later equal terms added into each term, which goes if its
        // sum is 0. Terms with different hashes differ.
        for (auto x = foams.begin(); x != foams.end();) {
            foam* X = *x;
            for (auto y = std::next(x); y != foams.end();) {
                if (X->formHash == (*y)->formHash && X->isMultipleOf(**y)) {
                    X->coefficient += (*y)->coefficient;
                    deleteFoam(*y);
                    y = foams.erase(y);
                } else {
                    ++y;
                }
            }
            if (!X->coefficient.isNonZero()) {
                deleteFoam(X);
                x = foams.erase(x);
            } else {
                ++x;
            }
        }
    } else if (isInt()) {
        // Phase 3: no term, or one without facets: a single pure number, or
        // nothing for 0. A lone term without seams already is that number.
        ratio sum = sumOfCoefficients();
        bool reuse = foams.size() == 1 && foams.front()->singulars.empty() && sum.isNonZero();
        if (!reuse) {
            deleteContents();
            foams.clear();
            if (sum.isNonZero()) {
                foam* n = new foam();
                n->coefficient = sum;
                foams.push_back(n);
            }
        }
    }
    return foams.empty();
}

// Right after a simplification every term has passed the relations and any
// two terms differ, so phase 1 keeps every term and phase 2 merges none; with
// every term in a normal form that sorting keeps, phase 2 sorts nothing. A
// lone term stays unless it is a pure number with seams, which phase 3 would
// make anew.
bool lcfoams::simplifyKeeps() const {
    if (foams.empty()) return true;
    if (foams.size() == 1) return !foams.front()->isInt() || foams.front()->singulars.empty();
    for (const foam* f : foams)
        if (!web::isCurrent(f->normalEpoch, web::wiringEpoch)) return false;
    return true;
}

// ---------------------------------------------------------------- map entries

// Simplifies the entry under the iterator; a zero entry is freed and erased,
// and the iterator then already stands on the next entry.
bool two::lcfSimplify(MatrixIterator<lcfoams>* it) {
    // 1. Simplify; a non-zero entry stays where it is.
    lcfoams* L = it->entryIt->value;
    if (!L->simplify()) return false;
    // 2. Free the combination.
    L->kill();
    // 3. Erase the entry, stepping the iterator on.
    erase(it, false);
    // 4. The entry is gone.
    return true;
}
