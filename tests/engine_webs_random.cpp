// Random closed webs from braid closures (each crossing resolved at random,
// mostly into its vertex web, else into its two vertical strands): repeated
// removal must end in empty webs only, and the number of them must equal the
// number of proper 3-edge-colourings of the web (its value at q = 1), counted
// here by brute force. Every removal on the way keeps its contract, and near
// the root its foams glued back and forth give the identity matrix.

#include <gtest/gtest.h>

#include <array>
#include <functional>
#include <map>
#include <numeric>
#include <random>
#include <string>

#include "engine_webs_helpers.h"
#include "main.h"
#include "support.h"

using namespace websTest;
using support::BoundaryPoints;

namespace {

// The closure of a random braid on n strands with m crossings. Point (t, j)
// is position j at level t, registered as number t * n + j.
web* randomClosedWeb(std::mt19937& rng, BoundaryPoints& pts, unsigned n, unsigned m) {
    for (unsigned k = 0; k < (m + 1) * n; ++k) pts.add();
    auto at = [&pts, n](unsigned t, unsigned j) { return pts[t * n + j]; };
    web* w = new web();
    auto strand = [&w](oPoint* a, oPoint* b) {
        web* s = new web();
        support::addEdge(*s, a, b);
        w->composeWeb(s);
    };
    for (unsigned t = 0; t < m; ++t) {
        unsigned i = rng() % (n - 1);
        for (unsigned j = 0; j < n; ++j)
            if (j != i && j != i + 1) strand(at(t, j), at(t + 1, j));
        if (rng() % 4 == 0) {
            strand(at(t, i), at(t + 1, i));
            strand(at(t, i + 1), at(t + 1, i + 1));
        } else {
            // Counterclockwise from the lower right: LR, UR, UL, LL.
            w->composeWeb(crossingVertexWeb(at(t, i + 1), at(t + 1, i + 1), at(t + 1, i), at(t, i)));
        }
    }
    for (unsigned j = 0; j < n; ++j) strand(at(m, j), at(0, j));
    return w;
}

// Proper 3-edge-colourings: the strands (chains of edges through transit
// points, or closed loops) get colours so that the three strands at every
// vertex differ.
unsigned long colourings(const web& w) {
    std::map<const oEdge*, unsigned> id;
    for (const oEdge* e : w.edges) id.emplace(e, static_cast<unsigned>(id.size()));
    std::vector<unsigned> parent(id.size());
    std::iota(parent.begin(), parent.end(), 0u);
    auto find = [&parent](unsigned x) {
        while (parent[x] != x) x = parent[x] = parent[parent[x]];
        return x;
    };
    for (const iPoint* p : w.points)
        if (p->isTransit()) parent[find(id[p->edges[0]])] = find(id[p->edges[1]]);
    std::map<unsigned, unsigned> strandOf;
    for (unsigned e = 0; e < parent.size(); ++e)
        strandOf.emplace(find(e), static_cast<unsigned>(strandOf.size()));
    std::vector<std::array<unsigned, 3>> vertices;
    for (const iPoint* p : w.points)
        if (!p->isTransit())
            vertices.push_back({strandOf[find(id[p->edges[0]])], strandOf[find(id[p->edges[1]])],
                                strandOf[find(id[p->edges[2]])]});
    std::vector<int> colour(strandOf.size(), -1);
    std::function<unsigned long(unsigned)> count = [&](unsigned s) -> unsigned long {
        if (s == colour.size()) return 1;
        unsigned long total = 0;
        for (int c = 0; c < 3; ++c) {
            colour[s] = c;
            bool ok = true;
            for (const auto& v : vertices) {
                if (colour[v[0]] < 0 || colour[v[1]] < 0 || colour[v[2]] < 0) continue;
                if (colour[v[0]] == colour[v[1]] || colour[v[1]] == colour[v[2]] ||
                    colour[v[0]] == colour[v[2]])
                    ok = false;
            }
            if (ok) total += count(s + 1);
        }
        colour[s] = -1;
        return total;
    };
    return count(0);
}

void checkInverse(const web& w);

// Removes faces down to empty webs, checking each removal and, down to the
// given depth, that its foams are inverse to each other; counts the leaves.
void expand(const web& w, unsigned long& leaves, unsigned inverseDepth) {
    if (inverseDepth > 0) checkInverse(w);
    Wiring before(w);
    Outputs o;
    int code = w.findNGon(o.newWebs, o.toOld, o.fromOld);
    if (code == faceNone) {
        EXPECT_TRUE(w.points.empty() && w.edges.empty()) << "a closed web without a face";
        ++leaves;
        return;
    }
    unsigned n = code == faceCircle ? 3 : 2;
    checkContract(w, before, o, n);
    if (::testing::Test::HasFailure()) return;
    for (unsigned k = 0; k < n; ++k)
        expand(*o.newWebs[k], leaves, inverseDepth > 0 ? inverseDepth - 1 : 0);
}

// The removal of the first face, glued back and forth, is the identity.
void checkInverse(const web& w) {
    Outputs lower, upper;
    int code = w.findNGon(lower.newWebs, lower.toOld, lower.fromOld);
    if (code == faceNone) return;
    ASSERT_EQ(w.findNGon(upper.newWebs, upper.toOld, upper.fromOld), code);
    expectGluedBackAndForthIsIdentity(lower, upper, code == faceCircle ? 3 : 2);
}

TEST(WebsRandomClosed, RemovalEndsInOneEmptyWebPerColouring) {
    for (unsigned seed = 1; seed <= 40; ++seed) {
        SCOPED_TRACE("seed " + std::to_string(seed));
        std::mt19937 rng(seed);
        unsigned n = 2 + rng() % 3;
        unsigned m = 1 + rng() % 9;
        BoundaryPoints pts;
        OwnedWeb w(randomClosedWeb(rng, pts, n, m));
        ASSERT_TRUE(support::webIsConsistent(*w));
        unsigned long expected = colourings(*w);
        unsigned long leaves = 0;
        expand(*w, leaves, 4);
        EXPECT_EQ(leaves, expected);
        // The same through one-space simplification.
        one space;
        space.webs.push_back(w.w);
        w.w = nullptr;
        space.oneSimplify(nullptr, nullptr, true, nullptr, 0, false);
        unsigned calls = 0;
        while (space.oneSimplify(nullptr, nullptr, false, nullptr, 0, false) != noFaceLeft &&
               ++calls < 100000) {
        }
        unsigned long empty = 0;
        for (const web* x : space.webs) {
            if (x == nullptr) continue;
            EXPECT_TRUE(x->points.empty() && x->edges.empty());
            ++empty;
        }
        EXPECT_EQ(empty, expected);
        space.deleteContents();
        if (HasFailure()) break;
    }
}

}  // namespace
