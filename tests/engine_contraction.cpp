// Contracting transit points: a web whose strands run through transit points
// becomes a web with one edge per strand and one transit point per closed
// loop, and the foams that reach it drop the edges taken up. Checked on
// hand-made webs (shape, list order, slots), on their foams (cycles, degree,
// isomorphism test, normal form) and on closed foams through contracted webs
// (they evaluate as before); on the complex after every step of the reference
// diagrams (the rules of webs, foams and caches); on random braids, whose
// whole runs print the same with every transit point kept; and, with every
// transit point kept, on the rows that one-space simplification gives new
// webs, which must need no further simplification.

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <iostream>
#include <map>
#include <random>
#include <set>
#include <sstream>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "engine_webs_helpers.h"
#include "input_helpers.h"
#include "main.h"
#include "optionArray.h"
#include "run_support.h"
#include "support.h"

using support::BoundaryPoints;

namespace {

// Restores the switch whatever a test does.
struct ContractGuard {
    ~ContractGuard() { contractStrands = true; }
};

// The wiring of a web as text: each edge in list order as "start>end", with
// boundary points as bN, vertices as vK (K their index among the vertices)
// and transit points as t; then each inner point's slots as edge indices.
std::string wiring(const web& w) {
    std::map<const point*, std::string> names;
    unsigned v = 0;
    for (const iPoint* p : w.points) names[p] = p->isTransit() ? "t" : "v" + std::to_string(v++);
    std::map<const oEdge*, unsigned> index;
    unsigned i = 0;
    for (const oEdge* e : w.edges) index[e] = i++;
    auto name = [&](const point* p) -> std::string {
        if (p == nullptr) return "-";
        if (!p->isInner) return "b" + std::to_string(static_cast<const oPoint*>(p)->number);
        auto it = names.find(p);
        return it == names.end() ? "?" : it->second;
    };
    std::ostringstream o;
    for (const oEdge* e : w.edges) o << name(e->points[0]) << ">" << name(e->points[1]) << " ";
    o << "|";
    for (const iPoint* p : w.points) {
        o << " " << names[p] << "(";
        for (int k = 0; k < 3; ++k) {
            if (p->edges[k] == nullptr) continue;
            auto it = index.find(p->edges[k]);
            o << (k ? " " : "") << (it == index.end() ? std::string("?") : std::to_string(it->second));
        }
        o << ")";
    }
    return o.str();
}

// Puts the web's edges in the given order.
void reorder(web& w, const std::vector<oEdge*>& order) {
    ASSERT_EQ(order.size(), w.edges.size());
    w.edges.clear();
    for (oEdge* e : order) w.edges.push_back(e);
}

// Contracts w and frees the edges taken up; no foam reaches w.
size_t contractAlone(web& w, bool* changed = nullptr) {
    std::vector<oEdge*> absorbed;
    const bool c = w.contractTransitPoints(absorbed);
    if (changed != nullptr) *changed = c;
    const size_t n = absorbed.size();
    freeAbsorbedEdges(absorbed);
    return n;
}

// ---------------------------------------------------------------- web shapes

struct ShapeCase {
    const char* name;
    // Builds the web and lists the edges expected to stay, in list order.
    std::function<web*(BoundaryPoints&, std::vector<oEdge*>&)> build;
    const char* after;  // wiring() afterwards
    size_t absorbed;
};

TEST(ContractWeb, StrandsBecomeTheirFirstEdgeAndLoopsOneEdge) {
    const ShapeCase cases[] = {
        {"strand through three transit points of web composition",
         [](BoundaryPoints& p, std::vector<oEdge*>& keep) {
             web* w = new web();
             keep = {support::addStrand(*w, p[0], p[1], 3).front()};
             return w;
         },
         "b0>b1 |", 3},
        {"strand through transit points of web simplification",
         [](BoundaryPoints& p, std::vector<oEdge*>& keep) {
             web* w = new web();
             keep = {support::addStrand(*w, p[0], p[1], 2, false).front()};
             return w;
         },
         "b0>b1 |", 2},
        {"theta with 2, 0 and 1 transit points: slots keep their strands",
         [](BoundaryPoints&, std::vector<oEdge*>& keep) {
             web* w = websTest::theta(2, 0, 1);
             std::vector<oEdge*> es(w->edges.begin(), w->edges.end());
             keep = {es[0], es[3], es[4]};
             return w;
         },
         "v0>v1 v0>v1 v0>v1 | v0(0 1 2) v1(0 2 1)", 3},
        {"a vertex to and from the boundary, both slot orders",
         [](BoundaryPoints& p, std::vector<oEdge*>& keep) {
             web* w = new web();
             std::vector<oEdge*> s0 = support::addStrand(*w, nullptr, p[0], 2, false);
             std::vector<oEdge*> s1 = support::addStrand(*w, nullptr, p[1], 0);
             std::vector<oEdge*> s2 = support::addStrand(*w, nullptr, p[2], 1);
             support::addVertex(*w, false, s0.front(), s1.front(), s2.front());
             std::vector<oEdge*> t0 = support::addStrand(*w, p[3], nullptr, 1);
             std::vector<oEdge*> t1 = support::addStrand(*w, p[4], nullptr, 0);
             std::vector<oEdge*> t2 = support::addStrand(*w, p[5], nullptr, 3, false);
             support::addVertex(*w, true, t2.back(), t0.back(), t1.back());
             keep = {s0.front(), s1.front(), s2.front(), t0.front(), t1.front(), t2.front()};
             return w;
         },
         "v0>b0 v0>b1 v0>b2 b3>v1 b4>v1 b5>v1 | v0(0 1 2) v1(5 3 4)", 7},
        {"a strand listed from its middle: its first edge stays, in its place",
         [](BoundaryPoints& p, std::vector<oEdge*>& keep) {
             web* w = new web();
             std::vector<oEdge*> a = support::addStrand(*w, p[0], p[1], 2);
             std::vector<oEdge*> c = support::addStrand(*w, p[2], p[3], 1);
             reorder(*w, {a[1], c[0], a[0], c[1], a[2]});
             keep = {c[0], a[0]};
             return w;
         },
         "b2>b3 b0>b1 |", 3},
        {"a loop of four edges",
         [](BoundaryPoints&, std::vector<oEdge*>& keep) {
             web* w = new web();
             keep = {support::addLoop(*w, 4).front()};
             return w;
         },
         "t>t | t(0 0)", 3},
        {"a loop of two edges of web simplification",
         [](BoundaryPoints&, std::vector<oEdge*>& keep) {
             web* w = new web();
             keep = {support::addLoop(*w, 2, false).front()};
             return w;
         },
         "t>t | t(0 0)", 1},
        {"a loop listed from its third edge: that edge stays",
         [](BoundaryPoints&, std::vector<oEdge*>& keep) {
             web* w = new web();
             std::vector<oEdge*> l = support::addLoop(*w, 3);
             reorder(*w, {l[2], l[0], l[1]});
             keep = {l[2]};
             return w;
         },
         "t>t | t(0 0)", 2},
    };
    for (const ShapeCase& c : cases) {
        SCOPED_TRACE(c.name);
        BoundaryPoints pts(6);
        std::vector<oEdge*> keep;
        web* w = c.build(pts, keep);
        const int16_t q = w->qShift = 5;
        ASSERT_TRUE(support::webIsConsistent(*w));
        // The point a loop keeps is the start of the edge that stays.
        const point* loopPoint = keep.size() == 1 ? keep[0]->points[0] : nullptr;
        bool changed = false;
        EXPECT_EQ(contractAlone(*w, &changed), c.absorbed);
        EXPECT_TRUE(changed);
        EXPECT_EQ(wiring(*w), c.after);
        EXPECT_EQ(std::vector<oEdge*>(w->edges.begin(), w->edges.end()), keep);
        if (loopPoint != nullptr && loopPoint->isInner) {
            EXPECT_EQ(keep[0]->points[0], loopPoint);
        }
        EXPECT_EQ(w->qShift, q);
        EXPECT_TRUE(support::webIsConsistent(*w));
        EXPECT_TRUE(support::scratchRulesHold(*w));
        // A second contraction finds nothing.
        EXPECT_EQ(contractAlone(*w, &changed), 0u);
        EXPECT_FALSE(changed);
        deleteWeb(w);
    }
}

TEST(ContractWeb, NothingToTakeUp) {
    BoundaryPoints pts(3);
    web* w = new web();
    support::addCircle(*w);
    support::addLoop(*w, 1);
    support::addSource(*w, pts[0], pts[1], pts[2]);
    const std::string before = wiring(*w);
    bool changed = true;
    EXPECT_EQ(contractAlone(*w, &changed), 0u);
    EXPECT_FALSE(changed);
    EXPECT_EQ(wiring(*w), before);
    deleteWeb(w);
    web empty;
    EXPECT_EQ(contractAlone(empty, &changed), 0u);
    EXPECT_FALSE(changed);
}

// ---------------------------------------------------------------- foams

// A foam's cycles, facet by facet, as sequences of objects.
typedef std::vector<std::vector<std::vector<const edge*>>> CycleSnap;

CycleSnap cyclesOf(const foam& f) {
    CycleSnap s;
    for (const facet* g : f.facets) {
        s.emplace_back();
        for (const boundary& c : g->boundaries) s.back().emplace_back(c.begin(), c.end());
    }
    return s;
}

// The identity foams W -> C1 and C1 -> C2 of a web W with chains and of its
// copy C1, the first upside down (C1 -> W), their product W -> C2 and the
// first carried over to C2 (W -> C2), before and after the three webs are
// contracted: the same cycles but for the edges taken up, the same degrees
// and isomorphism answers, and the product still equals the identity under
// the relations.
TEST(ContractFoams, IdentityFoamsFollowTheirWebs) {
    BoundaryPoints pts(3);
    web* W = websTest::theta(3, 1, 2);
    support::addStrand(*W, pts[0], pts[1], 2);
    support::addLoop(*W, 3, false);
    foam* F1 = new foam();
    web* C1 = W->copy(F1);
    foam* F2 = new foam();
    web* C2 = C1->copy(F2);
    foam* G = F1->copy(true);
    foam* H = F1->copy(false);
    H->glueFoam(F2->copy(false));
    tagByPosition(*C1, *C2);
    foam* I = F1->copy(false);
    followPointTags(I);
    clearCopyTags(*C1);
    struct Seen {
        foam* f;
        web* bottom;
        web* top;
        int degree;
        bool iso;
        CycleSnap cycles;
    };
    std::vector<Seen> seen = {{F1, W, C1, 0, false, {}}, {F2, C1, C2, 0, false, {}},
                              {G, C1, W, 0, false, {}},  {H, W, C2, 0, false, {}},
                              {I, W, C2, 0, false, {}}};
    for (Seen& s : seen) {
        s.degree = s.f->degree();
        lcfoams single(s.f);
        s.iso = single.dualEqualsInverse(*s.bottom);
        single.foams.clear();
        s.cycles = cyclesOf(*s.f);
        EXPECT_TRUE(s.iso);
    }

    // Contract the webs; each foam drops the edges taken up from its two.
    std::vector<oEdge*> absorbed;
    std::map<const web*, size_t> taken;
    for (web* w : {W, C1, C2}) {
        const size_t before = absorbed.size();
        w->contractTransitPoints(absorbed);
        taken[w] = absorbed.size() - before;
    }
    EXPECT_EQ(taken[W], 3u + 1 + 2 + 2 + 2);
    EXPECT_EQ(taken[C1], taken[W]);
    for (Seen& s : seen) s.f->dropAbsorbedEdges(taken[s.bottom] + taken[s.top]);
    const std::set<const edge*> gone(absorbed.begin(), absorbed.end());
    freeAbsorbedEdges(absorbed);

    for (size_t i = 0; i < seen.size(); ++i) {
        SCOPED_TRACE("foam " + std::to_string(i));
        const Seen& s = seen[i];
        CycleSnap expected = s.cycles;
        for (auto& facetCycles : expected)
            for (auto& c : facetCycles)
                c.erase(std::remove_if(c.begin(), c.end(),
                                       [&](const edge* x) { return gone.count(x) != 0; }),
                        c.end());
        EXPECT_EQ(cyclesOf(*s.f), expected);
        EXPECT_TRUE(support::foamCoversWebs(*s.f, *s.bottom, *s.top));
        EXPECT_TRUE(support::scratchRulesHold(*s.f));
        EXPECT_EQ(s.f->degree(), s.degree);
        lcfoams single(s.f);
        EXPECT_EQ(single.dualEqualsInverse(*s.bottom), s.iso);
        single.foams.clear();
    }
    // The product less the identity carried over is zero.
    lcfoams L(H);
    I->coefficient = ratio(-1);
    L.foams.push_back(I);
    EXPECT_TRUE(L.simplify());
    for (foam* f : {F1, F2, G}) deleteFoam(f);
    for (web* w : {C2, C1, W}) deleteWeb(w);
}

// The closed foams of a theta web through transit points: digon removal
// gives two loop webs, circle removal three empty webs for each, and the
// foam from empty web (k, m) through the loop, the theta and the loop back to
// empty web (j, n) evaluates to 1 when (j, n) = (k, m) and to 0 otherwise,
// whether the theta and the loop webs were contracted or not.
std::vector<long> thetaClosedFoams(bool contract) {
    web* theta = websTest::theta(2, 1, 3);
    if (contract) contractAlone(*theta);
    web* loops[3] = {nullptr, nullptr, nullptr};
    std::vector<foam*> dTo, dFrom;
    EXPECT_TRUE(theta->find2Gon(loops, dTo, dFrom));
    web* empties[2][3];
    std::vector<foam*> cTo[2], cFrom[2];
    for (int k = 0; k < 2; ++k) {
        if (contract) {
            std::vector<oEdge*> absorbed;
            EXPECT_TRUE(loops[k]->contractTransitPoints(absorbed));
            dTo[k]->dropAbsorbedEdges(absorbed.size());
            dFrom[k]->dropAbsorbedEdges(absorbed.size());
            freeAbsorbedEdges(absorbed);
            EXPECT_EQ(loops[k]->edges.size(), 1u);
        }
        EXPECT_TRUE(support::foamCoversWebs(*dFrom[k], *theta, *loops[k]));
        EXPECT_TRUE(loops[k]->find0Gon(empties[k], cTo[k], cFrom[k]));
    }
    std::vector<long> values;
    for (int k = 0; k < 2; ++k)
        for (int m = 0; m < 3; ++m)
            for (int j = 0; j < 2; ++j)
                for (int n = 0; n < 3; ++n) {
                    foam* P = cTo[k][m]->copy(false);
                    P->glueFoam(dTo[k]->copy(false));
                    P->glueFoam(dFrom[j]->copy(false));
                    P->glueFoam(cFrom[j][n]->copy(false));
                    lcfoams L(P);
                    L.simplify();
                    EXPECT_TRUE(L.isInt());
                    values.push_back(support::intValue(L.sumOfCoefficients()));
                    L.deleteContents();
                }
    for (int k = 0; k < 2; ++k) {
        for (int m = 0; m < 3; ++m) {
            deleteFoam(cTo[k][m]);
            deleteFoam(cFrom[k][m]);
            deleteWeb(empties[k][m]);
        }
        deleteFoam(dTo[k]);
        deleteFoam(dFrom[k]);
        deleteWeb(loops[k]);
    }
    deleteWeb(theta);
    return values;
}

TEST(ContractFoams, ClosedFoamsThroughContractedWebsEvaluateAsBefore) {
    std::vector<long> identity;
    for (int a = 0; a < 6; ++a)
        for (int b = 0; b < 6; ++b) identity.push_back(a == b ? 1 : 0);
    EXPECT_EQ(thetaClosedFoams(false), identity);
    EXPECT_EQ(thetaClosedFoams(true), identity);
}

// ---------------------------------------------------------------- the complex

// The complex against the rules, as text (empty when they hold): every web
// consistent, with the scratch rules, and, when contracted, no transit point
// but one per closed loop; every entry non-zero, every term covering the
// entry's two webs once, with the scratch rules; every term whose normal form
// is taken as current is one that sorting keeps.
std::string complexBreaks(const chainComplex& cc, bool contracted) {
    std::ostringstream bad;
    for (size_t i = 0; i < cc.spaces.size(); ++i)
        for (size_t j = 0; j < cc.spaces[i]->webs.size(); ++j) {
            const web* w = cc.spaces[i]->webs[j];
            if (w == nullptr) continue;
            const std::string at = " web " + std::to_string(i) + "." + std::to_string(j);
            if (!support::webIsConsistent(*w)) bad << at << " inconsistent;";
            if (!support::scratchRulesHold(*w)) bad << at << " scratch;";
            if (!contracted) continue;
            for (const iPoint* p : w->points)
                if (p->isTransit() && (p->edges[0] != p->edges[1]))
                    bad << at << " keeps a transit point on a strand;";
        }
    for (size_t m = 0; m < cc.maps.size(); ++m) {
        two* M = cc.maps[m];
        for (MatrixIterator<lcfoams> it = M->begin(false); it.matrix != nullptr; it.step(false)) {
            const web* top = cc.spaces[m + 1]->webs[it.rowIdx];
            const web* bottom = cc.spaces[m]->webs[it.entryIt->index];
            const std::string at = " entry " + std::to_string(m) + " (" +
                                   std::to_string(it.rowIdx) + "," +
                                   std::to_string(it.entryIt->index) + ")";
            if (top == nullptr || bottom == nullptr) {
                bad << at << " at a null slot;";
                continue;
            }
            const lcfoams* L = it.entryIt->value;
            if (L->foams.empty()) bad << at << " zero;";
            for (foam* f : L->foams) {
                if (!support::foamCoversWebs(*f, *bottom, *top)) bad << at << " cycles;";
                if (!support::scratchRulesHold(*f)) bad << at << " scratch;";
                if (!web::isCurrent(f->normalEpoch, web::wiringEpoch)) continue;
                // Sorting keeps the order of facets, cycles and nodes (the
                // normal form reads seam addresses, so only f itself tells).
                const CycleSnap before = cyclesOf(*f);
                f->sort();
                if (cyclesOf(*f) != before) bad << at << " a normal form taken as current is off;";
            }
        }
    }
    return bad.str();
}

// The subtangles of a diagram (a keyword and a notation), in girth order, as
// the driver reads them.
std::vector<std::vector<int>> girthOrdered(const std::vector<std::string>& args) {
    std::vector<std::string> line{"sorvel"};
    line.insert(line.end(), args.begin(), args.end());
    inputTest::argvCopy argv(line);
    optionArray opt;
    EXPECT_EQ(parseCommandLine(argv.argc(), argv.argv(), opt), parseRun);
    minimizeWidthGreedily(opt.v);
    return opt.v;
}

// Tensors cc with subtangle s, registering its points in pts first.
void tensorSubtangle(chainComplex& cc, const std::vector<int>& s, BoundaryPoints& pts) {
    int largest = -1;
    for (size_t l = 0; l + 1 < s.size(); ++l) largest = std::max(largest, s[l]);
    while (static_cast<int>(pts.size()) <= largest) pts.add();
    if (s.back() == actionPositive)
        cc.tensorPosCros(pts[s[0]], pts[s[1]], pts[s[2]], pts[s[3]]);
    else if (s.back() == actionNegative)
        cc.tensorNegCros(pts[s[0]], pts[s[1]], pts[s[2]], pts[s[3]]);
    else
        cc.tensorLine(pts[s[0]], pts[s[1]]);
}

// A diagram tensored step by step as the driver does it, unreduced: the
// rules after tensoring, after contracting and after simplifying each
// subtangle.
void checkEveryStep(const std::vector<std::string>& args) {
    const std::vector<std::vector<int>> v = girthOrdered(args);
    BoundaryPoints pts;
    chainComplex cc;
    cc.setToSmall();
    for (size_t k = 0; k < v.size(); ++k) {
        tensorSubtangle(cc, v[k], pts);
        const std::string step = " at subtangle " + std::to_string(k);
        ASSERT_EQ(complexBreaks(cc, false), "") << "tensored" << step;
        cc.contractTransitPoints();
        ASSERT_EQ(complexBreaks(cc, true), "") << "contracted" << step;
        simplifyIt(cc, 0, false);
        ASSERT_EQ(complexBreaks(cc, true), "") << "simplified" << step;
    }
    // Every web is empty at the end.
    for (const one* s : cc.spaces)
        for (const web* w : s->webs)
            if (w != nullptr) {
                EXPECT_TRUE(w->edges.empty() && w->points.empty());
            }
    cc.deleteContents();
}

// The distinct diagrams of the reference data, options dropped, with the
// name of the case that first runs them.
struct NamedDiagram {
    std::string name;
    std::vector<std::string> args;
};

const std::vector<NamedDiagram>& referenceDiagrams() {
    static const std::vector<NamedDiagram> diagrams = [] {
        std::set<std::vector<std::string>> seen;
        std::vector<NamedDiagram> out;
        for (const wholeRun::ReferenceEntry& e : referenceCases()) {
            std::vector<std::string> diagram(e.args.end() - 2, e.args.end());
            if (seen.insert(diagram).second) out.push_back({e.name, diagram});
        }
        return out;
    }();
    return diagrams;
}

class ContractReference : public ::testing::TestWithParam<size_t> {};

TEST_P(ContractReference, RulesHoldAfterEveryStep) {
    if (!inReferenceSample(GetParam())) GTEST_SKIP() << "not in the sample";
    const NamedDiagram& d = referenceDiagrams().at(GetParam());
    SCOPED_TRACE(d.args[0] + " " + d.args[1]);
    checkEveryStep(d.args);
}

std::vector<size_t> diagramIndices() {
    std::vector<size_t> idx(referenceDiagrams().size());
    for (size_t i = 0; i < idx.size(); ++i) idx[i] = i;
    return idx;
}

INSTANTIATE_TEST_SUITE_P(Diagrams, ContractReference, ::testing::ValuesIn(diagramIndices()),
                         [](const ::testing::TestParamInfo<size_t>& info) {
                             return caseTestName(info.param, referenceDiagrams().at(info.param).name);
                         });

TEST(ContractReferenceData, EveryDiagramIsRead) {
    // The knots and links of the data, each once.
    EXPECT_GT(referenceDiagrams().size(), 250u);
}

// Without contraction, digon and square removal leave transit points in the
// new webs whose edges can start a cycle's normal form only once the cycle is
// rotated, so a row of a new web can need a second simplification before its
// equal terms merge; one-space simplification gives it one. Here, after every
// removal of the simplification loop (run as simplifyIt runs it), simplifying
// the new webs' rows again merges nothing. With contraction no such transit
// point is left and one simplification settles them.
TEST(ContractComplex, WithTransitPointsKeptTheNewRowsAreSimplifiedToTheEnd) {
    ContractGuard guard;
    contractStrands = false;
    // Whether simplifying the rows of the last n webs of space i once more
    // keeps their terms (an entry changed is not used again).
    auto settled = [](chainComplex& cc, unsigned i, unsigned n) {
        const one& space = *cc.spaces[i];
        if (i == 0) return true;
        for (unsigned r = static_cast<unsigned>(space.webs.size()) - n; r < space.webs.size(); ++r) {
            if (cc.maps[i - 1]->rowsSM(r) == nullptr) continue;
            for (const SparseEntry<lcfoams>& x : *cc.maps[i - 1]->rowsSM(r)) {
                const size_t terms = x.value->foams.size();
                if (x.value->simplify() || x.value->foams.size() != terms) return false;
            }
        }
        return true;
    };
    for (const char* dt : {"[12,16,-10,-14,-4,-6,2,-8]", "[-14,-12,-10,-2,-18,-16,-8,-6,-4]"}) {
        SCOPED_TRACE(dt);
        BoundaryPoints pts;
        chainComplex cc;
        cc.setToSmall();
        bool ok = true;
        for (const std::vector<int>& s : girthOrdered({"dt", dt})) {
            tensorSubtangle(cc, s, pts);
            for (unsigned i = 0; ok && i < cc.spaces.size(); ++i) {
                auto prev = [&]() { return i > 0 ? cc.maps[i - 1] : nullptr; };
                auto next = [&]() { return i + 1 < cc.spaces.size() ? cc.maps[i] : nullptr; };
                cc.spaces[i]->oneSimplify(prev(), next(), true, nullptr, i - 1, false);
                candidateQueue queue;
                for (;;) {
                    const int code =
                        cc.spaces[i]->oneSimplify(prev(), next(), false, &queue, i - 1, false);
                    if (code == noFaceLeft) break;
                    if (!(ok = settled(cc, i, code == faceCircle ? 3 : 2))) break;
                    while (!queue.empty()) {
                        const std::vector<unsigned> c = queue.back();
                        queue.pop_back();
                        cc.gauss(c[0], c[1], c[2], &queue, true);
                    }
                }
            }
            if (!ok) break;
        }
        EXPECT_TRUE(ok) << "a new web's row merged terms when simplified again";
        cc.deleteContents();
    }
}

// ---------------------------------------------------------------- whole runs

// The standard output of a whole run in this process.
std::string runInProcess(const std::vector<std::string>& args) {
    std::vector<std::string> line{"sorvel"};
    line.insert(line.end(), args.begin(), args.end());
    inputTest::argvCopy argv(line);
    unsigned long memory = 0;
    bool timeLines = false;
    support::StreamCapture out(std::cout);
    mainAlgorithm(argv.argc(), argv.argv(), 0, memory, timeLines);
    support::clearRegistry();
    ratio::useRationals = false;
    return out.str();
}

// Random braid words, integral and rational, unreduced and reduced: the run
// that keeps every transit point prints what the contracting run prints.
TEST(ContractComplex, RandomBraidsPrintTheSameAsWithEveryTransitPointKept) {
    ContractGuard guard;
    const unsigned seed = 20261230u;
    std::mt19937 rng(seed);
    const char* options[][2] = {{nullptr, nullptr}, {"-r", nullptr}, {"-q", nullptr},
                                {"-r", "2"}};
    for (int trial = 0; trial < 40; ++trial) {
        const unsigned strands = 2 + static_cast<unsigned>(rng() % 4);
        const unsigned length = 1 + static_cast<unsigned>(rng() % 11);
        std::string word;
        for (unsigned t = 0; t < length; ++t) {
            const char g = static_cast<char>('a' + rng() % (strands - 1));
            word += rng() % 3 == 0 ? static_cast<char>(g - 'a' + 'A') : g;
        }
        std::vector<std::string> args;
        for (const char* o : options[trial % 4])
            if (o != nullptr) args.push_back(o);
        args.push_back("braid");
        args.push_back(word);
        contractStrands = false;
        const std::string kept = runInProcess(args);
        contractStrands = true;
        const std::string contracted = runInProcess(args);
        ASSERT_NE(kept.find("Done. Result:"), std::string::npos) << word;
        ASSERT_EQ(contracted, kept) << "seed " << seed << " trial " << trial << ": braid " << word;
    }
}

}  // namespace
