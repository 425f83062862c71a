// Randomized check of horizontal composition: identity foams of random small
// webs, grown one web at a time as the complex grows, stay identity foams.

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <random>
#include <set>
#include <string>
#include <vector>

#include "main.h"
#include "algebra_compose_checks.h"
#include "support.h"

namespace {

using namespace support;
using composeChecks::cyclesClose;

// Random webs whose boundary points meet those of a growing web W. For every
// end that the new web X needs it takes, at random, a free end of W that X
// continues (a line to glue), a free end of W in the same direction (no line
// to glue; that point is used up), or a new point.
class RandomWebs {
public:
    explicit RandomWebs(unsigned seed) : rng(seed) {}

    std::mt19937 rng;
    // Free boundary ends of W: true when an edge of W ends there.
    std::map<oPoint*, bool> freeEnds;
    // Points of X, and the shared points where X continues W.
    std::map<oPoint*, bool> xEnds;
    std::set<oPoint*> toGlue;

    unsigned below(unsigned n) { return std::uniform_int_distribution<unsigned>(0, n - 1)(rng); }

    // A point for an end of X: an edge of X starts there (start) or ends there.
    oPoint* pick(bool start) {
        unsigned roll = below(20);
        std::vector<oPoint*> free;
        for (auto& [p, endsHere] : freeEnds)
            if (xEnds.count(p) == 0 && endsHere == (roll < 12 ? start : !start)) free.push_back(p);
        oPoint* p = nullptr;
        if (roll < 15 && !free.empty()) {
            p = free[below(static_cast<unsigned>(free.size()))];
            if (roll < 12) toGlue.insert(p);
        } else {
            p = registerPoint();
        }
        xEnds[p] = !start;
        return p;
    }

    // One to three random pieces: an arc, a sink, a source, a source joined
    // to a sink, or a closed loop, strands running through transit points.
    web* makeWeb() {
        web* x = new web();
        xEnds.clear();
        toGlue.clear();
        unsigned pieces = 1 + below(3);
        for (unsigned k = 0; k < pieces; ++k) {
            bool leavingFirst = below(2) == 0;
            switch (below(9)) {
            case 0:
            case 1:
            case 2: {
                oPoint* from = pick(true);
                addStrand(*x, from, pick(false), below(3), leavingFirst);
                break;
            }
            case 3:
            case 4: {
                std::vector<oEdge*> in[3];
                for (auto& s : in) s = addStrand(*x, pick(true), nullptr, below(2), leavingFirst);
                addVertex(*x, true, in[0].back(), in[1].back(), in[2].back());
                break;
            }
            case 5:
            case 6: {
                std::vector<oEdge*> out[3];
                for (auto& s : out) s = addStrand(*x, nullptr, pick(false), below(2), leavingFirst);
                addVertex(*x, false, out[0].front(), out[1].front(), out[2].front());
                break;
            }
            case 7: {
                std::vector<oEdge*> mid = addStrand(*x, nullptr, nullptr, below(2), leavingFirst);
                std::vector<oEdge*> a1 = addStrand(*x, nullptr, pick(false), 0);
                std::vector<oEdge*> a2 = addStrand(*x, nullptr, pick(false), below(2));
                std::vector<oEdge*> b1 = addStrand(*x, pick(true), nullptr, below(2));
                std::vector<oEdge*> b2 = addStrand(*x, pick(true), nullptr, 0);
                addVertex(*x, false, a1.front(), mid.front(), a2.front());
                addVertex(*x, true, b1.back(), b2.back(), mid.back());
                break;
            }
            default:
                addLoop(*x, 1 + below(3), leavingFirst);
            }
        }
        return x;
    }

    // After W took in X: the glued points and those used up leave, X's new
    // points join the free ends.
    void absorb() {
        for (auto& [p, endsHere] : xEnds) {
            if (freeEnds.count(p))
                freeEnds.erase(p);
            else
                freeEnds[p] = endsHere;
        }
    }
};

// The bottom edges of each facet, as a set of sets: how a foam groups the
// edges of its bottom web.
std::multiset<std::set<const edge*>> groupsOfBottomEdges(const foam& f, const web& bottom) {
    std::set<const edge*> below(bottom.edges.begin(), bottom.edges.end());
    std::multiset<std::set<const edge*>> groups;
    for (const facet* g : f.facets) {
        std::set<const edge*> group;
        for (const boundary& c : g->boundaries)
            for (const edge* x : c)
                if (below.count(x)) group.insert(x);
        groups.insert(group);
    }
    return groups;
}

TEST(ComposeFoamRandom, IdentityFoamsComposeToIdentityFoams) {
    for (unsigned seed = 1; seed <= 300; ++seed) {
        SCOPED_TRACE("seed " + std::to_string(seed));
        BoundaryPoints registry;
        RandomWebs gen(seed);
        web* W = gen.makeWeb();
        gen.absorb();
        foam* I = new foam();
        web* T = W->copy(I);
        bool failed = false;
        for (unsigned step = 0; step < 4 && !failed; ++step) {
            SCOPED_TRACE("step " + std::to_string(step));
            web* X = gen.makeWeb();
            foam* J = new foam();
            web* Xt = X->copy(J);
            const int sum = I->degree() + J->degree();
            const int glued = static_cast<int>(gen.toGlue.size());

            try {
                I->composeFoam(J, *W, *X);
            } catch (int code) {
                ADD_FAILURE() << "composition threw " << code;
                deleteFoam(I);
                I = new foam();
                failed = true;
            }
            if (!failed) {
                EXPECT_EQ(I->degree(), sum + 2 * glued);
                for (const web* w : {W, X}) {
                    for (const oEdge* e : w->edges) {
                        for (point* p : e->points) {
                            if (p == nullptr || p->isInner) continue;
                            oPoint* q = p->asOPoint();
                            EXPECT_EQ(q->isGlued, gen.toGlue.count(q) == 1)
                                << "point " << q->number;
                        }
                    }
                }
                EXPECT_TRUE(scratchRulesHold(*I));
                web bottom, top;  // borrowed edges only
                bottom.edges = W->edges;
                bottom.edges.insert(bottom.edges.end(), X->edges.begin(), X->edges.end());
                top.edges = T->edges;
                top.edges.insert(top.edges.end(), Xt->edges.begin(), Xt->edges.end());
                EXPECT_TRUE(foamCoversWebs(*I, bottom, top));
                EXPECT_TRUE(cyclesClose(*I, {W, X}));
            }

            // Join the webs as the complex does; the foam is then the identity
            // of the joined web: degree 0, passing the isomorphism test, its
            // facets grouping the bottom edges as the web's own identity does.
            W->composeWeb(X);
            T->composeWeb(Xt);
            gen.absorb();
            if (failed) break;
            EXPECT_TRUE(webIsConsistent(*W));
            EXPECT_EQ(I->degree(), 0);
            lcfoams probe(I);
            EXPECT_TRUE(probe.dualEqualsInverse(*W));
            probe.foams.clear();
            foam* ref = new foam();
            web* Wc = W->copy(ref);
            EXPECT_EQ(I->singulars.size(), ref->singulars.size());
            EXPECT_EQ(groupsOfBottomEdges(*I, *W), groupsOfBottomEdges(*ref, *W));
            deleteFoam(ref);
            deleteWeb(Wc);
            if (::testing::Test::HasFailure()) failed = true;
        }
        deleteFoam(I);
        deleteWeb(W);
        deleteWeb(T);
        if (failed) break;  // one failing seed is enough to report
    }
}

}  // namespace
