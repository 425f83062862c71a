// Web simplification with the products for all new webs of a circle or a
// digon derived from those of the first new web, against making every
// product by gluing: on random braid closures the whole complex (webs by
// slot, every entry term by term: coefficient, facets, dots, cycles) is the
// same after every crossing.

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "engine_webs_helpers.h"
#include "main.h"
#include "support.h"

using support::BoundaryPoints;

namespace {

struct FlagGuard {
    ~FlagGuard() { deriveSimplificationProducts = true; }
};

// The complex as text; web edges are named by space, slot and position.
std::string describe(const chainComplex& cc) {
    std::map<const edge*, std::string> names;
    std::ostringstream o;
    for (unsigned k = 0; k < cc.spaces.size(); ++k) {
        const std::vector<web*>& webs = cc.spaces[k]->webs;
        for (unsigned j = 0; j < webs.size(); ++j) {
            if (webs[j] == nullptr) continue;
            o << "web " << k << "." << j << " q" << webs[j]->qShift << " e"
              << webs[j]->edges.size() << " p" << webs[j]->points.size() << "\n";
            unsigned pos = 0;
            for (const oEdge* e : webs[j]->edges)
                names[e] = std::to_string(k) + "." + std::to_string(j) + "." + std::to_string(pos++);
        }
    }
    // Entries as sets: the normal form orders facets and rotates cycles by
    // object addresses, which differ between two runs in one process.
    for (unsigned k = 0; k < cc.maps.size(); ++k) {
        for (MatrixIterator<lcfoams> it = cc.maps[k]->begin(false); it.matrix != nullptr;
             it.step(false)) {
            std::vector<std::string> terms;
            for (const foam* f : it.entryIt->value->foams) {
                std::vector<std::string> facets;
                for (const facet* g : f->facets) {
                    std::vector<std::string> cycles;
                    for (const boundary& c : g->boundaries) {
                        std::vector<std::string> nodes;
                        for (const edge* x : c) {
                            auto n = names.find(x);
                            nodes.push_back(x->isInner ? std::string("s")
                                                       : n == names.end() ? "?" : n->second);
                        }
                        std::string least;
                        for (const std::string& n : support::leastRotation(nodes)) least += n + " ";
                        cycles.push_back("(" + least + ")");
                    }
                    std::sort(cycles.begin(), cycles.end());
                    std::string d = "{" + std::to_string(g->dots);
                    for (const std::string& c : cycles) d += " " + c;
                    facets.push_back(d + "}");
                }
                std::sort(facets.begin(), facets.end());
                std::string t = "[" + std::to_string(support::intValue(f->coefficient));
                for (const std::string& g : facets) t += " " + g;
                terms.push_back(t + " seams " + std::to_string(f->singulars.size()) + "]");
            }
            std::sort(terms.begin(), terms.end());
            o << "entry " << k << " (" << it.rowIdx << "," << it.entryIt->index << ")";
            for (const std::string& t : terms) o << " " << t;
            o << "\n";
        }
    }
    return o.str();
}

// Tensors the closure of the braid crossing by crossing, simplifying after
// each step, and returns the complex as text after every step.
std::vector<std::string> run(const std::vector<int>& gens, unsigned n) {
    const unsigned m = static_cast<unsigned>(gens.size());
    BoundaryPoints pts(m * n);
    auto at = [&](unsigned t, unsigned j) { return pts[(t % m) * n + j]; };
    chainComplex cc;
    cc.setToSmall();
    std::vector<std::string> steps;
    websTest::tensorBraidClosure(cc, gens, n, at, [&] {
        simplifyIt(cc, 0, false);
        steps.push_back(describe(cc));
    });
    cc.deleteContents();
    return steps;
}

TEST(OneSimplifyDerived, SameComplexAsGluingEveryProduct) {
    FlagGuard guard;
    const unsigned seed = 8675309u;
    std::mt19937 rng(seed);
    for (int trial = 0; trial < 12; ++trial) {
        const unsigned strands = 2 + static_cast<unsigned>(rng() % 3);
        const unsigned length = 2 + static_cast<unsigned>(rng() % 6);
        std::vector<int> gens;
        for (unsigned t = 0; t < length; ++t) {
            int g = 1 + static_cast<int>(rng() % (strands - 1));
            gens.push_back(rng() % 3 == 0 ? -g : g);
        }
        deriveSimplificationProducts = true;
        std::vector<std::string> derived = run(gens, strands);
        deriveSimplificationProducts = false;
        std::vector<std::string> glued = run(gens, strands);
        deriveSimplificationProducts = true;
        ASSERT_EQ(derived.size(), glued.size());
        for (size_t s = 0; s < derived.size(); ++s)
            ASSERT_EQ(derived[s], glued[s]) << "seed " << seed << " trial " << trial << " step " << s;
    }
}

}  // namespace
