// Constructors, small predicates, deletion and the small operations of the
// web and foam classes, and the bookkeeping of spaces, maps and the complex.

#include <iterator>
#include <vector>

#include "main.h"

// ---------------------------------------------------------------- points

oPoint::oPoint(bool registered) {
    isInner = false;
    hasAlreadyOccurred = false;
    isGlued = false;
    // Only a registered point draws a number from the global counter and enters the global index.
    if (registered) {
        number = oPointMax;
        ++oPointMax;
        oPointIdx.push_back(this);
    }
}

iPoint::iPoint() : edges{nullptr, nullptr, nullptr}, idSingular(nullptr), copyTag(nullptr) {
    isInner = true;
}

// There is one saved set per point: a second save overwrites the first, and restoreEdges brings
// back the latest. Only the pointers are kept, not the edges behind them.
void iPoint::saveEdges() {
    for (int k = 0; k < 3; ++k) oldEdges[k] = edges[k];
}

void iPoint::restoreEdges() {
    for (int k = 0; k < 3; ++k) edges[k] = oldEdges[k];
}

// ---------------------------------------------------------------- edges

oEdge::oEdge()
    : points{nullptr, nullptr}, idFacet(nullptr), isBelow(false), strandStart(0), strandEpoch(0) {
    isInner = false;
    copyTag = nullptr;
    toBeDeleted = false;
}

iEdge::iEdge() : heir(nullptr) {
    isInner = true;
    copyTag = nullptr;
    toBeDeleted = false;
}

// ---------------------------------------------------------------- facets

facet::facet() : dots(0), copyTag(nullptr), heir(nullptr) {}

// Finds the edge by address, removes its first occurrence and drops the boundary if that empties
// it. The edge itself is not deleted. The return right after matters, since the erasures
// invalidate the iterators of the loops.
void facet::eraseEdge(const iEdge& s) {
    for (auto c = boundaries.begin(); c != boundaries.end(); ++c) {
        for (auto n = c->begin(); n != c->end(); ++n) {
            if (*n == &s) {
                c->erase(n);
                if (c->empty()) boundaries.erase(c);
                return;
            }
        }
    }
}

// ---------------------------------------------------------------- webs

web::web() : qShift(0) {}

// Can be const because the flag changes in the edges pointed to, not in the web's own members.
void web::setEdgesToBelow() const {
    for (oEdge* e : edges) e->isBelow = true;
}

void web::setEdgesToAbove() const {
    for (oEdge* e : edges) e->isBelow = false;
}

void web::deleteContents() {
    for (iPoint* p : points) delete p;
    for (oEdge* e : edges) delete e;
}

// ---------------------------------------------------------------- foams

foam::foam() {}

void foam::deleteContents() {
    for (facet* f : facets) delete f;
    for (iEdge* s : singulars) delete s;
}

// ---------------------------------------------------------------- lcfoams

lcfoams::lcfoams() : doGlueSS(false) {}

lcfoams::lcfoams(foam* f) : doGlueSS(false) { foams.push_back(f); }

ratio lcfoams::sumOfCoefficients() const {
    ratio sum(0);
    for (const foam* f : foams) sum += f->coefficient;
    return sum;
}

// True when no term has a facet, which includes a combination without terms.
bool lcfoams::isInt() const {
    for (const foam* f : foams)
        if (!f->facets.empty()) return false;
    return true;
}

// Terms that still have facets are never summed here, so false does not prove that the combination
// is non-zero. Without facets the coefficients decide: 1/2 and -1/2 add up to zero.
bool lcfoams::isZero() const {
    if (foams.empty()) return true;
    if (!isInt()) return false;
    return !sumOfCoefficients().isNonZero();
}

void lcfoams::changeSign() {
    for (foam* f : foams) f->coefficient.negate();
}

void lcfoams::dualize() {
    for (foam* f : foams) f->dualize();
}

// Returns null when the copy has no terms, so the caller must check. Only an empty list counts:
// terms whose coefficients cancel are kept.
lcfoams* lcfoams::copyNoDualAndDeleteZero() {
    lcfoams* c = copy(false);
    if (c->foams.empty()) {
        delete c;
        return nullptr;
    }
    return c;
}

// Without terms the object destroys itself and returns null; the caller must go on with the
// returned pointer and forget the old one.
lcfoams* lcfoams::takeAndDeleteZero() {
    if (foams.empty()) {
        kill();
        return nullptr;
    }
    return this;
}

void lcfoams::deleteContents() {
    for (foam* f : foams) {
        deleteFoam(f);
    }
}

// Ends in delete this, so the object must come from new and must not be touched afterwards.
void lcfoams::kill() {
    deleteContents();
    delete this;
}

void lcfoams::composeLcFoams(foam* f, const web& w1, const web& w2, bool del) {
    // When f is to go, the last term takes f itself instead of a copy.
    for (auto it = foams.begin(); it != foams.end(); ++it) {
        const bool last = std::next(it) == foams.end();
        // With three terms and del set, the first two get copies and the third gets f. It has to
        // be the last one, because the earlier copies are made from f.
        if (del && last) {
            (*it)->composeFoam(f, w1, w2);
            return;
        }
        (*it)->composeFoam(f->copy(false), w1, w2);
    }
    // Reached with del set only when there are no terms; nobody has taken f then, so it is freed
    // here.
    if (del) {
        deleteFoam(f);
    }
}

void lcfoams::glueLcfoams(foam* f, bool dual, bool del) {
    for (foam* a : foams) a->glueFoam(f->copy(dual));
    if (del) {
        deleteFoam(f);
    }
}

// ---------------------------------------------------------------- spaces

void one::eraseWeb(unsigned i) {
    if (i >= webs.size() || webs[i] == nullptr) return;
    deleteWeb(webs[i]);
    webs[i] = nullptr;
}

unsigned one::realSize() const {
    unsigned n = 0;
    for (const web* w : webs)
        if (w != nullptr) ++n;
    return n;
}

void one::deleteContents() {
    for (web* w : webs) {
        if (w == nullptr) continue;
        deleteWeb(w);
    }
}

// ---------------------------------------------------------------- maps

two::two(foam* f) {
    if (f == nullptr) return;
    resize(1, 1);
    set(0, 0, new lcfoams(f), false);
}

void two::deleteContents() {
    // The entries hold owning pointers, so each value is killed before the matrix is emptied.
    for (MatrixIterator<lcfoams> it = begin(false); it.matrix != nullptr; it.step(false))
        it.entryIt->value->kill();
    resize(0, 0);
}

void two::checkForZeroes() {
    MatrixIterator<lcfoams> it = begin(false);
    while (it.matrix != nullptr) {
        lcfoams* l = it.entryIt->value;
        // Drops only entries without terms; isZero is not asked.
        if (l->foams.empty()) {
            l->kill();
            erase(&it, false);
        } else {
            // Steps only when the entry stays: after an erasure the loop relies on erase, which
            // gets the iterator's address, to have moved it on.
            it.step(false);
        }
    }
}

// ---------------------------------------------------------------- complex

chainComplex::chainComplex() : tShift(0), qShift(0) {}

chainComplex::~chainComplex() {}

// Appends one space holding a single fresh web with shift 0, and no map.
void chainComplex::setToSmall() {
    one* s = new one();
    s->webs.push_back(new web());
    spaces.push_back(s);
}

// Without any web, min and max are left untouched, so the caller must set them beforehand. Shifts
// 3, 1, 5 start both at 3, then lower min to 1 and raise max to 5.
void chainComplex::getMinMaxQ(int& min, int& max) const {
    bool first = true;
    for (const one* s : spaces) {
        for (const web* w : s->webs) {
            if (w == nullptr) continue;
            int q = w->qShift;
            if (first) {
                min = max = q;
                first = false;
            } else if (q < min) {
                min = q;
            } else if (q > max) {
                max = q;
            }
        }
    }
}

// The destructor frees nothing, so this must be called before a complex that owns its maps and
// spaces goes away. A second call finds both lists empty and does nothing.
void chainComplex::deleteContents() {
    for (two* m : maps) {
        m->deleteContents();
        delete m;
    }
    for (one* s : spaces) {
        s->deleteContents();
        delete s;
    }
    // Nothing may reach the freed objects through the complex afterwards.
    maps.clear();
    spaces.clear();
}
