// Shared helpers of the unit tests: capturing a stream, checks of the rules
// that webs, foams and sparse matrices keep between operations, the code a
// call throws, small builders for hand-made webs and foams, coefficients, foam
// comparison, foams as text and the registry of boundary points. Header-only;
// no test cases here.
#ifndef SORVEL_TESTS_SUPPORT_H
#define SORVEL_TESTS_SUPPORT_H

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <iostream>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "main.h"

namespace support {

// ---------------------------------------------------------------- printed text

// Redirects a standard stream into a string buffer for the life of the object.
class StreamCapture {
public:
    explicit StreamCapture(std::ostream& s) : stream_(s), old_(s.rdbuf(&buf_)) {}
    ~StreamCapture() { stream_.rdbuf(old_); }
    StreamCapture(const StreamCapture&) = delete;
    StreamCapture& operator=(const StreamCapture&) = delete;
    std::string str() const { return buf_.str(); }

private:
    std::stringbuf buf_;
    std::ostream& stream_;
    std::streambuf* old_;
};

// ---------------------------------------------------------------- thrown codes

// The code that f throws as a bare int, or 0 when it returns (no named code
// is 0).
template <class F>
int thrownBy(F&& f) {
    try {
        f();
    } catch (int code) {
        return code;
    }
    return 0;
}

// ---------------------------------------------------------------- sparse matrices

// The rules of a sparse matrix, read through its public lists: every row and
// every column sorted by index; every entry of a row at a live column and
// found there exactly once, with the same value; every entry of a column at a
// live row; as many nodes in the rows as in the columns; no null value and no
// value held by two entries.
template <class T>
::testing::AssertionResult sparseMatrixIsConsistent(const SparseMatrix<T>& m) {
    std::ostringstream err;
    size_t rowNodes = 0, colNodes = 0;
    std::set<const T*> values;
    for (uint32_t r = 0; r < m.rowsSize(); ++r) {
        auto* row = m.rowsSM(r);
        if (row == nullptr) continue;
        int64_t last = -1;
        for (auto& e : *row) {
            ++rowNodes;
            if (static_cast<int64_t>(e.index) <= last) err << " row " << r << " not sorted;";
            last = e.index;
            if (e.value == nullptr) err << " null value at " << r << "," << e.index << ";";
            if (!values.insert(e.value).second) err << " shared value at " << r << ";";
            if (e.index >= m.colsSize() || m.colsSM(e.index) == nullptr) {
                err << " row " << r << " names dead column " << e.index << ";";
                continue;
            }
            int found = 0;
            for (auto& f : *m.colsSM(e.index))
                if (f.index == r) {
                    ++found;
                    if (f.value != e.value) err << " pointer differs at " << r << "," << e.index << ";";
                }
            if (found != 1) err << " entry " << r << "," << e.index << " in column " << found << "x;";
        }
    }
    for (uint32_t c = 0; c < m.colsSize(); ++c) {
        auto* col = m.colsSM(c);
        if (col == nullptr) continue;
        int64_t last = -1;
        for (auto& e : *col) {
            ++colNodes;
            if (static_cast<int64_t>(e.index) <= last) err << " column " << c << " not sorted;";
            last = e.index;
            if (e.index >= m.rowsSize() || m.rowsSM(e.index) == nullptr)
                err << " column " << c << " names dead row " << e.index << ";";
        }
    }
    if (rowNodes != colNodes) err << " row nodes " << rowNodes << " vs column nodes " << colNodes << ";";
    if (err.str().empty()) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "sparse matrix breaks its rules:" << err.str();
}

// ---------------------------------------------------------------- scratch rules

// The scratch-field rules on a web: copyTag null on every edge and inner
// point, isBelow false and toBeDeleted false on every edge.
inline ::testing::AssertionResult scratchRulesHold(const web& w) {
    std::ostringstream bad;
    unsigned i = 0;
    for (const oEdge* e : w.edges) {
        if (e->copyTag != nullptr) bad << " edge " << i << ": copyTag set;";
        if (e->isBelow) bad << " edge " << i << ": isBelow set;";
        if (e->toBeDeleted) bad << " edge " << i << ": toBeDeleted set;";
        ++i;
    }
    i = 0;
    for (const iPoint* p : w.points) {
        if (p->copyTag != nullptr) bad << " point " << i << ": copyTag set;";
        ++i;
    }
    if (bad.str().empty()) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "web breaks the scratch rules:" << bad.str();
}

// The scratch-field rules on a foam: heir null on every facet, toBeDeleted
// false on every seam, and on the web edges and inner points that the foam
// reaches (through its cycles and the ends of its seams) the web rules above.
inline ::testing::AssertionResult scratchRulesHold(const foam& f) {
    std::ostringstream bad;
    auto checkPoint = [&bad](const point* p, const char* where) {
        if (p != nullptr && p->isInner && static_cast<const iPoint*>(p)->copyTag != nullptr)
            bad << " " << where << ": inner point with copyTag set;";
    };
    unsigned i = 0;
    for (const facet* g : f.facets) {
        if (g->heir != nullptr) bad << " facet " << i << ": heir set;";
        for (const boundary& c : g->boundaries) {
            for (const edge* x : c) {
                if (x->toBeDeleted) bad << " facet " << i << ": cycle element toBeDeleted;";
                if (x->isInner) continue;
                const oEdge* e = static_cast<const oEdge*>(x);
                if (e->copyTag != nullptr) bad << " facet " << i << ": web edge copyTag set;";
                if (e->isBelow) bad << " facet " << i << ": web edge isBelow set;";
                checkPoint(e->points[0], "web edge start");
                checkPoint(e->points[1], "web edge end");
            }
        }
        ++i;
    }
    i = 0;
    for (const iEdge* s : f.singulars) {
        if (s->toBeDeleted) bad << " seam " << i << ": toBeDeleted set;";
        checkPoint(s->points[0], "seam end 0");
        checkPoint(s->points[1], "seam end 1");
        ++i;
    }
    if (bad.str().empty()) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "foam breaks the scratch rules:" << bad.str();
}

// ---------------------------------------------------------------- web shape

// The rules for webs: every non-null slot of an inner point holds an edge of
// the web that has the point among its ends; every end of an edge at an inner
// point is listed in that point's slots; a trivalent vertex has all edges in
// or all out, a transit point one in and one out with slot 2 null.
inline ::testing::AssertionResult webIsConsistent(const web& w) {
    std::ostringstream bad;
    std::set<const oEdge*> edges(w.edges.begin(), w.edges.end());
    std::set<const iPoint*> points(w.points.begin(), w.points.end());
    unsigned i = 0;
    for (const iPoint* p : w.points) {
        int in = 0, out = 0, used = 0;
        for (int k = 0; k < 3; ++k) {
            const oEdge* e = p->edges[k];
            if (e == nullptr) continue;
            ++used;
            if (edges.count(e) == 0) bad << " point " << i << " slot " << k << ": foreign edge;";
            if (e->points[1] == p) ++in;
            if (e->points[0] == p) ++out;
            if (e->points[0] != p && e->points[1] != p)
                bad << " point " << i << " slot " << k << ": edge does not end here;";
        }
        if (used == 3 && in != 3 && out != 3) bad << " point " << i << ": mixed vertex;";
        if (used == 2) {
            const oEdge* s0 = p->edges[0];
            const oEdge* s1 = p->edges[1];
            bool inOut = s0 != nullptr && s1 != nullptr &&
                         ((s0->points[1] == p && s1->points[0] == p) ||
                          (s0->points[0] == p && s1->points[1] == p));
            if (p->edges[2] != nullptr || !inOut) bad << " point " << i << ": bad transit point;";
        }
        if (used != 2 && used != 3) bad << " point " << i << ": " << used << " slots used;";
        ++i;
    }
    i = 0;
    for (const oEdge* e : w.edges) {
        for (int end = 0; end < 2; ++end) {
            const point* p = e->points[end];
            if (p == nullptr || !p->isInner) continue;
            const iPoint* q = static_cast<const iPoint*>(p);
            if (points.count(q) == 0) bad << " edge " << i << " end " << end << ": foreign point;";
            if (q->edges[0] != e && q->edges[1] != e && q->edges[2] != e)
                bad << " edge " << i << " end " << end << ": not in the point's slots;";
        }
        if ((e->points[0] == nullptr) != (e->points[1] == nullptr))
            bad << " edge " << i << ": only one end set;";
        ++i;
    }
    if (bad.str().empty()) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "web is inconsistent:" << bad.str();
}

// The cycle rules of a foam between webs bottom and top: every web edge of
// either web lies in exactly one cycle, once; every other cycle element is a
// seam of the foam; every seam names three facets of the foam.
inline ::testing::AssertionResult foamCoversWebs(const foam& f, const web& bottom, const web& top) {
    std::ostringstream bad;
    std::set<const edge*> webEdges(bottom.edges.begin(), bottom.edges.end());
    webEdges.insert(top.edges.begin(), top.edges.end());
    std::set<const edge*> seams(f.singulars.begin(), f.singulars.end());
    std::set<const facet*> facets(f.facets.begin(), f.facets.end());
    std::multiset<const edge*> seen;
    for (const facet* g : f.facets)
        for (const boundary& c : g->boundaries)
            for (const edge* x : c) {
                if (x->isInner) {
                    if (seams.count(x) == 0) bad << " a cycle holds a foreign seam;";
                } else {
                    if (webEdges.count(x) == 0) bad << " a cycle holds a foreign web edge;";
                    seen.insert(x);
                }
            }
    for (const edge* e : webEdges)
        if (seen.count(e) != 1) bad << " a web edge lies in " << seen.count(e) << " cycles;";
    for (const iEdge* s : f.singulars)
        for (int k = 0; k < 3; ++k)
            if (facets.count(s->facets[k]) == 0) bad << " a seam names a foreign facet;";
    if (bad.str().empty()) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "foam breaks the cycle rules:" << bad.str();
}

// ---------------------------------------------------------------- web builders

// Appends a new edge from `from` to `to` (either may be null, to be set later
// by a vertex builder). Inner points' slots are not touched.
inline oEdge* addEdge(web& w, point* from, point* to) {
    oEdge* e = new oEdge();
    e->points[0] = from;
    e->points[1] = to;
    w.edges.push_back(e);
    return e;
}

// Appends a closed circle edge (no points).
inline oEdge* addCircle(web& w) { return addEdge(w, nullptr, nullptr); }

// Appends a trivalent vertex with the given slots: a sink (each edge gets the
// vertex as its end) or a source (each edge gets it as its start).
inline iPoint* addVertex(web& w, bool sink, oEdge* e0, oEdge* e1, oEdge* e2) {
    iPoint* v = new iPoint();
    oEdge* slots[3] = {e0, e1, e2};
    for (int k = 0; k < 3; ++k) {
        v->edges[k] = slots[k];
        slots[k]->points[sink ? 1 : 0] = v;
    }
    w.points.push_back(v);
    return v;
}

// Appends a sink whose slot k holds a new edge from ends[k] (appended in slot
// order); returns the sink.
inline iPoint* addSink(web& w, point* a, point* b, point* c) {
    oEdge* e0 = addEdge(w, a, nullptr);
    oEdge* e1 = addEdge(w, b, nullptr);
    oEdge* e2 = addEdge(w, c, nullptr);
    return addVertex(w, true, e0, e1, e2);
}

// Appends a source whose slot k holds a new edge to ends[k]; returns it.
inline iPoint* addSource(web& w, point* a, point* b, point* c) {
    oEdge* e0 = addEdge(w, nullptr, a);
    oEdge* e1 = addEdge(w, nullptr, b);
    oEdge* e2 = addEdge(w, nullptr, c);
    return addVertex(w, false, e0, e1, e2);
}

// Appends a transit point between the entering edge `in` and the leaving
// edge `out` (their end and start are set to it). leavingFirst: slot 0 holds
// `out` (as web composition makes them); otherwise slot 0 holds `in` (as web
// simplification makes them).
inline iPoint* addTransit(web& w, oEdge* in, oEdge* out, bool leavingFirst = true) {
    iPoint* t = new iPoint();
    in->points[1] = t;
    out->points[0] = t;
    t->edges[0] = leavingFirst ? out : in;
    t->edges[1] = leavingFirst ? in : out;
    w.points.push_back(t);
    return t;
}

// Appends a strand from `from` to `to` through `transits` new transit points;
// returns its edges in orientation order.
inline std::vector<oEdge*> addStrand(web& w, point* from, point* to, unsigned transits,
                                     bool leavingFirst = true) {
    std::vector<oEdge*> es;
    es.push_back(addEdge(w, from, nullptr));
    for (unsigned k = 0; k < transits; ++k) {
        oEdge* next = addEdge(w, nullptr, nullptr);
        addTransit(w, es.back(), next, leavingFirst);
        es.push_back(next);
    }
    es.back()->points[1] = to;
    return es;
}

// Appends a closed loop of n >= 1 edges through n transit points; returns its
// edges in orientation order (the first is first in the web's list).
inline std::vector<oEdge*> addLoop(web& w, unsigned n, bool leavingFirst = true) {
    std::vector<oEdge*> es;
    for (unsigned k = 0; k < n; ++k) es.push_back(addEdge(w, nullptr, nullptr));
    for (unsigned k = 0; k < n; ++k) addTransit(w, es[k], es[(k + 1) % n], leavingFirst);
    return es;
}

// ---------------------------------------------------------------- foam builders

// Appends a seam from `from` to `to` (null, null for a singular circle) with
// the given facets (which may be set later).
inline iEdge* addSeam(foam& f, iPoint* from, iPoint* to, facet* f0 = nullptr,
                      facet* f1 = nullptr, facet* f2 = nullptr) {
    iEdge* s = new iEdge();
    s->points[0] = from;
    s->points[1] = to;
    s->facets[0] = f0;
    s->facets[1] = f1;
    s->facets[2] = f2;
    f.singulars.push_back(s);
    return s;
}

// Appends a facet with the given dots and boundary cycles.
inline facet* addFacet(foam& f, std::vector<boundary> cycles, uint16_t dots = 0) {
    facet* g = new facet();
    g->dots = dots;
    for (boundary& c : cycles) g->boundaries.push_back(std::move(c));
    f.facets.push_back(g);
    return g;
}

// ---------------------------------------------------------------- coefficients

inline bool ratioEquals(const ratio& a, const ratio& b) {
    if (ratio::useRationals)
        return mpq_cmp(static_cast<mpq_srcptr>(a.val), static_cast<mpq_srcptr>(b.val)) == 0;
    return mpz_cmp(static_cast<mpz_srcptr>(a.val), static_cast<mpz_srcptr>(b.val)) == 0;
}

inline bool ratioIs(const ratio& a, int n) { return ratioEquals(a, ratio(n)); }

// The value of a coefficient in integer mode.
inline long intValue(const ratio& r) { return mpz_get_si(static_cast<mpz_srcptr>(r.val)); }

// Value of a coefficient as text, in either mode ("7", "-1/2").
inline std::string ratioText(const ratio& r) {
    char* s = ratio::useRationals ? mpq_get_str(nullptr, 10, static_cast<mpq_srcptr>(r.val))
                                  : mpz_get_str(nullptr, 10, static_cast<mpz_srcptr>(r.val));
    std::string out(s);
    void (*freeFunc)(void*, size_t);
    mp_get_memory_functions(nullptr, nullptr, &freeFunc);
    freeFunc(s, out.size() + 1);
    return out;
}

// A foam without facets or seams: the number c.
inline foam* numberFoam(int c) {
    foam* f = new foam();
    f->coefficient = ratio(c);
    return f;
}

// A combination of numbers: one number foam per coefficient, in order.
inline lcfoams* numberTerms(const std::vector<int>& cs) {
    lcfoams* l = new lcfoams();
    for (int c : cs) l->foams.push_back(numberFoam(c));
    return l;
}

// ---------------------------------------------------------------- foam comparison

// The least of the rotations of a sequence (a cycle read from any node).
template <class T>
std::vector<T> leastRotation(std::vector<T> v) {
    std::vector<T> best = v;
    for (size_t r = 1; r < v.size(); ++r) {
        std::rotate(v.begin(), v.begin() + 1, v.end());
        if (v < best) best = v;
    }
    return best;
}

// A correspondence between the web objects (edges and inner points) that two
// foams reach; an object that is not mapped stands for itself.
class WebObjectMap {
public:
    const void* operator()(const void* x) const {
        auto it = m_.find(x);
        return it == m_.end() ? x : it->second;
    }
    void add(const void* from, const void* to) { m_[from] = to; }
    // Maps the edges and inner points of `from` to those of `to`, by list position.
    void addWebs(const web& from, const web& to) {
        auto e = to.edges.begin();
        for (const oEdge* x : from.edges) add(x, e == to.edges.end() ? nullptr : *e++);
        auto p = to.points.begin();
        for (const iPoint* x : from.points) add(x, p == to.points.end() ? nullptr : *p++);
    }

private:
    std::map<const void*, const void*> m_;
};

// Whether foams a and b are the same: equal coefficients; facets matched by
// list position with equal dots and equal cycles; seams matched by list
// position with the same ends and facets. Web objects of a are read through
// `map` (identity when null). With anyCycleOrder, the cycles of a facet are
// compared as a multiset of cyclic sequences (order of cycles and first
// element ignored); otherwise element by element, in order.
inline ::testing::AssertionResult foamsMatch(const foam& a, const foam& b,
                                             const WebObjectMap* map = nullptr,
                                             bool anyCycleOrder = false) {
    WebObjectMap identity;
    const WebObjectMap& m = map ? *map : identity;
    if (!ratioEquals(a.coefficient, b.coefficient))
        return ::testing::AssertionFailure() << "coefficients differ";
    if (a.facets.size() != b.facets.size() || a.singulars.size() != b.singulars.size())
        return ::testing::AssertionFailure() << "facets " << a.facets.size() << " vs "
                                             << b.facets.size() << ", seams " << a.singulars.size()
                                             << " vs " << b.singulars.size();
    std::map<const void*, const void*> seamOf, facetOf;  // a's -> b's
    for (auto x = a.singulars.begin(), y = b.singulars.begin(); x != a.singulars.end(); ++x, ++y)
        seamOf[*x] = *y;
    for (auto x = a.facets.begin(), y = b.facets.begin(); x != a.facets.end(); ++x, ++y)
        facetOf[*x] = *y;
    auto image = [&](const edge* x) -> const void* {
        if (x->isInner) {
            auto it = seamOf.find(x);
            return it == seamOf.end() ? nullptr : it->second;
        }
        return m(x);
    };
    unsigned i = 0;
    for (auto x = a.facets.begin(), y = b.facets.begin(); x != a.facets.end(); ++x, ++y, ++i) {
        if ((*x)->dots != (*y)->dots)
            return ::testing::AssertionFailure() << "facet " << i << ": dots differ";
        if ((*x)->boundaries.size() != (*y)->boundaries.size())
            return ::testing::AssertionFailure() << "facet " << i << ": cycle counts differ";
        std::vector<std::vector<const void*>> ca, cb;
        for (const boundary& c : (*x)->boundaries) {
            ca.emplace_back();
            for (const edge* e : c) ca.back().push_back(image(e));
        }
        for (const boundary& c : (*y)->boundaries) cb.emplace_back(c.begin(), c.end());
        if (anyCycleOrder) {
            for (auto& c : ca) c = leastRotation(c);
            for (auto& c : cb) c = leastRotation(c);
            std::sort(ca.begin(), ca.end());
            std::sort(cb.begin(), cb.end());
        }
        if (ca != cb) return ::testing::AssertionFailure() << "facet " << i << ": cycles differ";
    }
    i = 0;
    for (auto x = a.singulars.begin(), y = b.singulars.begin(); x != a.singulars.end();
         ++x, ++y, ++i) {
        for (int k = 0; k < 2; ++k)
            if (m((*x)->points[k]) != (*y)->points[k])
                return ::testing::AssertionFailure() << "seam " << i << ": end " << k << " differs";
        for (int k = 0; k < 3; ++k)
            if (facetOf[(*x)->facets[k]] != (*y)->facets[k])
                return ::testing::AssertionFailure() << "seam " << i << ": facet " << k
                                                     << " differs";
    }
    return ::testing::AssertionSuccess();
}

// A foam as text, for comparing an engine result with a model built over the
// same web edges, so that the text names nothing by its address: the
// coefficient, then every facet in list order with its dots and its cycles
// node by node, a web edge written as its index in `edges`. With `seams` (the
// two sides' seams made in the same order), a seam is written as its index
// there, and the seams are then listed in the foam's order with the list
// positions of their three facets; without, a seam is written as "s" and the
// seams are not listed. Anything not found is written as "?".
inline std::string foamText(const foam& T, const std::vector<oEdge*>& edges,
                            const std::vector<iEdge*>* seams = nullptr) {
    auto indexOf = [](const auto& list, const void* x) -> std::string {
        size_t i = 0;
        for (const auto* y : list) {
            if (static_cast<const void*>(y) == x) return std::to_string(i);
            ++i;
        }
        return "?";
    };
    std::ostringstream o;
    o << "coefficient " << ratioText(T.coefficient) << "\n";
    for (const facet* f : T.facets) {
        o << "facet dots " << f->dots << ":";
        for (const boundary& c : f->boundaries) {
            o << " [";
            for (const edge* x : c) {
                if (!x->isInner)
                    o << "e" << indexOf(edges, x) << " ";
                else if (seams != nullptr)
                    o << "s" << indexOf(*seams, x) << " ";
                else
                    o << "s ";
            }
            o << "]";
        }
        o << "\n";
    }
    if (seams == nullptr) return o.str();
    for (const iEdge* s : T.singulars) {
        o << "seam " << indexOf(*seams, s) << ":";
        for (const facet* h : s->facets) o << " " << indexOf(T.facets, h);
        o << "\n";
    }
    return o.str();
}

// A combination as text: its terms in order, each as foamText.
inline std::string foamsText(const lcfoams& L, const std::vector<oEdge*>& edges,
                             const std::vector<iEdge*>* seams = nullptr) {
    std::string out;
    size_t k = 0;
    for (const foam* T : L.foams)
        out += "term " + std::to_string(k++) + ": " + foamText(*T, edges, seams);
    return out;
}

// ---------------------------------------------------------------- boundary points

// Registers one more boundary point (number = its index in the registry).
inline oPoint* registerPoint() { return new oPoint(true); }

// Deletes every registered boundary point and empties the registry, as the
// run driver does at the end of a run.
inline void clearRegistry() {
    for (oPoint* p : oPoint::oPointIdx) delete p;
    oPoint::oPointIdx.clear();
    oPoint::oPointMax = 0;
}

// Registers n boundary points on construction and clears the whole registry
// on destruction, so a failing assertion cannot leave points behind.
class BoundaryPoints {
public:
    explicit BoundaryPoints(unsigned n = 0) {
        for (unsigned k = 0; k < n; ++k) registerPoint();
    }
    ~BoundaryPoints() { clearRegistry(); }
    BoundaryPoints(const BoundaryPoints&) = delete;
    BoundaryPoints& operator=(const BoundaryPoints&) = delete;

    oPoint* operator[](unsigned i) const { return oPoint::oPointIdx.at(i); }
    oPoint* add() { return registerPoint(); }
    unsigned size() const { return static_cast<unsigned>(oPoint::oPointIdx.size()); }
};

}  // namespace support

#endif
