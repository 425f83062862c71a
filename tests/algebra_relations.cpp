// Foam relations and the normal form: evaluation of closed foams, merging of
// equal terms, pure numbers, and the rotation and order of cycles.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <list>
#include <random>
#include <vector>

#include "algebra_relations_helpers.h"
#include "main.h"

using namespace relations_test;

namespace {

// The combination is the single pure number n (empty when n is 0).
void expectNumber(const lcfoams& L, long n) {
    if (n == 0) {
        EXPECT_TRUE(L.foams.empty());
        return;
    }
    ASSERT_EQ(L.foams.size(), 1u);
    EXPECT_TRUE(L.foams.front()->facets.empty());
    EXPECT_TRUE(L.foams.front()->singulars.empty());
    EXPECT_EQ(intValue(L.foams.front()->coefficient), n);
}

bool before(const void* a, const void* b) {
    return reinterpret_cast<uintptr_t>(a) < reinterpret_cast<uintptr_t>(b);
}

// ---------------------------------------------------------------- evaluation

TEST(AlgebraRelations, EmptyCombinationStaysEmpty) {
    lcfoams L;
    EXPECT_TRUE(L.simplify());
    EXPECT_TRUE(L.foams.empty());
}

TEST(AlgebraRelations, SpheresAndDotsOnFacets) {
    struct Case {
        int coefficient;
        uint16_t dots;
        long expected;
    } cases[] = {{3, 2, -3}, {3, 1, 0}, {3, 0, 0}, {3, 3, 0}, {0, 2, 0}, {-4, 2, 4}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "coefficient " << c.coefficient << ", dots " << c.dots);
        foam* f = numberFoam(c.coefficient);
        addFacet(*f, {}, c.dots);
        lcfoams L(f);
        EXPECT_EQ(L.simplify(), c.expected == 0);
        expectNumber(L, c.expected);
        L.deleteContents();
    }
}

TEST(AlgebraRelations, ThreeDotsOnAFacetWithBoundaryIsZero) {
    Arena a;
    oEdge* e = a.edge(a.boundaryPoint(), a.boundaryPoint());
    foam* f = numberFoam(1);
    addFacet(*f, {{e}}, 3);
    lcfoams L(f);
    EXPECT_TRUE(L.simplify());
}

// A theta foam with c times dots (a, b, c): +c on the cyclic shifts of
// (0, 1, 2), -c on the other orders, 0 for every other placement.
TEST(AlgebraRelations, ThetaFoamOnAllDotPlacements) {
    struct Signed {
        uint16_t a, b, c;
        int sign;
    } nonZero[] = {{0, 1, 2, 1},  {1, 2, 0, 1},  {2, 0, 1, 1},
                   {1, 0, 2, -1}, {0, 2, 1, -1}, {2, 1, 0, -1}};
    for (uint16_t a = 0; a < 3; ++a)
        for (uint16_t b = 0; b < 3; ++b)
            for (uint16_t c = 0; c < 3; ++c) {
                int sign = 0;
                for (const Signed& s : nonZero)
                    if (s.a == a && s.b == b && s.c == c) sign = s.sign;
                SCOPED_TRACE(testing::Message() << "dots " << a << b << c);
                foam* f = numberFoam(5);
                addTheta(f, a, b, c);
                lcfoams L(f);
                L.simplify();
                expectNumber(L, 5 * sign);
                L.deleteContents();
            }
}

// Dots along an open seam: more than 3 in all, or a dot on each of the
// three facets, make the term zero.
TEST(AlgebraRelations, SeamDotRules) {
    struct Case {
        uint16_t d0, d1, d2;
        bool zero;
    } cases[] = {{1, 1, 1, true}, {2, 2, 0, true}, {2, 0, 2, true}, {2, 1, 0, false},
                 {0, 0, 2, false}, {1, 1, 0, false}, {0, 0, 0, false}};
    Arena a;
    iPoint* v = a.vertex();
    iPoint* w = a.vertex();
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "dots " << c.d0 << c.d1 << c.d2);
        foam* f = numberFoam(1);
        iEdge* s = addSeam(*f, v, w);
        uint16_t dots[3] = {c.d0, c.d1, c.d2};
        for (int k = 0; k < 3; ++k) s->facets[k] = addFacet(*f, {{s, a.edge(v, w)}}, dots[k]);
        lcfoams L(f);
        EXPECT_EQ(L.simplify(), c.zero);
        if (!c.zero) {
            ASSERT_EQ(L.foams.size(), 1u);
            EXPECT_EQ(L.foams.front(), f) << "a lone term keeps its shape";
        }
        L.deleteContents();
    }
}

// The read-only test of the relations agrees with simplification of the foam
// with the dots added, on every placement: dots along an open seam, a sphere
// or none, a zero coefficient, and added dots (negative ones too) on up to
// two facets, the same one twice included.
TEST(AlgebraRelations, VanishesWithDotsAgreesWithSimplify) {
    Arena a;
    iPoint* v = a.vertex();
    iPoint* w = a.vertex();
    // Facets 0-2 along the seam, 3 the sphere when there is one.
    auto build = [&](int coefficient, const int (&dots)[4], bool sphere, facet* (&at)[4]) {
        foam* f = numberFoam(coefficient);
        iEdge* s = addSeam(*f, v, w);
        for (int k = 0; k < 3; ++k)
            s->facets[k] = at[k] =
                addFacet(*f, {{s, a.edge(v, w)}}, static_cast<uint16_t>(dots[k]));
        at[3] = sphere ? addFacet(*f, {}, static_cast<uint16_t>(dots[3])) : nullptr;
        return f;
    };
    const std::vector<std::vector<std::pair<int, int>>> additions = {
        {}, {{0, 1}}, {{1, 2}}, {{3, 1}}, {{2, -1}}, {{0, 1}, {0, 1}}, {{0, 2}, {1, 1}},
        {{0, 1}, {0, -1}}, {{3, 2}, {2, 1}}};
    int agreed = 0;
    for (int coefficient : {0, 1})
        for (bool sphere : {false, true})
            for (int code = 0; code < 81; ++code)
                for (const auto& added : additions) {
                    int base[4] = {code % 3, code / 3 % 3, code / 9 % 3, code / 27};
                    bool usable = true;
                    for (const auto& x : added) usable = usable && (x.first < 3 || sphere);
                    if (!usable || (!sphere && base[3] != 0)) continue;
                    facet* at[4];
                    foam* f = build(coefficient, base, sphere, at);
                    std::vector<const facet*> where;
                    std::vector<int> how;
                    int total[4] = {base[0], base[1], base[2], base[3]};
                    for (const auto& x : added) {
                        where.push_back(at[x.first]);
                        how.push_back(x.second);
                        total[x.first] += x.second;
                    }
                    const bool predicted = f->vanishesWithDots(where.data(), how.data(), where.size());
                    deleteFoam(f);
                    // Dots are unsigned 16-bit, so a negative total wraps as a copy's would.
                    lcfoams L(build(coefficient, total, sphere, at));
                    SCOPED_TRACE(testing::Message() << "coefficient " << coefficient << ", dots "
                                                    << base[0] << base[1] << base[2] << base[3]
                                                    << (sphere ? " with sphere" : "") << ", "
                                                    << added.size() << " additions");
                    EXPECT_EQ(predicted, L.simplify());
                    L.deleteContents();
                    ++agreed;
                }
    EXPECT_GT(agreed, 500);
}

// Only the first singular circle of a term is removed at a time; the new
// terms are walked too. Two disjoint theta foams evaluate to the product.
TEST(AlgebraRelations, TwoThetaFoamsMultiply) {
    foam* f = numberFoam(2);
    addTheta(f, 0, 1, 2);
    addTheta(f, 1, 0, 2);
    lcfoams L(f);
    L.simplify();
    expectNumber(L, -2);
    L.deleteContents();
}

// The six terms of a singular circle on three discs with boundary: dots and
// signs as in the table, in this order (the terms keep their list order).
TEST(AlgebraRelations, SingularCircleTermsFollowTheTable) {
    Arena a;
    oEdge* e[3];
    for (oEdge*& x : e) x = a.edge(a.boundaryPoint(), a.boundaryPoint());
    foam* f = numberFoam(3);
    iEdge* s = addSeam(*f, nullptr, nullptr);
    for (int k = 0; k < 3; ++k) s->facets[k] = addFacet(*f, {{s}, {e[k]}});
    lcfoams L(f);
    EXPECT_FALSE(L.simplify());
    const int dots[6][3] = {{0, 1, 2}, {2, 0, 1}, {1, 2, 0}, {1, 0, 2}, {0, 2, 1}, {2, 1, 0}};
    const long coefficient[6] = {3, 3, 3, -3, -3, -3};
    ASSERT_EQ(L.foams.size(), 6u);
    int t = 0;
    for (const foam* g : L.foams) {
        EXPECT_TRUE(g->singulars.empty());
        EXPECT_EQ(intValue(g->coefficient), coefficient[t]) << "term " << t;
        ASSERT_EQ(g->facets.size(), 3u);
        for (const facet* h : g->facets) {
            ASSERT_EQ(h->boundaries.size(), 1u) << "the emptied cycle is gone";
            int k = std::find(e, e + 3, h->boundaries.front().front()) - e;
            EXPECT_EQ(h->dots, dots[t][k]) << "term " << t << ", facet " << k;
        }
        ++t;
    }
    L.deleteContents();
}

// A circle that meets one facet in two of its slots: both amounts go to that
// facet, so the terms cancel in pairs (swapping slots 0 and 1 flips the sign).
TEST(AlgebraRelations, SingularCircleMeetingAFacetTwice) {
    Arena a;
    foam* f = numberFoam(1);
    iEdge* s = addSeam(*f, nullptr, nullptr);
    facet* twice = addFacet(*f, {{s}, {s}, {a.edge(a.boundaryPoint(), a.boundaryPoint())}});
    facet* once = addFacet(*f, {{s}, {a.edge(a.boundaryPoint(), a.boundaryPoint())}});
    s->facets[0] = twice;
    s->facets[1] = twice;
    s->facets[2] = once;
    lcfoams L(f);
    EXPECT_TRUE(L.simplify());
}

TEST(AlgebraRelations, PureNumbersAreSummed) {
    struct Case {
        std::vector<int> terms;
        long sum;
    } cases[] = {{{3, 4}, 7}, {{3, -3}, 0}, {{1, 2, -5}, -2}, {{6}, 6}, {{0}, 0}};
    for (const Case& c : cases) {
        lcfoams L;
        for (int t : c.terms) L.foams.push_back(numberFoam(t));
        EXPECT_EQ(L.simplify(), c.sum == 0);
        expectNumber(L, c.sum);
        L.deleteContents();
    }
}

// ---------------------------------------------------------------- merging

class AlgebraRelationsMerging : public ::testing::Test {
protected:
    // Two vertices joined by edges x and y (x before y in object order), and
    // an edge b from a boundary point.
    void SetUp() override {
        v = a.vertex();
        w = a.vertex();
        x = a.edge(v, w);
        y = a.edge(w, v);
        if (before(y, x)) std::swap(x, y);
        b = a.edge(a.boundaryPoint(), v);
    }

    foam* strip(int c, boundary cycle, uint16_t dots = 0) {
        foam* f = numberFoam(c);
        addFacet(*f, {cycle}, dots);
        return f;
    }

    Arena a;
    iPoint *v, *w;
    oEdge *x, *y, *b;
};

TEST_F(AlgebraRelationsMerging, EqualTermsMergeOrCancel) {
    struct Case {
        int c1, c2;
        long sum;
    } cases[] = {{2, 5, 7}, {2, -2, 0}};
    for (const Case& c : cases) {
        lcfoams L;
        L.foams.push_back(strip(c.c1, {b, x}));
        L.foams.push_back(strip(c.c2, {b, x}));
        EXPECT_EQ(L.simplify(), c.sum == 0);
        if (c.sum != 0) {
            ASSERT_EQ(L.foams.size(), 1u);
            EXPECT_EQ(intValue(L.foams.front()->coefficient), c.sum);
            EXPECT_EQ(L.foams.front()->facets.size(), 1u);
        }
        L.deleteContents();
    }
}

TEST_F(AlgebraRelationsMerging, DifferentDotsDoNotMerge) {
    lcfoams L;
    L.foams.push_back(strip(2, {b, x}, 0));
    L.foams.push_back(strip(5, {b, x}, 1));
    EXPECT_FALSE(L.simplify());
    EXPECT_EQ(L.foams.size(), 2u);
    L.deleteContents();
}

// Seams are not compared: the same facets joined along seams in another
// order still merge.
TEST_F(AlgebraRelationsMerging, SeamsJoiningFacetsDifferentlyStillMerge) {
    // Edges from boundary points are never rotated away from the front, so
    // the seams' addresses cannot matter.
    oEdge* b1 = a.edge(a.boundaryPoint(), v);
    oEdge* b2 = a.edge(a.boundaryPoint(), v);
    lcfoams L;
    for (int order = 0; order < 2; ++order) {
        foam* f = numberFoam(order == 0 ? 1 : 2);
        iEdge* s = addSeam(*f, v, w);
        facet* f0 = addFacet(*f, {{b, s}});
        facet* f1 = addFacet(*f, {{b1, s}});
        facet* f2 = addFacet(*f, {{b2, s}});
        s->facets[0] = order == 0 ? f0 : f1;
        s->facets[1] = order == 0 ? f1 : f2;
        s->facets[2] = order == 0 ? f2 : f0;
        L.foams.push_back(f);
    }
    EXPECT_FALSE(L.simplify());
    ASSERT_EQ(L.foams.size(), 1u);
    EXPECT_EQ(intValue(L.foams.front()->coefficient), 3);
    L.deleteContents();
}

// [x, y] with only y qualifying stays [x, y]; its rotation [y, x] stays too,
// so the two are not merged. When x qualifies, both start at x and merge.
TEST_F(AlgebraRelationsMerging, RotationDecidesMerging) {
    // The earlier of two new edges starts at a boundary point, the later one
    // runs between the vertices.
    oEdge* fromBoundary = a.edge(a.boundaryPoint(), w);
    oEdge* closed = a.edge(v, w);
    if (before(closed, fromBoundary)) std::swap(fromBoundary->points, closed->points);
    if (before(closed, fromBoundary)) std::swap(fromBoundary, closed);
    {
        lcfoams L;
        L.foams.push_back(strip(1, {fromBoundary, closed}));
        L.foams.push_back(strip(1, {closed, fromBoundary}));
        EXPECT_FALSE(L.simplify());
        ASSERT_EQ(L.foams.size(), 2u);
        EXPECT_EQ(L.foams.front()->facets.front()->boundaries.front().front(), fromBoundary);
        EXPECT_EQ(L.foams.back()->facets.front()->boundaries.front().front(), closed);
        L.deleteContents();
    }
    {
        lcfoams L;
        L.foams.push_back(strip(1, {x, y}));
        L.foams.push_back(strip(1, {y, x}));
        EXPECT_FALSE(L.simplify());
        ASSERT_EQ(L.foams.size(), 1u);
        EXPECT_EQ(intValue(L.foams.front()->coefficient), 2);
        boundary expected{x, y};
        EXPECT_EQ(L.foams.front()->facets.front()->boundaries.front(), expected);
        L.deleteContents();
    }
}

// Facets and cycles in another list order merge once sorted.
TEST_F(AlgebraRelationsMerging, FacetOrderIsNormalised) {
    lcfoams L;
    foam* f = numberFoam(1);
    addFacet(*f, {{x}});
    addFacet(*f, {{y}}, 1);
    foam* g = numberFoam(1);
    addFacet(*g, {{y}}, 1);
    addFacet(*g, {{x}});
    L.foams.push_back(f);
    L.foams.push_back(g);
    EXPECT_FALSE(L.simplify());
    ASSERT_EQ(L.foams.size(), 1u);
    EXPECT_EQ(L.foams.front()->facets.front()->boundaries.front().front(), x);
    L.deleteContents();
}

// ---------------------------------------------------------------- normal form

TEST(AlgebraRelationsNormalForm, CompareBoundaries) {
    Arena a;
    oEdge* x = a.edge(a.vertex(), a.vertex());
    oEdge* y = a.edge(a.vertex(), a.vertex());
    if (before(y, x)) std::swap(x, y);
    iEdge s1, s2;
    struct Case {
        boundary p, q;
        bool pFirst, qFirst;
    } cases[] = {
        {{x}, {y}, true, false},
        {{&s1, x}, {&s2, y}, true, false},  // seams alike, decided by the edges
        {{x}, {&s1}, true, false},          // a web edge before a seam
        {{x}, {x, y}, true, false},       // a proper prefix first
        {{&s1, x}, {&s2, x}, false, false},
        {{}, {}, false, false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(compareBoundaries(c.p, c.q), c.pFirst);
        EXPECT_EQ(compareBoundaries(c.q, c.p), c.qFirst);
        EXPECT_EQ(areBoundariesEqual(c.p, c.q), !c.pFirst && !c.qFirst);
    }
}

TEST(AlgebraRelationsNormalForm, CompareFacetsByFirstCycle) {
    Arena a;
    oEdge* x = a.edge(a.vertex(), a.vertex());
    oEdge* y = a.edge(a.vertex(), a.vertex());
    if (before(y, x)) std::swap(x, y);
    facet sphere, sphere2, fx, fy;
    fx.boundaries = {{x}, {y}};
    fy.boundaries = {{y}, {x}};
    fy.dots = 2;
    EXPECT_TRUE(compareFacets(&sphere, &fx));
    EXPECT_FALSE(compareFacets(&fx, &sphere));
    EXPECT_FALSE(compareFacets(&sphere, &sphere2));
    EXPECT_TRUE(compareFacets(&fx, &fy));
    EXPECT_FALSE(compareFacets(&fy, &fx));
    EXPECT_FALSE(fx.isEquivalentTo(fy));
    fy.sort();
    EXPECT_FALSE(fx.isEquivalentTo(fy)) << "dots differ";
    fy.dots = 0;
    EXPECT_TRUE(fx.isEquivalentTo(fy));
}

// Cycles that compare equal keep their relative order.
TEST(AlgebraRelationsNormalForm, CycleSortIsStable) {
    Arena a;
    oEdge* x = a.edge(a.boundaryPoint(), a.vertex());  // never rotated to the front
    iEdge s1, s2, s3;
    facet f;
    f.boundaries = {{&s2, x}, {x}, {&s1, x}, {&s3}};
    f.sort();
    std::vector<boundary> got(f.boundaries.begin(), f.boundaries.end());
    ASSERT_EQ(got.size(), 4u);
    EXPECT_EQ(got[0], boundary({x}));
    EXPECT_EQ(got[1], boundary({&s3}));  // shorter, equal up to its end
    EXPECT_EQ(got[2].front(), &s2);
    EXPECT_EQ(got[3].front(), &s1);
}

// Facet order: random facets over a few web edges and seams (closed ones,
// empty and shared first elements, ties decided further on or not at all)
// sorted by foam::sort come in the order of a stable list sort by
// compareFacets.
TEST(AlgebraRelationsNormalForm, FacetSortIsTheStableSortByFirstCycle) {
    Arena a;
    std::vector<oEdge*> edges;
    for (int i = 0; i < 4; ++i) edges.push_back(a.edge(a.boundaryPoint(), a.vertex()));
    std::vector<iEdge> seams(3);
    std::mt19937 rng(20261221u);
    for (int round = 0; round < 300; ++round) {
        foam F;
        const int n = 1 + static_cast<int>(rng() % 24);
        for (int i = 0; i < n; ++i) {
            facet* f = new facet();
            f->dots = static_cast<uint16_t>(i);  // tells facets apart
            const int cycles = static_cast<int>(rng() % 3);  // 0: closed
            for (int c = 0; c < cycles; ++c) {
                f->boundaries.emplace_back();
                const int len = static_cast<int>(rng() % 3);
                for (int k = 0; k < len; ++k) {
                    if (rng() % 3 == 0)
                        f->boundaries.back().push_back(&seams[rng() % seams.size()]);
                    else
                        f->boundaries.back().push_back(edges[rng() % edges.size()]);
                }
            }
            F.facets.push_back(f);
        }
        for (facet* f : F.facets) f->sort();
        nodeList<facet*> want = F.facets;
        want.sort(compareFacets);
        F.sort();
        EXPECT_TRUE(std::equal(want.begin(), want.end(), F.facets.begin(), F.facets.end()))
            << "round " << round;
        for (facet* f : F.facets) delete f;
        F.facets.clear();
    }
}

// Which node a cycle starts with: a web edge earlier in object order than the
// current choice takes over when it runs between two vertices, or when it
// leaves a transit point whose slot 0 holds the edge of the next node.
TEST(AlgebraRelationsNormalForm, SortOneBoundaryRotation) {
    Arena a;
    iPoint* v = a.vertex();
    iPoint* w = a.vertex();
    oPoint* p = a.boundaryPoint();
    iPoint* t = a.transit();
    // Edges made in address order e[0] < e[1] < ... (sorted after making).
    std::vector<oEdge*> e;
    for (int k = 0; k < 6; ++k) e.push_back(a.edge(nullptr, nullptr));
    std::sort(e.begin(), e.end(), before);
    auto set = [](oEdge* x, point* from, point* to) {
        x->points[0] = from;
        x->points[1] = to;
    };
    // e0: boundary start; e1: vertex to vertex; e2: leaves t, slot 0 = e4;
    // e3: vertex to boundary (closed start, open end); e4, e5: vertex to vertex.
    set(e[0], p, v);
    set(e[1], v, w);
    set(e[2], t, v);
    set(e[3], v, p);
    set(e[4], w, t);
    set(e[5], w, v);
    t->edges[0] = e[4];
    t->edges[1] = e[2];
    iEdge s;
    struct Case {
        boundary in, out;
    } cases[] = {
        {{e[5], e[1]}, {e[1], e[5]}},              // closed-closed edge takes over
        {{e[5], e[0]}, {e[5], e[0]}},              // boundary start never qualifies
        {{e[5], e[3]}, {e[5], e[3]}},              // closed start, open end
        {{e[0], e[5]}, {e[0], e[5]}},              // first stays: nothing before it
        {{e[5], e[2], e[4]}, {e[2], e[4], e[5]}},  // transit, next node is slot 0
        {{e[5], e[4], e[2]}, {e[5], e[4], e[2]}},  // e4 ends open; e2 has no next node
        {{e[5], e[2], e[3]}, {e[5], e[2], e[3]}},  // e2: next node is not slot 0
        {{e[5], e[2], e[1]}, {e[1], e[5], e[2]}},  // e2 fails; e1 earlier still
        {{e[5], e[1], e[0], e[1]}, {e[1], e[0], e[1], e[5]}},  // the first of equals
        {{}, {}},
    };
    for (Case& c : cases) {
        facet f;
        f.sortOneBoundary(c.in);
        EXPECT_EQ(c.in, c.out);
    }
    // With a seam as the current choice the object order still decides.
    boundary withSeam{&s, e[1]};
    facet().sortOneBoundary(withSeam);
    if (before(e[1], &s))
        EXPECT_EQ(withSeam, boundary({e[1], &s}));
    else
        EXPECT_EQ(withSeam, boundary({&s, e[1]}));
}

// Random cycles: the result is a rotation of the input, and an edge that
// starts at a boundary point becomes first only if it was first already.
TEST(AlgebraRelationsNormalForm, RandomRotationsKeepBoundaryStartsBack) {
    Arena a;
    std::vector<point*> ends = {a.boundaryPoint(), a.boundaryPoint(), a.vertex(), a.vertex(),
                                a.vertex()};
    std::vector<iPoint*> transits = {a.transit(), a.transit()};
    for (iPoint* t : transits) ends.push_back(t);
    std::vector<edge*> pool;
    std::mt19937 gen(12345);
    for (int k = 0; k < 24; ++k)
        pool.push_back(a.edge(ends[gen() % ends.size()], ends[gen() % ends.size()]));
    for (iPoint* t : transits) t->edges[0] = pool[gen() % pool.size()]->asOEdge();
    iEdge seams[3];
    for (iEdge& s : seams) pool.push_back(&s);
    for (unsigned seed = 1; seed <= 300; ++seed) {
        std::mt19937 rng(seed);
        boundary cycle;
        unsigned n = 1 + rng() % 8;
        for (unsigned k = 0; k < n; ++k) cycle.push_back(pool[rng() % pool.size()]);
        boundary original = cycle;
        facet().sortOneBoundary(cycle);
        std::vector<edge*> in(original.begin(), original.end()), out(cycle.begin(), cycle.end());
        bool rotation = false;
        for (unsigned k = 0; k < n && !rotation; ++k) {
            rotation = in == out;
            std::rotate(in.begin(), in.begin() + 1, in.end());
        }
        EXPECT_TRUE(rotation) << "seed " << seed;
        edge* first = cycle.front();
        if (first != original.front()) {
            ASSERT_FALSE(first->isInner) << "seed " << seed;
            point* start = first->asOEdge()->points[0];
            EXPECT_TRUE(start->isInner) << "seed " << seed;
            EXPECT_TRUE(before(first, original.front())) << "seed " << seed;
        }
    }
}

// ---------------------------------------------------------------- random check

// Closed foams made of spheres and theta foams, evaluated independently:
// a sphere is -1 with two dots and 0 otherwise, a theta foam is the sign of
// its dots as a permutation of (0, 1, 2) in seam slot order, else 0.
int thetaValue(int a, int b, int c) {
    bool permutation = a + b + c == 3 && a * b * c == 0 && a < 3 && b < 3 && c < 3;
    if (!permutation) return 0;
    bool cyclic = (a == 0 && b == 1) || (b == 0 && c == 1) || (c == 0 && a == 1);
    return cyclic ? 1 : -1;
}

TEST(AlgebraRelationsRandom, ClosedFoamsEvaluateAsBruteForce) {
    for (unsigned seed = 1; seed <= 400; ++seed) {
        std::mt19937 rng(seed);
        lcfoams L;
        long expected = 0;
        unsigned terms = 1 + rng() % 5;
        for (unsigned t = 0; t < terms; ++t) {
            int c = static_cast<int>(rng() % 7) - 3;
            foam* f = numberFoam(c);
            long value = c;
            unsigned spheres = rng() % 3, thetas = rng() % 3;
            for (unsigned k = 0; k < spheres; ++k) {
                uint16_t d = rng() % 4;
                addFacet(*f, {}, d);
                value *= d == 2 ? -1 : 0;
            }
            for (unsigned k = 0; k < thetas; ++k) {
                uint16_t d[3] = {uint16_t(rng() % 3), uint16_t(rng() % 3), uint16_t(rng() % 4)};
                std::shuffle(d, d + 3, rng);
                addTheta(f, d[0], d[1], d[2]);
                value *= thetaValue(d[0], d[1], d[2]);
            }
            // Facets and seams in any list order.
            std::vector<facet*> fs(f->facets.begin(), f->facets.end());
            std::shuffle(fs.begin(), fs.end(), rng);
            f->facets.assign(fs.begin(), fs.end());
            std::vector<iEdge*> ss(f->singulars.begin(), f->singulars.end());
            std::shuffle(ss.begin(), ss.end(), rng);
            f->singulars.assign(ss.begin(), ss.end());
            expected += value;
            L.foams.push_back(f);
        }
        SCOPED_TRACE(testing::Message() << "seed " << seed);
        EXPECT_EQ(L.simplify(), expected == 0);
        expectNumber(L, expected);
        L.deleteContents();
    }
}

// ---------------------------------------------------------------- map entries

TEST(AlgebraRelationsEntries, LcfSimplifyErasesZeroEntriesUnderTheWalk) {
    two m(nullptr);
    m.resize(2, 3);
    // Row 0: (0,0) zero, (0,2) the number 4; row 1: (1,1) zero.
    m.set(0, 0, support::numberTerms({2, -2}), false);
    m.set(0, 2, support::numberTerms({1, 3}), false);
    m.set(1, 1, support::numberTerms({0}), false);
    MatrixIterator<lcfoams> it = m.begin(false);
    EXPECT_TRUE(m.lcfSimplify(&it));
    ASSERT_NE(it.matrix, nullptr);
    EXPECT_EQ(it.rowIdx, 0u);
    EXPECT_EQ(it.entryIt->index, 2u);
    EXPECT_FALSE(m.lcfSimplify(&it));
    EXPECT_EQ(it.entryIt->index, 2u) << "a non-zero entry leaves the iterator in place";
    expectNumber(*it.entryIt->value, 4);
    it.step(false);
    EXPECT_TRUE(m.lcfSimplify(&it));
    EXPECT_EQ(it.matrix, nullptr) << "the last entry gone ends the walk";
    EXPECT_EQ(m.at(0, 0), nullptr);
    EXPECT_EQ(m.at(1, 1), nullptr);
    EXPECT_TRUE(m.colsSM(0)->empty());
    EXPECT_TRUE(m.colsSM(1)->empty());
    m.deleteContents();
}

}  // namespace
