// Gluing the identity of a web and its inverse onto a foam, then simplifying,
// gives the foam back: one term, equal to it in normal form.

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <vector>

#include "support.h"

namespace {

// A random small web on fresh boundary points: strands through transit
// points (either slot convention), sinks and sources to the boundary, a
// source joined to a sink, loops through transit points and circle edges.
web* randomWeb(std::mt19937& rng, support::BoundaryPoints& pts, bool& hasSink) {
    hasSink = false;
    web* w = new web();
    unsigned pieces = 1 + rng() % 3;
    for (unsigned k = 0; k < pieces; ++k) {
        switch (rng() % 6) {
        case 0:
            support::addStrand(*w, pts.add(), pts.add(), rng() % 3, rng() % 2);
            break;
        case 1:
            hasSink = true;
            support::addSink(*w, pts.add(), pts.add(), pts.add());
            break;
        case 2:
            support::addSource(*w, pts.add(), pts.add(), pts.add());
            break;
        case 3: {
            oEdge* mid = support::addEdge(*w, nullptr, nullptr);
            oEdge* out1 = support::addEdge(*w, nullptr, pts.add());
            oEdge* out2 = support::addEdge(*w, nullptr, pts.add());
            oEdge* in1 = support::addEdge(*w, pts.add(), nullptr);
            oEdge* in2 = support::addEdge(*w, pts.add(), nullptr);
            support::addVertex(*w, false, out1, mid, out2);
            support::addVertex(*w, true, in1, in2, mid);
            hasSink = true;
            break;
        }
        case 4:
            support::addLoop(*w, 1 + rng() % 3, rng() % 2);
            break;
        default:
            support::addCircle(*w);
            break;
        }
    }
    return w;
}

// Dots that keep the foam non-zero under the relations: at most 2 per facet,
// and along every seam not all three facets dotted and at most 3 in all.
void addRandomDots(foam* F, std::mt19937& rng) {
    for (facet* f : F->facets) f->dots = rng() % 3;
    for (iEdge* s : F->singulars) {
        unsigned d0 = s->facets[0]->dots, d1 = s->facets[1]->dots, d2 = s->facets[2]->dots;
        if (d0 + d1 + d2 > 3 || (d0 && d1 && d2))
            for (facet* f : s->facets) f->dots = 0;
    }
}

// Cycles equal as cyclic sequences (seams alike, web edges by identity).
bool sameCycle(const boundary& a, const boundary& b) {
    std::vector<const edge*> x(a.begin(), a.end()), y(b.begin(), b.end());
    if (x.size() != y.size()) return false;
    if (x.empty()) return true;
    for (size_t shift = 0; shift < y.size(); ++shift) {
        bool same = true;
        for (size_t k = 0; k < x.size() && same; ++k) {
            const edge* p = x[k];
            const edge* q = y[(k + shift) % y.size()];
            same = (p->isInner && q->isInner) || p == q;
        }
        if (same) return true;
    }
    return false;
}

// The same facets, in any order, with the same dots and the same cycles up
// to where each cycle starts.
bool sameUpToRotation(const foam& f, const foam& g) {
    if (f.facets.size() != g.facets.size()) return false;
    std::vector<const facet*> left(g.facets.begin(), g.facets.end());
    for (const facet* a : f.facets) {
        auto match = std::find_if(left.begin(), left.end(), [a](const facet* b) {
            if (a->dots != b->dots || a->boundaries.size() != b->boundaries.size()) return false;
            std::vector<const boundary*> cycles;
            for (const boundary& c : b->boundaries) cycles.push_back(&c);
            for (const boundary& c : a->boundaries) {
                auto m = std::find_if(cycles.begin(), cycles.end(),
                                      [&c](const boundary* d) { return sameCycle(c, *d); });
                if (m == cycles.end()) return false;
                cycles.erase(m);
            }
            return true;
        });
        if (match == left.end()) return false;
        left.erase(match);
    }
    return true;
}

TEST(AlgebraRelationsIdentity, IdentityAndItsInverseGluedOnGiveTheFoamBack) {
    for (unsigned seed = 1; seed <= 300; ++seed) {
        SCOPED_TRACE(testing::Message() << "seed " << seed);
        std::mt19937 rng(seed);
        support::BoundaryPoints pts;
        // F: u -> w, the identity of a random web with random dots.
        bool hasSink;
        web* u = randomWeb(rng, pts, hasSink);
        foam* F = new foam();
        web* w = u->copy(F);
        addRandomDots(F, rng);
        int c = 1 + static_cast<int>(rng() % 3);
        F->coefficient = ratio(rng() % 2 ? c : -c);
        // I: w -> w2; R = F, then I, then I upside down: u -> w again.
        foam* I = new foam();
        web* w2 = w->copy(I);
        foam* R = F->copy(false);
        R->glueFoam(I->copy(false));
        R->glueFoam(I->copy(true));
        lcfoams L(R);
        EXPECT_FALSE(L.simplify());
        ASSERT_EQ(L.foams.size(), 1u);
        foam* got = L.foams.front();
        EXPECT_TRUE(support::foamCoversWebs(*got, *u, *w));
        EXPECT_TRUE(sameUpToRotation(*got, *F));
        // The normal form has no node to start a strip at a sink with (its
        // web edges start at boundary points), and gluing leaves such strips
        // rotated; every other strip and annulus comes back as it was.
        got->sort();
        F->sort();
        if (!hasSink) {
            EXPECT_TRUE(got->isMultipleOf(*F));
        }
        ratio diff(F->coefficient);
        diff *= ratio(-1);
        diff += got->coefficient;
        EXPECT_FALSE(diff.isNonZero()) << "coefficient changed";
        L.deleteContents();
        deleteFoam(I);
        deleteFoam(F);
        for (web* x : {w2, w, u}) deleteWeb(x);
    }
}

}  // namespace
