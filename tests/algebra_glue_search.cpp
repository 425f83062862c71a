// Vertical gluing on random cycle structures against a model that searches
// the partner of every web edge linearly, as the plain reading of gluing
// does: the same facets, cycles, nodes, dots, coefficient and error code.

#include <gtest/gtest.h>

#include <random>
#include <sstream>
#include <vector>

#include "main.h"

namespace {

// ---------------------------------------------------------------- the model

struct ModelPartner {
    nodeList<facet*>::iterator owner;
    nodeList<boundary>::iterator cycle;
    boundary::iterator node;
};

bool modelFind(nodeList<facet*>& facets, nodeList<facet*>::iterator fit,
               nodeList<boundary>::iterator kit, boundary::iterator P, ModelPartner& found) {
    const edge* e = *P;
    for (auto n = std::next(P); n != kit->end(); ++n)
        if (*n == e) {
            found = {fit, kit, n};
            return true;
        }
    for (auto fjt = fit; fjt != facets.end(); ++fjt) {
        auto c = fjt == fit ? std::next(kit) : (*fjt)->boundaries.begin();
        for (; c != (*fjt)->boundaries.end(); ++c)
            for (auto n = c->begin(); n != c->end(); ++n)
                if (*n == e) {
                    found = {fjt, c, n};
                    return true;
                }
    }
    return false;
}

// Gluing with the linear partner search (seams in these tests are circles,
// so the seam joining of gluing has nothing to do).
void modelGlue(foam* F, foam* G) {
    const int dF = F->degree();
    const int dG = G->degree();
    F->coefficient *= G->coefficient;
    F->singulars.splice(F->singulars.begin(), G->singulars);
    nodeList<facet*>& facets = F->facets;
    facets.splice(facets.begin(), G->facets);
    delete G;
    std::vector<facet*> merged;
    for (auto fit = facets.begin(); fit != facets.end(); ++fit) {
        facet* f = *fit;
        for (auto kit = f->boundaries.begin(); kit != f->boundaries.end();) {
            boundary& K = *kit;
            auto P = K.begin();
            while (P != K.end()) {
                if ((*P)->isInner) {
                    ++P;
                    continue;
                }
                ModelPartner Q;
                if (!modelFind(facets, fit, kit, P, Q)) {
                    ++P;
                    continue;
                }
                if (Q.owner == fit && Q.cycle == kit) {
                    auto resume = std::next(Q.node);
                    f->boundaries.emplace_back();
                    boundary& N = f->boundaries.back();
                    N.splice(N.end(), K, std::next(P), Q.node);
                    K.erase(P);
                    K.erase(Q.node);
                    P = resume;
                    continue;
                }
                if (Q.owner == fit) {
                    f->dots = static_cast<uint16_t>(f->dots + 2);
                    F->coefficient *= ratio(-3);
                } else {
                    facet* g = *Q.owner;
                    f->dots = static_cast<uint16_t>(f->dots + g->dots);
                    f->boundaries.splice(f->boundaries.end(), g->boundaries);
                    g->heir = f;
                    facets.erase(Q.owner);
                    merged.push_back(g);
                }
                boundary& K2 = *Q.cycle;
                K.splice(P, K2, Q.node, K2.end());
                K.splice(P, K2, K2.begin(), K2.end());
                auto resume = std::next(Q.node);
                if (resume == P) resume = std::next(P);
                K.erase(P);
                f->boundaries.erase(Q.cycle);
                K.erase(Q.node);
                P = resume;
            }
            if (K.empty())
                kit = f->boundaries.erase(kit);
            else
                ++kit;
        }
    }
    for (iEdge* s : F->singulars)
        for (int k = 0; k < 3; ++k)
            while (s->facets[k]->heir != nullptr) s->facets[k] = s->facets[k]->heir;
    const bool ok = F->degree() == dF + dG;
    for (facet* g : merged) delete g;
    if (!ok) throw errGlueDegree;
}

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

struct Built {
    foam* F;
    foam* G;
    std::vector<iEdge*> seams;
};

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
        // Seams of G come first in the glued foam, as gluing puts them.
        (seamFacets[k][0] < static_cast<int>(g.facets.size()) ? b.G : b.F)->singulars.push_back(s);
    }
    return b;
}

// The glued foam as text: seams by their index, web edges by theirs.
std::string describe(const foam& T, const std::vector<oEdge*>& edges,
                     const std::vector<iEdge*>& seams) {
    auto indexOf = [](const auto& v, const void* x) {
        for (size_t i = 0; i < v.size(); ++i)
            if (static_cast<const void*>(v[i]) == x) return static_cast<long>(i);
        return -1L;
    };
    std::ostringstream o;
    o << "coefficient " << mpz_get_si(static_cast<mpz_srcptr>(T.coefficient.val)) << "\n";
    std::vector<const facet*> facets(T.facets.begin(), T.facets.end());
    for (const facet* f : T.facets) {
        o << "facet dots " << f->dots << ":";
        for (const boundary& c : f->boundaries) {
            o << " [";
            for (const edge* x : c)
                o << (x->isInner ? "s" : "e") << (x->isInner ? indexOf(seams, x) : indexOf(edges, x))
                  << " ";
            o << "]";
        }
        o << "\n";
    }
    for (const iEdge* s : T.singulars) {
        o << "seam " << indexOf(seams, s) << ":";
        for (const facet* h : s->facets) o << " " << indexOf(facets, h);
        o << "\n";
    }
    return o.str();
}

TEST(GeometryGlueSearch, CountedSearchMatchesLinearSearch) {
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
        Built m = build(plans[0], plans[1], edges, seamFacets);
        int codeA = 0, codeM = 0;
        try {
            a.F->glueFoam(a.G);
        } catch (int c) {
            codeA = c;
        }
        try {
            modelGlue(m.F, m.G);
        } catch (int c) {
            codeM = c;
        }
        ASSERT_EQ(codeA, codeM) << "seed " << seed << " trial " << trial;
        ASSERT_EQ(describe(*a.F, edges, a.seams), describe(*m.F, edges, m.seams))
            << "seed " << seed << " trial " << trial;
        for (const oEdge* e : edges)
            ASSERT_EQ(e->copyTag, nullptr) << "seed " << seed << " trial " << trial;
        deleteFoam(a.F);
        deleteFoam(m.F);
        for (oEdge* e : edges) delete e;
    }
}

}  // namespace
