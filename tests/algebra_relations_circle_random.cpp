// The singular-circle relation on random foams against the plain expansion:
// six copies of the foam without the circle, each with its dots and sign,
// simplified as a combination. Simplifying the foam itself (which makes only
// the terms that the relations keep, and reuses the foam for the last one)
// must give the same terms in the same order.

#include <gtest/gtest.h>

#include <random>
#include <vector>

#include "main.h"
#include "support.h"

namespace {

const uint16_t kCircleDots[6][3] = {{0, 1, 2}, {2, 0, 1}, {1, 2, 0},
                                    {1, 0, 2}, {0, 2, 1}, {2, 1, 0}};
const int kCircleSigns[6] = {1, 1, 1, -1, 1, 1};

struct Plan {
    std::vector<uint16_t> dots;                  // per facet
    std::vector<std::vector<int>> cycles;        // per facet: tokens of its one cycle
    std::vector<std::vector<int>> seamFacets;    // per seam: three facet indices
    int coefficient;
};
// Tokens: web edge e >= 0; seam s as -1 - s. Seam 0 is the singular circle.

struct Built {
    foam* T;
    std::vector<facet*> facets;
    std::vector<iEdge*> seams;
};

Built build(const Plan& p, const std::vector<oEdge*>& edges, iPoint* end0, iPoint* end1) {
    Built b{new foam(), {}, {}};
    b.T->coefficient = ratio(p.coefficient);
    for (size_t s = 0; s < p.seamFacets.size(); ++s) {
        iEdge* x = new iEdge();
        // Seam 0 is a circle; the others run between two vertices.
        x->points[0] = s == 0 ? nullptr : end0;
        x->points[1] = s == 0 ? nullptr : end1;
        b.seams.push_back(x);
        b.T->singulars.push_back(x);
    }
    for (size_t f = 0; f < p.dots.size(); ++f) {
        facet* g = new facet();
        g->dots = p.dots[f];
        g->boundaries.emplace_back();
        for (int t : p.cycles[f])
            g->boundaries.back().push_back(t >= 0 ? static_cast<edge*>(edges[t])
                                                  : static_cast<edge*>(b.seams[-1 - t]));
        b.facets.push_back(g);
        b.T->facets.push_back(g);
    }
    for (size_t s = 0; s < p.seamFacets.size(); ++s)
        for (int j = 0; j < 3; ++j) b.seams[s]->facets[j] = b.facets[p.seamFacets[s][j]];
    return b;
}

TEST(AlgebraRelationsRandom, SingularCircleTermsAsThePlainExpansion) {
    const unsigned seed = 424242u;
    std::mt19937 rng(seed);
    iPoint end0, end1;
    int compared = 0;
    for (int trial = 0; trial < 2000; ++trial) {
        const int nFacets = 1 + static_cast<int>(rng() % 4);
        const int nSeams = 1 + static_cast<int>(rng() % 3);
        const int nEdges = 1 + static_cast<int>(rng() % 5);
        Plan p;
        p.coefficient = static_cast<int>(rng() % 5) - 2;
        if (p.coefficient == 0) p.coefficient = 1;
        for (int f = 0; f < nFacets; ++f) p.dots.push_back(static_cast<uint16_t>(rng() % 3));
        p.cycles.resize(nFacets);
        p.seamFacets.resize(nSeams);
        for (int s = 0; s < nSeams; ++s)
            for (int j = 0; j < 3; ++j) {
                int f = static_cast<int>(rng() % nFacets);
                p.seamFacets[s].push_back(f);
                p.cycles[f].push_back(-1 - s);
            }
        // Every facet has a web edge, so no facet is a sphere to begin with
        // (some become spheres when the circle leaves them).
        for (int f = 0; f < nFacets; ++f) {
            if (rng() % 3 != 0 || p.cycles[f].empty())
                p.cycles[f].push_back(static_cast<int>(rng() % nEdges));
            std::shuffle(p.cycles[f].begin(), p.cycles[f].end(), rng);
        }
        // The foam itself must pass the local relations.
        bool passes = true;
        for (int s = 1; s < nSeams; ++s) {
            unsigned d0 = p.dots[p.seamFacets[s][0]], d1 = p.dots[p.seamFacets[s][1]],
                     d2 = p.dots[p.seamFacets[s][2]];
            if (d0 + d1 + d2 > 3 || (d0 != 0 && d1 != 0 && d2 != 0)) passes = false;
        }
        {
            unsigned d0 = p.dots[p.seamFacets[0][0]], d1 = p.dots[p.seamFacets[0][1]],
                     d2 = p.dots[p.seamFacets[0][2]];
            if (d0 + d1 + d2 > 3 || (d0 != 0 && d1 != 0 && d2 != 0)) passes = false;
        }
        bool sphere = false;
        for (int f = 0; f < nFacets; ++f) sphere = sphere || p.cycles[f].empty();
        if (!passes || sphere) continue;
        ++compared;

        std::vector<oEdge*> edges;
        for (int e = 0; e < nEdges; ++e) edges.push_back(new oEdge());

        // The engine: the foam as a one-term combination.
        Built a = build(p, edges, &end0, &end1);
        lcfoams engine(a.T);
        engine.simplify();

        // The plain expansion: the circle removed by hand, six copies.
        Built m = build(p, edges, &end0, &end1);
        iEdge* circle = m.seams[0];
        facet* sides[3] = {circle->facets[0], circle->facets[1], circle->facets[2]};
        for (facet* f : sides) f->eraseEdge(*circle);
        m.T->singulars.remove(circle);
        delete circle;
        lcfoams model;
        for (int k = 0; k < 6; ++k) {
            if (kCircleSigns[k] != 1) m.T->coefficient *= ratio(kCircleSigns[k]);
            foam* G = m.T->copy(false);
            for (int j = 0; j < 3; ++j) sides[j]->copyTag->dots += kCircleDots[k][j];
            model.foams.push_back(G);
        }
        deleteFoam(m.T);
        model.simplify();

        // The two sides do not share seams, so seams are not named.
        ASSERT_EQ(support::foamsText(engine, edges), support::foamsText(model, edges))
            << "seed " << seed << " trial " << trial;
        engine.deleteContents();
        model.deleteContents();
        for (oEdge* e : edges) delete e;
    }
    EXPECT_GT(compared, 200);
}

}  // namespace
