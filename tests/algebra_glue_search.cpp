// Vertical gluing on random cycle structures against a model written from the
// description of gluing alone: it works on plain lists of tokens, and the
// partner of a web edge is found by looking at every node of every cycle of
// every facet. The same facets, cycles, nodes, dots, coefficient, seam facets
// and error code.

#include <gtest/gtest.h>

#include <random>
#include <tuple>
#include <vector>

#include "main.h"
#include "support.h"

namespace {

// ---------------------------------------------------------------- random structures

// A token is a web edge (index >= 0) or a seam (-1 - index).
struct FacetPlan {
    uint16_t dots;
    std::vector<std::vector<int>> cycles;
};

struct FoamPlan {
    std::vector<FacetPlan> facets;
    int coefficient;
};

// ---------------------------------------------------------------- the model

// A facet of the glued foam while it is made: its dots and cycles, whether
// it is still in the facet list, and else the facet it was merged into.
struct ModelFacet {
    unsigned dots;
    std::vector<std::vector<int>> cycles;
    bool listed;
    size_t heir;
};

// A node: facet (its position in the list), cycle of that facet, node of
// that cycle. The partner search looks at the nodes after a node in this
// order: the rest of its cycle, the later cycles of its facet, the cycles of
// the later facets.
typedef std::tuple<size_t, size_t, size_t> Node;

// The first node after `from` that holds the web edge t, among all nodes of
// all cycles of all facets still listed.
bool firstLaterNode(const std::vector<ModelFacet>& facets, const Node& from, int t, Node& found) {
    bool any = false;
    for (size_t f = 0; f < facets.size(); ++f) {
        if (!facets[f].listed) continue;
        for (size_t c = 0; c < facets[f].cycles.size(); ++c)
            for (size_t n = 0; n < facets[f].cycles[c].size(); ++n) {
                const Node here{f, c, n};
                if (facets[f].cycles[c][n] != t || !(from < here)) continue;
                if (!any || here < found) found = here;
                any = true;
            }
    }
    return any;
}

// What gluing G onto F gives, by the model.
struct GluedModel {
    std::vector<FacetPlan> facets;  // in list order
    unsigned handles = 0;           // each multiplies the coefficient by -3
    std::vector<size_t> facetOf;    // every facet of G, then of F: where it ended up
};

// Gluing G onto F. The seams of these tests are singular circles, so joining
// seams (and taking absorbed seams out of the cycles) has nothing to do.
GluedModel glueModel(const FoamPlan& F, const FoamPlan& G) {
    GluedModel m;
    // 1. G's facets come first, then F's.
    std::vector<ModelFacet> facets;
    for (const FoamPlan* p : {&G, &F})
        for (const FacetPlan& fp : p->facets) facets.push_back({fp.dots, fp.cycles, true, 0});
    // 2. Every listed facet in turn, each cycle in turn (cycles appended on the
    //    way included), scanned from its first node.
    for (size_t f = 0; f < facets.size(); ++f) {
        if (!facets[f].listed) continue;
        std::vector<std::vector<int>>& cycles = facets[f].cycles;
        for (size_t c = 0; c < cycles.size();) {
            size_t p = 0;
            while (p < cycles[c].size()) {
                // 3. Seams, and web edges that no later node holds, are passed over.
                const int t = cycles[c][p];
                Node q;
                if (t < 0 || !firstLaterNode(facets, Node{f, c, p}, t, q)) {
                    ++p;
                    continue;
                }
                const size_t qFacet = std::get<0>(q), qCycle = std::get<1>(q), qNode = std::get<2>(q);
                std::vector<int> K = cycles[c];
                if (qFacet == f && qCycle == c) {
                    // 4. The partner in the same cycle: the nodes between the two
                    //    become a new cycle, the two nodes go.
                    cycles[c].assign(K.begin(), K.begin() + p);
                    cycles[c].insert(cycles[c].end(), K.begin() + qNode + 1, K.end());
                    cycles.emplace_back(K.begin() + p + 1, K.begin() + qNode);
                    continue;
                }
                // 5. The partner in another cycle of this facet (a handle: two
                //    more dots, the coefficient times -3) or of a later facet,
                //    which is merged into this one: its dots are added and its
                //    cycles appended.
                size_t k2 = qCycle;
                if (qFacet == f) {
                    facets[f].dots += 2;
                    ++m.handles;
                } else {
                    ModelFacet& g = facets[qFacet];
                    facets[f].dots += g.dots;
                    k2 = cycles.size() + qCycle;
                    cycles.insert(cycles.end(), g.cycles.begin(), g.cycles.end());
                    g.cycles.clear();
                    g.listed = false;
                    g.heir = f;
                }
                // 6. The two cycles become one: the other cycle from after its
                //    node round to before it takes the place of this node.
                const std::vector<int> K2 = cycles[k2];
                cycles[c].assign(K.begin(), K.begin() + p);
                cycles[c].insert(cycles[c].end(), K2.begin() + qNode + 1, K2.end());
                cycles[c].insert(cycles[c].end(), K2.begin(), K2.begin() + qNode);
                cycles[c].insert(cycles[c].end(), K.begin() + p + 1, K.end());
                cycles.erase(cycles.begin() + k2);
                // The scan goes on at the node that followed the partner.
            }
            // 7. A cycle left without nodes goes.
            if (cycles[c].empty())
                cycles.erase(cycles.begin() + c);
            else
                ++c;
        }
    }
    // 8. The facets left, and where each facet went.
    std::vector<size_t> position(facets.size());
    for (size_t f = 0; f < facets.size(); ++f) {
        if (!facets[f].listed) continue;
        position[f] = m.facets.size();
        m.facets.push_back({static_cast<uint16_t>(facets[f].dots), facets[f].cycles});
    }
    for (size_t f = 0; f < facets.size(); ++f) {
        size_t h = f;
        while (!facets[h].listed) h = facets[h].heir;
        m.facetOf.push_back(position[h]);
    }
    return m;
}

// ---------------------------------------------------------------- foams

// Two foams made from plans, or the model's glued foam (G null), and their seams.
struct Built {
    foam* F;
    foam* G;
    std::vector<iEdge*> seams;
};

// A seam goes with the foam of its first facet (facets of G and F together,
// G's first).
bool seamOfG(const std::vector<int>& facetsOfSeam, const FoamPlan& g) {
    return facetsOfSeam[0] < static_cast<int>(g.facets.size());
}

// Builds both foams; the web edges are shared, the seams are new. Seam k
// borders facets (of F and G together, G's first) given by seamFacets.
Built build(const FoamPlan& f, const FoamPlan& g, const std::vector<oEdge*>& edges,
            const std::vector<std::vector<int>>& seamFacets) {
    Built b{new foam(), new foam(), {}};
    for (size_t k = 0; k < seamFacets.size(); ++k) b.seams.push_back(new iEdge());
    std::vector<facet*> all;
    auto fill = [&](foam* T, const FoamPlan& p) {
        T->coefficient = ratio(p.coefficient);
        for (const FacetPlan& fp : p.facets) {
            facet* x = new facet();
            x->dots = fp.dots;
            for (const std::vector<int>& c : fp.cycles) {
                x->boundaries.emplace_back();
                for (int t : c)
                    x->boundaries.back().push_back(t >= 0 ? static_cast<edge*>(edges[t])
                                                          : static_cast<edge*>(b.seams[-1 - t]));
            }
            T->facets.push_back(x);
        }
    };
    fill(b.G, g);
    fill(b.F, f);
    for (facet* x : b.G->facets) all.push_back(x);
    for (facet* x : b.F->facets) all.push_back(x);
    for (size_t k = 0; k < seamFacets.size(); ++k) {
        iEdge* s = b.seams[k];
        s->points[0] = s->points[1] = nullptr;
        for (int j = 0; j < 3; ++j) s->facets[j] = all[seamFacets[k][j]];
        (seamOfG(seamFacets[k], g) ? b.G : b.F)->singulars.push_back(s);
    }
    return b;
}

// The model's glued foam over the same web edges, with seams of its own: the
// coefficients multiplied and times -3 for each handle; the seams of G first,
// then those of F, each naming the facets that its own went into.
Built realize(const GluedModel& m, const FoamPlan& f, const FoamPlan& g,
              const std::vector<oEdge*>& edges, const std::vector<std::vector<int>>& seamFacets) {
    Built b{new foam(), nullptr, {}};
    b.F->coefficient = ratio(f.coefficient);
    b.F->coefficient *= ratio(g.coefficient);
    for (unsigned h = 0; h < m.handles; ++h) b.F->coefficient *= ratio(-3);
    for (size_t k = 0; k < seamFacets.size(); ++k) b.seams.push_back(new iEdge());
    std::vector<facet*> facets;
    for (const FacetPlan& fp : m.facets) {
        std::vector<boundary> cycles;
        for (const std::vector<int>& c : fp.cycles) {
            cycles.emplace_back();
            for (int t : c)
                cycles.back().push_back(t >= 0 ? static_cast<edge*>(edges[t])
                                               : static_cast<edge*>(b.seams[-1 - t]));
        }
        facets.push_back(support::addFacet(*b.F, cycles, fp.dots));
    }
    for (bool ofG : {true, false})
        for (size_t k = 0; k < seamFacets.size(); ++k) {
            if (seamOfG(seamFacets[k], g) != ofG) continue;
            iEdge* s = b.seams[k];
            s->points[0] = s->points[1] = nullptr;
            for (int j = 0; j < 3; ++j) s->facets[j] = facets[m.facetOf[seamFacets[k][j]]];
            b.F->singulars.push_back(s);
        }
    return b;
}

TEST(GeometryGlueSearch, CountedSearchMatchesTheModel) {
    const unsigned seed = 97531u;
    std::mt19937 rng(seed);
    for (int trial = 0; trial < 3000; ++trial) {
        // Web edges, each placed once, twice or (rarely) three times. Every
        // 500th trial is large and larger than the one before, so that the
        // search's record table grows while edges are already marked.
        const int nEdges =
            trial % 500 == 0 ? 300 * (1 + trial / 500) : 1 + static_cast<int>(rng() % 14);
        const int nSeams = static_cast<int>(rng() % 4);
        std::vector<int> tokens;
        for (int e = 0; e < nEdges; ++e) {
            unsigned r = rng() % 20;
            int times = r < 8 ? 1 : (r < 19 ? 2 : 3);
            for (int t = 0; t < times; ++t) tokens.push_back(e);
        }
        for (int s = 0; s < nSeams; ++s) {
            int times = 1 + static_cast<int>(rng() % 3);
            for (int t = 0; t < times; ++t) tokens.push_back(-1 - s);
        }
        std::shuffle(tokens.begin(), tokens.end(), rng);
        // Random cycles over random facets of the two foams.
        FoamPlan plans[2];
        for (FoamPlan& p : plans) {
            p.coefficient = static_cast<int>(rng() % 5) - 2;
            const int nf = 1 + static_cast<int>(rng() % 4);
            for (int i = 0; i < nf; ++i) {
                FacetPlan fp{static_cast<uint16_t>(rng() % 3), {}};
                const int nc = 1 + static_cast<int>(rng() % 3);
                fp.cycles.resize(nc);
                p.facets.push_back(fp);
            }
        }
        for (int t : tokens) {
            FoamPlan& p = plans[rng() % 2];
            FacetPlan& fp = p.facets[rng() % p.facets.size()];
            fp.cycles[rng() % fp.cycles.size()].push_back(t);
        }
        // Cycles without nodes do not occur in foams.
        for (FoamPlan& p : plans)
            for (FacetPlan& fp : p.facets) {
                std::vector<std::vector<int>> kept;
                for (auto& c : fp.cycles)
                    if (!c.empty()) kept.push_back(c);
                fp.cycles = kept;
            }
        const int nFacets = static_cast<int>(plans[0].facets.size() + plans[1].facets.size());
        std::vector<std::vector<int>> seamFacets(nSeams);
        for (auto& sf : seamFacets)
            for (int j = 0; j < 3; ++j) sf.push_back(static_cast<int>(rng() % nFacets));

        std::vector<oEdge*> edges;
        for (int e = 0; e < nEdges; ++e) edges.push_back(new oEdge());

        // plans[0] is F (below), plans[1] is G (on top).
        Built a = build(plans[0], plans[1], edges, seamFacets);
        const int codeA = support::thrownBy([&] { a.F->glueFoam(a.G); });
        // The model's foam, and the code that its degree calls for.
        Built m = realize(glueModel(plans[0], plans[1]), plans[0], plans[1], edges, seamFacets);
        Built parts = build(plans[0], plans[1], edges, seamFacets);
        const int codeM = m.F->degree() == parts.F->degree() + parts.G->degree() ? 0 : errGlueDegree;
        deleteFoam(parts.F);
        deleteFoam(parts.G);
        ASSERT_EQ(codeA, codeM) << "seed " << seed << " trial " << trial;
        ASSERT_EQ(support::foamText(*a.F, edges, &a.seams),
                  support::foamText(*m.F, edges, &m.seams))
            << "seed " << seed << " trial " << trial;
        for (const oEdge* e : edges)
            ASSERT_EQ(e->copyTag, nullptr) << "seed " << seed << " trial " << trial;
        deleteFoam(a.F);
        deleteFoam(m.F);
        for (oEdge* e : edges) delete e;
    }
}

}  // namespace
