// Tensoring the complex with a crossing or a strand: the crossing data of both
// signs, the spaces, maps and shifts predicted from the complex before, the
// rules every complex keeps between steps, and d o d = 0.

#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include "main.h"
#include "support.h"

namespace {

using support::BoundaryPoints;

const int Null = INT_MIN;  // a null slot in the snapshots below

std::vector<oEdge*> edgesOf(const web& w) { return {w.edges.begin(), w.edges.end()}; }

// ---------------------------------------------------------------- foam shapes

// A foam as a value independent of list orders and cycle rotations: web
// objects are read through a map (identity where unmapped) and a seam stands
// for the pair of its (mapped) ends. Facets compare by dots and their cycles,
// seams by their ends and the descriptions of their three facets.
struct Shape {
    typedef std::pair<const void*, const void*> Elem;  // web edge: (edge, null); seam: (end 0, end 1)
    typedef std::pair<unsigned, std::vector<std::vector<Elem>>> Facet;
    long coefficient;
    std::vector<Facet> facets;                                     // sorted
    std::vector<std::pair<Elem, std::vector<Facet>>> seams;        // sorted
    bool operator==(const Shape& o) const {
        return coefficient == o.coefficient && facets == o.facets && seams == o.seams;
    }
    bool operator<(const Shape& o) const {
        return std::tie(coefficient, facets, seams) < std::tie(o.coefficient, o.facets, o.seams);
    }
};

// The facets of a seam count up to cyclic shifts, which the foam relations
// treat alike (the singular-circle relation gives all three the same sign);
// with anyOrder, as a set.
Shape shapeOf(const foam& f, const support::WebObjectMap& m, bool anyOrder = false) {
    auto elem = [&](const edge* x) -> Shape::Elem {
        if (!x->isInner) return {m(x), nullptr};
        const iEdge* s = static_cast<const iEdge*>(x);
        return {m(s->points[0]), m(s->points[1])};
    };
    std::map<const facet*, Shape::Facet> desc;
    Shape sh;
    sh.coefficient = support::intValue(f.coefficient);
    for (const facet* g : f.facets) {
        Shape::Facet d;
        d.first = g->dots;
        for (const boundary& c : g->boundaries) {
            std::vector<Shape::Elem> v;
            for (const edge* x : c) v.push_back(elem(x));
            d.second.push_back(support::leastRotation(v));
        }
        std::sort(d.second.begin(), d.second.end());
        desc[g] = d;
        sh.facets.push_back(d);
    }
    for (const iEdge* s : f.singulars) {
        sh.seams.push_back({elem(s), {desc[s->facets[0]], desc[s->facets[1]], desc[s->facets[2]]}});
        std::vector<Shape::Facet>& three = sh.seams.back().second;
        if (anyOrder) std::sort(three.begin(), three.end());
        else three = support::leastRotation(three);
    }
    std::sort(sh.facets.begin(), sh.facets.end());
    std::sort(sh.seams.begin(), sh.seams.end());
    return sh;
}

// ---------------------------------------------------------------- complex checks

// Whether every seam of f lists its facets in a cyclic shift of the slot
// order of each vertex it ends at (the order of the identity foams), so that
// all seams carry the same orientation.
::testing::AssertionResult seamsFollowSlots(const foam& f) {
    std::map<const edge*, const facet*> facetOf;
    for (const facet* g : f.facets)
        for (const boundary& c : g->boundaries)
            for (const edge* x : c) facetOf[x] = g;
    unsigned i = 0;
    for (const iEdge* s : f.singulars) {
        for (int end = 0; end < 2; ++end) {
            const iPoint* v = s->points[end];
            if (v == nullptr) continue;
            const facet* slots[3];
            for (int k = 0; k < 3; ++k) slots[k] = facetOf[v->edges[k]];
            bool shift = false;
            for (int r = 0; r < 3; ++r)
                shift = shift || (s->facets[0] == slots[r] && s->facets[1] == slots[(r + 1) % 3] &&
                                  s->facets[2] == slots[(r + 2) % 3]);
            if (!shift) return ::testing::AssertionFailure() << "seam " << i << " end " << end;
        }
        ++i;
    }
    return ::testing::AssertionSuccess();
}

// The invariants of a complex between steps: one map fewer than spaces, map
// shapes matching the spaces, null slots matching deleted lines, consistent
// sparse lists, no zero entry, no doGlueSS left, every foam between the webs
// of its column (bottom) and row (top) with degree = q(column) - q(row), and
// every web consistent and clean of scratch marks.
std::string checkComplex(const chainComplex& cc) {
    std::ostringstream err;
    if (cc.maps.size() + 1 != cc.spaces.size()) return "maps and spaces do not match";
    for (size_t k = 0; k < cc.spaces.size(); ++k) {
        const one& sp = *cc.spaces[k];
        for (size_t j = 0; j < sp.webs.size(); ++j) {
            const web* w = sp.webs[j];
            if (k < cc.maps.size() && (cc.maps[k]->colsSM(j) == nullptr) != (w == nullptr))
                err << "space " << k << " slot " << j << ": column liveness; ";
            if (k > 0 && (cc.maps[k - 1]->rowsSM(j) == nullptr) != (w == nullptr))
                err << "space " << k << " slot " << j << ": row liveness; ";
            if (w == nullptr) continue;
            auto ok = support::webIsConsistent(*w);
            if (!ok) err << "space " << k << " slot " << j << ": " << ok.message() << "; ";
            ok = support::scratchRulesHold(*w);
            if (!ok) err << "space " << k << " slot " << j << ": " << ok.message() << "; ";
        }
    }
    for (size_t k = 0; k < cc.maps.size(); ++k) {
        two& m = *cc.maps[k];
        const one& src = *cc.spaces[k];
        const one& dst = *cc.spaces[k + 1];
        if (m.colsSize() != src.webs.size() || m.rowsSize() != dst.webs.size()) {
            err << "map " << k << " is " << m.rowsSize() << "x" << m.colsSize() << "; ";
            continue;
        }
        auto lists = support::sparseMatrixIsConsistent(m);
        if (!lists) err << "map " << k << ": " << lists.message() << "; ";
        for (uint32_t r = 0; r < m.rowsSize(); ++r) {
            auto* row = m.rowsSM(r);
            if (row == nullptr) continue;
            for (auto& e : *row) {
                std::ostringstream at;
                at << "map " << k << " entry " << r << "," << e.index << ": ";
                // An entry at a dead column is reported above.
                if (e.index >= m.colsSize() || m.colsSM(e.index) == nullptr) continue;
                const lcfoams* l = e.value;
                if (l->foams.empty()) err << at.str() << "zero; ";
                if (l->doGlueSS) err << at.str() << "doGlueSS set; ";
                const web* bottom = src.webs[e.index];
                const web* top = dst.webs[r];
                for (const foam* f : l->foams) {
                    if (f->degree() != bottom->qShift - top->qShift)
                        err << at.str() << "degree " << f->degree() << " but q " << bottom->qShift
                            << " -> " << top->qShift << "; ";
                    auto ok = support::foamCoversWebs(*f, *bottom, *top);
                    if (!ok) err << at.str() << ok.message() << "; ";
                    ok = support::scratchRulesHold(*f);
                    if (!ok) err << at.str() << ok.message() << "; ";
                    ok = seamsFollowSlots(*f);
                    if (!ok) err << at.str() << "seam orientation: " << ok.message() << "; ";
                }
            }
        }
    }
    return err.str();
}

// The shape of a complex as numbers: per space the qShift of every slot
// (Null for a null slot), per map every entry with the sum of its
// coefficients and its number of terms.
struct Snap {
    std::vector<std::vector<int>> q;
    std::vector<std::map<std::pair<uint32_t, uint32_t>, std::pair<long, size_t>>> entries;
    int tShift;
    bool operator==(const Snap& o) const {
        return q == o.q && entries == o.entries && tShift == o.tShift;
    }
};

std::ostream& operator<<(std::ostream& os, const Snap& s) {
    os << "tShift " << s.tShift << "\n";
    for (size_t k = 0; k < s.q.size(); ++k) {
        os << "space " << k << ":";
        for (int q : s.q[k]) {
            if (q == Null) os << " null";
            else os << " " << q;
        }
        os << "\n";
    }
    for (size_t k = 0; k < s.entries.size(); ++k) {
        os << "map " << k << ":";
        for (auto& e : s.entries[k])
            os << " (" << e.first.first << "," << e.first.second << ")=" << e.second.first << "/"
               << e.second.second;
        os << "\n";
    }
    return os;
}

Snap snap(const chainComplex& cc) {
    Snap s;
    s.tShift = cc.tShift;
    for (const one* sp : cc.spaces) {
        s.q.emplace_back();
        for (const web* w : sp->webs) s.q.back().push_back(w ? w->qShift : Null);
    }
    for (two* m : cc.maps) {
        s.entries.emplace_back();
        for (MatrixIterator<lcfoams> it = m->begin(false); it.matrix != nullptr; it.step(false)) {
            const lcfoams* l = it.entryIt->value;
            s.entries.back()[{it.rowIdx, it.entryIt->index}] = {support::intValue(l->sumOfCoefficients()),
                                                                 l->foams.size()};
        }
    }
    return s;
}

// The shape that tensoring with X0 -> X1 (shifts q0, q1) should give: old
// slots shifted by q0, copies of the previous space's webs appended with q1;
// old entries kept, one entry of one term with coefficient 1 from each web to
// its copy, and each old entry of the map before negated between the copies.
Snap predictTensor(const Snap& old, int q0, int q1, int dt) {
    Snap s;
    s.tShift = old.tShift + dt;
    const size_t n = old.q.size();
    auto live = [](const std::vector<int>& v) {
        std::vector<uint32_t> pos;  // slot -> position among live slots
        uint32_t p = 0;
        for (int q : v) pos.push_back(q == Null ? UINT32_MAX : p++);
        return pos;
    };
    for (size_t k = 0; k <= n; ++k) {
        s.q.emplace_back();
        if (k < n)
            for (int q : old.q[k]) s.q.back().push_back(q == Null ? Null : q + q0);
        if (k > 0)
            for (int q : old.q[k - 1])
                if (q != Null) s.q.back().push_back(q + q1);
    }
    for (size_t k = 0; k < n; ++k) {
        s.entries.emplace_back();
        auto& e = s.entries.back();
        if (k + 1 < n) e = old.entries[k];
        const uint32_t oldRows = k + 1 < n ? old.q[k + 1].size() : 0;
        uint32_t m = 0;
        for (uint32_t c = 0; c < old.q[k].size(); ++c)
            if (old.q[k][c] != Null) e[{oldRows + m++, c}] = {1, 1};
        if (k == 0) continue;
        std::vector<uint32_t> rowPos = live(old.q[k]), colPos = live(old.q[k - 1]);
        const uint32_t R = oldRows, C = old.q[k].size();
        for (auto& x : old.entries[k - 1])
            e[{R + rowPos[x.first.first], C + colPos[x.first.second]}] = {-x.second.first,
                                                                           x.second.second};
    }
    return s;
}

// ---------------------------------------------------------------- the slot rule

// The slot rule of trivalent vertices for a crossing whose first to fourth
// points are p1..p4: the sink holds the edges from p1, from p4 and from the
// source; the source the edges to p2, to p3 and to the sink.
::testing::AssertionResult slotRuleHolds(const web& w, point* p1, point* p2, point* p3, point* p4) {
    if (w.points.size() != 2) return ::testing::AssertionFailure() << "not a vertex web";
    iPoint* sink = w.points.front();
    iPoint* source = w.points.back();
    if (!sink->isIncoming()) std::swap(sink, source);
    if (!sink->isIncoming() || source->isIncoming())
        return ::testing::AssertionFailure() << "no sink and source";
    point* from[3] = {p1, p4, source};
    point* to[3] = {p2, p3, sink};
    for (int k = 0; k < 3; ++k) {
        if (sink->edges[k]->points[0] != from[k] || sink->edges[k]->points[1] != sink)
            return ::testing::AssertionFailure() << "sink slot " << k;
        if (source->edges[k]->points[1] != to[k] || source->edges[k]->points[0] != source)
            return ::testing::AssertionFailure() << "source slot " << k;
    }
    return ::testing::AssertionSuccess();
}

// The edges of a web as (start, end) pairs, in list order.
std::vector<std::pair<point*, point*>> ends(const web& w) {
    std::vector<std::pair<point*, point*>> v;
    for (const oEdge* e : w.edges) v.push_back({e->points[0], e->points[1]});
    return v;
}

// ---------------------------------------------------------------- crossing data

class TensorTest : public ::testing::Test {
protected:
    BoundaryPoints pts{12};
    void TearDown() override { ratio::useRationals = false; }
};

TEST_F(TensorTest, PositiveCrossingData) {
    oPoint *a = pts[0], *b = pts[1], *c = pts[2], *d = pts[3];
    web *arc, *vertex;
    foam* saddle;
    getPosTensorStuff(&arc, &vertex, &saddle, a, b, c, d);

    EXPECT_EQ(arc->qShift, -2);
    EXPECT_TRUE(arc->points.empty());
    typedef std::vector<std::pair<point*, point*>> Ends;
    EXPECT_EQ(ends(*arc), (Ends{{a, b}, {d, c}}));

    EXPECT_EQ(vertex->qShift, -3);
    ASSERT_EQ(vertex->points.size(), 2u);
    iPoint* p = vertex->points.front();
    iPoint* q = vertex->points.back();
    EXPECT_EQ(ends(*vertex), (Ends{{a, p}, {d, p}, {q, p}, {q, c}, {q, b}}));
    std::vector<oEdge*> E = edgesOf(*vertex);
    std::vector<oEdge*> e = edgesOf(*arc);
    EXPECT_EQ(std::vector<oEdge*>(p->edges, p->edges + 3), (std::vector<oEdge*>{E[0], E[1], E[2]}));
    EXPECT_EQ(std::vector<oEdge*>(q->edges, q->edges + 3), (std::vector<oEdge*>{E[4], E[3], E[2]}));
    EXPECT_TRUE(slotRuleHolds(*vertex, a, b, c, d));
    EXPECT_TRUE(support::webIsConsistent(*arc));
    EXPECT_TRUE(support::webIsConsistent(*vertex));

    EXPECT_TRUE(support::ratioIs(saddle->coefficient, 1));
    ASSERT_EQ(saddle->singulars.size(), 1u);
    ASSERT_EQ(saddle->facets.size(), 3u);
    iEdge* s = saddle->singulars.front();
    std::vector<facet*> F(saddle->facets.begin(), saddle->facets.end());
    EXPECT_EQ(s->points[0], q);
    EXPECT_EQ(s->points[1], p);
    EXPECT_EQ(std::vector<facet*>(s->facets, s->facets + 3), F);
    std::vector<boundary> want[3] = {{{e[0], E[4], s, E[0]}}, {{E[2], s}}, {{e[1], E[3], s, E[1]}}};
    for (int k = 0; k < 3; ++k) {
        EXPECT_EQ(F[k]->dots, 0);
        EXPECT_EQ(std::vector<boundary>(F[k]->boundaries.begin(), F[k]->boundaries.end()), want[k])
            << "facet " << k;
    }
    EXPECT_EQ(saddle->degree(), 1);
    EXPECT_EQ(saddle->degree(), arc->qShift - vertex->qShift);
    EXPECT_TRUE(support::foamCoversWebs(*saddle, *arc, *vertex));
    EXPECT_TRUE(support::scratchRulesHold(*saddle));

    deleteWeb(arc);
    deleteWeb(vertex);
    deleteFoam(saddle);
}

// The negative crossing a, b, c, d: the positive data for b, c, d, a with the
// webs exchanged, the shifts negated and the saddle upside down.
TEST_F(TensorTest, NegativeCrossingData) {
    oPoint *a = pts[0], *b = pts[1], *c = pts[2], *d = pts[3];
    web *bottom, *top;
    foam* saddle;
    getNegTensorStuff(&bottom, &top, &saddle, a, b, c, d);

    typedef std::vector<std::pair<point*, point*>> Ends;
    EXPECT_EQ(bottom->qShift, 3);
    ASSERT_EQ(bottom->points.size(), 2u);
    iPoint* p = bottom->points.front();
    iPoint* q = bottom->points.back();
    EXPECT_EQ(ends(*bottom), (Ends{{b, p}, {a, p}, {q, p}, {q, d}, {q, c}}));
    std::vector<oEdge*> E = edgesOf(*bottom);
    EXPECT_EQ(std::vector<oEdge*>(p->edges, p->edges + 3), (std::vector<oEdge*>{E[0], E[1], E[2]}));
    EXPECT_EQ(std::vector<oEdge*>(q->edges, q->edges + 3), (std::vector<oEdge*>{E[4], E[3], E[2]}));
    EXPECT_TRUE(slotRuleHolds(*bottom, b, c, d, a));
    EXPECT_EQ(top->qShift, 2);
    EXPECT_EQ(ends(*top), (Ends{{b, c}, {a, d}}));
    std::vector<oEdge*> e = edgesOf(*top);

    EXPECT_TRUE(support::ratioIs(saddle->coefficient, 1));
    ASSERT_EQ(saddle->singulars.size(), 1u);
    ASSERT_EQ(saddle->facets.size(), 3u);
    iEdge* s = saddle->singulars.front();
    std::vector<facet*> F(saddle->facets.begin(), saddle->facets.end());
    EXPECT_EQ(s->points[0], p);
    EXPECT_EQ(s->points[1], q);
    EXPECT_EQ(std::vector<facet*>(s->facets, s->facets + 3), (std::vector<facet*>{F[1], F[0], F[2]}));
    std::vector<boundary> want[3] = {{{E[0], s, E[4], e[0]}}, {{s, E[2]}}, {{E[1], s, E[3], e[1]}}};
    for (int k = 0; k < 3; ++k)
        EXPECT_EQ(std::vector<boundary>(F[k]->boundaries.begin(), F[k]->boundaries.end()), want[k])
            << "facet " << k;
    EXPECT_EQ(saddle->degree(), 1);
    EXPECT_TRUE(support::foamCoversWebs(*saddle, *bottom, *top));

    deleteWeb(bottom);
    deleteWeb(top);
    deleteFoam(saddle);
}

// ---------------------------------------------------------------- one crossing

// The empty complex tensored with one crossing, for both signs: the two webs
// shaped like the crossing's webs, the shifts, and one entry shaped like the
// saddle foam (upside down for a negative crossing).
TEST_F(TensorTest, EmptyComplexTimesOneCrossing) {
    for (bool positive : {true, false}) {
        SCOPED_TRACE(positive ? "positive" : "negative");
        oPoint *a = pts[0], *b = pts[1], *c = pts[2], *d = pts[3];
        chainComplex cc;
        cc.setToSmall();
        if (positive) cc.tensorPosCros(a, b, c, d);
        else cc.tensorNegCros(a, b, c, d);
        ASSERT_EQ(checkComplex(cc), "");
        ASSERT_EQ(cc.spaces.size(), 2u);
        ASSERT_EQ(cc.maps.size(), 1u);
        EXPECT_EQ(cc.tShift, positive ? 0 : -1);
        EXPECT_EQ(cc.qShift, 0);
        ASSERT_EQ(cc.spaces[0]->webs.size(), 1u);
        ASSERT_EQ(cc.spaces[1]->webs.size(), 1u);
        web* w0 = cc.spaces[0]->webs[0];
        web* w1 = cc.spaces[1]->webs[0];

        // The crossing data as tensoring gets it, to compare with.
        web *x0, *x1;
        foam* f;
        if (positive) getPosTensorStuff(&x0, &x1, &f, a, b, c, d);
        else getNegTensorStuff(&x0, &x1, &f, a, b, c, d);
        EXPECT_EQ(w0->qShift, x0->qShift);
        EXPECT_EQ(w1->qShift, x1->qShift);
        support::WebObjectMap m;
        m.addWebs(*x0, *w0);
        m.addWebs(*x1, *w1);
        // Same edges between the same points.
        auto mapped = [&](const web& x) {
            std::vector<std::pair<const void*, const void*>> v;
            for (const oEdge* e : x.edges) v.push_back({m(e->points[0]), m(e->points[1])});
            return v;
        };
        auto actual = [](const web& w) {
            std::vector<std::pair<const void*, const void*>> v;
            for (const oEdge* e : w.edges) v.push_back({e->points[0], e->points[1]});
            return v;
        };
        EXPECT_EQ(mapped(*x0), actual(*w0));
        EXPECT_EQ(mapped(*x1), actual(*w1));
        web* vw = positive ? w1 : w0;
        if (positive) EXPECT_TRUE(slotRuleHolds(*vw, a, b, c, d));
        else EXPECT_TRUE(slotRuleHolds(*vw, b, c, d, a));

        lcfoams* entry = cc.maps[0]->at(0, 0);
        ASSERT_NE(entry, nullptr);
        ASSERT_EQ(entry->foams.size(), 1u);
        EXPECT_FALSE(entry->doGlueSS);
        // The saddle's seam takes the orientation of the identity seams that
        // it is glued with: for a positive crossing its facets come in slot
        // order, against the saddle's own (checkComplex tests the orientation).
        EXPECT_TRUE(shapeOf(*entry->foams.front(), support::WebObjectMap(), true) ==
                    shapeOf(*f, m, true));
        EXPECT_EQ(shapeOf(*entry->foams.front(), support::WebObjectMap()) == shapeOf(*f, m),
                  !positive);

        deleteWeb(x0);
        deleteWeb(x1);
        deleteFoam(f);
        cc.deleteContents();
    }
}

// ---------------------------------------------------------------- more spaces

// Tensors cc with the crossing and checks the result against the prediction
// from the complex before, and the invariants.
void tensorAndCheck(chainComplex& cc, bool positive, oPoint* a, oPoint* b, oPoint* c, oPoint* d) {
    Snap before = snap(cc);
    if (positive) cc.tensorPosCros(a, b, c, d);
    else cc.tensorNegCros(a, b, c, d);
    Snap want = positive ? predictTensor(before, -2, -3, 0) : predictTensor(before, 3, 2, -1);
    Snap got = snap(cc);
    ASSERT_TRUE(got == want) << "got\n" << got << "want\n" << want;
    ASSERT_EQ(checkComplex(cc), "");
}

// d o d = 0: for every pair of consecutive maps, every column of the first
// and every row of the second, the glued products grouped by shape (the
// normal form of the foam relations does not always bring equal foams to the
// same cycle rotations) have coefficients summing to 0.
std::string checkSquaresVanish(const chainComplex& cc) {
    std::ostringstream err;
    for (size_t k = 0; k + 1 < cc.maps.size(); ++k) {
        two& m0 = *cc.maps[k];
        two& m1 = *cc.maps[k + 1];
        for (uint32_t c = 0; c < m0.colsSize(); ++c) {
            if (m0.colsSM(c) == nullptr) continue;
            for (uint32_t r = 0; r < m1.rowsSize(); ++r) {
                if (m1.rowsSM(r) == nullptr) continue;
                std::map<Shape, long> sums;
                for (auto& e : *m0.colsSM(c)) {
                    lcfoams* second = m1.at(r, e.index);
                    if (second == nullptr) continue;
                    lcfoams* p = e.value->copy(false);
                    p->glueLcfoams(second, false, false);
                    for (const foam* f : p->foams) {
                        Shape sh = shapeOf(*f, support::WebObjectMap());
                        long v = sh.coefficient;
                        sh.coefficient = 0;
                        sums[sh] += v;
                    }
                    p->kill();
                }
                for (auto& x : sums)
                    if (x.second != 0)
                        err << "maps " << k << "," << k + 1 << ": column " << c << " to row " << r
                            << " leaves " << x.second << " times a foam; ";
            }
        }
    }
    return err.str();
}

// Old entries of map 0 reappear negated between the copies in map 1; map 0
// gains the id x saddle entries.
TEST_F(TensorTest, TwoSpaceComplexTensoredAgain) {
    chainComplex cc;
    cc.setToSmall();
    tensorAndCheck(cc, true, pts[0], pts[1], pts[2], pts[3]);
    ASSERT_FALSE(HasFatalFailure());
    tensorAndCheck(cc, true, pts[4], pts[5], pts[6], pts[7]);
    ASSERT_FALSE(HasFatalFailure());
    ASSERT_EQ(cc.spaces.size(), 3u);
    EXPECT_EQ(cc.maps[1]->at(0, 1)->foams.size(), 1u);
    EXPECT_TRUE(support::ratioIs(cc.maps[1]->at(0, 1)->foams.front()->coefficient, -1));
    EXPECT_EQ(checkSquaresVanish(cc), "");
    tensorAndCheck(cc, false, pts[8], pts[9], pts[10], pts[11]);
    ASSERT_FALSE(HasFatalFailure());
    EXPECT_EQ(checkSquaresVanish(cc), "");
    cc.deleteContents();
}

// A hand-made complex of empty webs with null slots (also in the last space)
// and pure-number entries: null slots get no copy, the new map's column of
// the last space's null slot is deleted, and the copies of the live webs sit
// in consecutive slots.
TEST_F(TensorTest, SpacesWithNullSlots) {
    chainComplex cc;
    cc.spaces = {new one(), new one()};
    cc.spaces[0]->webs = {new web(), nullptr, new web()};
    cc.spaces[1]->webs = {new web(), new web(), nullptr};
    two* m = new two(nullptr);
    m->resize(3, 3);
    m->eraseCol(1, nullptr);
    m->eraseRow(2, nullptr);
    int values[2][3] = {{2, 0, 3}, {5, 0, -1}};
    for (uint32_t r = 0; r < 2; ++r)
        for (uint32_t c = 0; c < 3; c += 2) {
            foam* f = new foam();
            f->coefficient = ratio(values[r][c]);
            m->set(r, c, new lcfoams(f), false);
        }
    cc.maps.push_back(m);
    ASSERT_EQ(checkComplex(cc), "");
    tensorAndCheck(cc, true, pts[0], pts[1], pts[2], pts[3]);
    ASSERT_FALSE(HasFatalFailure());
    // Space 1 gained the copies of space 0's two live webs in slots 3 and 4;
    // space 2 holds the copies of space 1's two live webs.
    EXPECT_EQ(cc.spaces[1]->webs.size(), 5u);
    EXPECT_EQ(cc.spaces[2]->webs.size(), 2u);
    EXPECT_EQ(cc.maps[1]->colsSM(2), nullptr);
    tensorAndCheck(cc, false, pts[4], pts[5], pts[6], pts[7]);
    ASSERT_FALSE(HasFatalFailure());
    EXPECT_EQ(checkSquaresVanish(cc), "");
    cc.deleteContents();
}

// A strand on the empty complex gives its one edge; a strand between outer
// points of the webs joins them through transit points (leaving edge in slot
// 0) and changes no space, map or entry.
TEST_F(TensorTest, StrandsJoinOuterPoints) {
    chainComplex cc;
    cc.setToSmall();
    cc.tensorLine(pts[4], pts[5]);
    ASSERT_EQ(cc.spaces.size(), 1u);
    typedef std::vector<std::pair<point*, point*>> Ends;
    EXPECT_EQ(ends(*cc.spaces[0]->webs[0]), (Ends{{pts[4], pts[5]}}));
    EXPECT_EQ(cc.spaces[0]->webs[0]->qShift, 0);
    cc.deleteContents();

    chainComplex dd;
    dd.setToSmall();
    dd.tensorPosCros(pts[0], pts[1], pts[2], pts[3]);
    Snap before = snap(dd);
    // Arcs 0 -> 1 and 3 -> 2; the strand 1 -> 3 joins them into 0 -> 2.
    dd.tensorLine(pts[1], pts[3]);
    EXPECT_TRUE(snap(dd) == before) << snap(dd) << before;
    ASSERT_EQ(checkComplex(dd), "");
    for (size_t k = 0; k < 2; ++k) {
        const web& w = *dd.spaces[k]->webs[0];
        unsigned transits = 0;
        for (const iPoint* p : w.points) {
            if (!p->isTransit()) continue;
            ++transits;
            EXPECT_EQ(p->edges[0]->points[0], p) << "slot 0 holds the leaving edge";
            EXPECT_EQ(p->edges[1]->points[1], p) << "slot 1 holds the entering edge";
        }
        EXPECT_EQ(transits, 2u) << "space " << k;
        for (const oEdge* e : w.edges)
            for (int i = 0; i < 2; ++i)
                EXPECT_TRUE(e->points[i] != pts[1] && e->points[i] != pts[3]) << "space " << k;
    }
    EXPECT_EQ(dd.spaces[0]->webs[0]->edges.size(), 3u);
    EXPECT_EQ(dd.spaces[1]->webs[0]->edges.size(), 6u);
    dd.deleteContents();
}

// The figure-eight knot as the braid aBaB, every crossing tensored without
// web simplification: 16 webs in 5 spaces, every step as predicted, and at
// the end every web is closed.
TEST_F(TensorTest, FigureEightKnot) {
    const std::vector<std::vector<int>> subtangles = {
        {1, 3, 2, 0, 1}, {3, 4, 6, 5, 2}, {5, 7, 0, 2, 1}, {7, 6, 4, 1, 2}};
    chainComplex cc;
    cc.setToSmall();
    for (const std::vector<int>& t : subtangles) {
        SCOPED_TRACE("subtangle at points " + std::to_string(t[0]));
        tensorAndCheck(cc, t[4] == 1, pts[t[0]], pts[t[1]], pts[t[2]], pts[t[3]]);
        ASSERT_FALSE(HasFatalFailure());
    }
    // Space k holds the webs with k crossings resolved the second way.
    ASSERT_EQ(cc.spaces.size(), 5u);
    EXPECT_EQ(cc.tShift, -2);
    std::vector<std::multiset<int>> want(5);
    for (unsigned choice = 0; choice < 16; ++choice) {
        int q = 0, k = 0;
        for (unsigned x = 0; x < 4; ++x) {
            bool second = (choice >> x) & 1;
            bool positive = subtangles[x][4] == 1;
            q += positive ? (second ? -3 : -2) : (second ? 2 : 3);
            k += second;
        }
        want[k].insert(q);
    }
    for (size_t k = 0; k < 5; ++k) {
        std::multiset<int> got;
        for (const web* w : cc.spaces[k]->webs) {
            ASSERT_NE(w, nullptr);
            got.insert(w->qShift);
            for (const oEdge* e : w->edges)
                for (int i = 0; i < 2; ++i)
                    EXPECT_TRUE(e->points[i] != nullptr && e->points[i]->isInner)
                        << "space " << k << ": an edge still ends at a boundary point";
        }
        EXPECT_EQ(got, want[k]) << "space " << k;
    }
    EXPECT_EQ(checkSquaresVanish(cc), "");
    cc.deleteContents();
}

}  // namespace
