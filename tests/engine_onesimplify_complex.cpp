// One-space simplification on complexes tensored from braid closures, without
// elimination: after every step the spaces and maps agree slot for slot, no
// entry is zero and every queued candidate is an isomorphism; at the end every
// web is empty, every entry a number, consecutive maps compose to zero, and
// the graded Euler characteristic of the unreduced complex is [3] times that
// of the reduced one.

#include <gtest/gtest.h>

#include <map>
#include <string>

#include "engine_webs_helpers.h"
#include "main.h"
#include "support.h"

using namespace websTest;
using support::BoundaryPoints;

namespace {

// Spaces and maps agree slot for slot; no entry is zero.
void checkAgreement(chainComplex& cc) {
    ASSERT_EQ(cc.maps.size() + 1, cc.spaces.size());
    for (unsigned k = 0; k < cc.maps.size(); ++k) {
        two* m = cc.maps[k];
        const one* src = cc.spaces[k];
        const one* dst = cc.spaces[k + 1];
        ASSERT_EQ(m->colsSize(), src->webs.size()) << "map " << k;
        ASSERT_EQ(m->rowsSize(), dst->webs.size()) << "map " << k;
        for (unsigned j = 0; j < src->webs.size(); ++j)
            EXPECT_EQ(src->webs[j] == nullptr, m->colsSM(j) == nullptr) << "map " << k << " col " << j;
        for (unsigned i = 0; i < dst->webs.size(); ++i)
            EXPECT_EQ(dst->webs[i] == nullptr, m->rowsSM(i) == nullptr) << "map " << k << " row " << i;
        for (MatrixIterator<lcfoams> it = m->begin(false); it.matrix != nullptr; it.step(false))
            EXPECT_FALSE(it.entryIt->value->foams.empty()) << "map " << k << ": a zero entry";
    }
}

// Every space simplified as the simplification loop does it, but without
// elimination: each candidate is checked and dropped.
void simplifyAll(chainComplex& cc, bool reducedLast) {
    for (unsigned i = 0; i < cc.spaces.size(); ++i) {
        two* prev = i > 0 ? cc.maps[i - 1] : nullptr;
        two* next = i + 1 < cc.spaces.size() ? cc.maps[i] : nullptr;
        one* s = cc.spaces[i];
        s->oneSimplify(prev, next, true, nullptr, i - 1, reducedLast);
        candidateQueue q;
        while (s->oneSimplify(prev, next, false, &q, i - 1, reducedLast) != noFaceLeft) {
            for (const std::vector<unsigned>& cand : q) {
                ASSERT_EQ(cand.size(), 3u);
                ASSERT_TRUE(cand[0] == i - 1 || cand[0] == i);
                lcfoams* L = cc.maps[cand[0]]->at(cand[1], cand[2]);
                ASSERT_NE(L, nullptr);
                EXPECT_TRUE(L->dualEqualsInverse(*cc.spaces[cand[0]]->webs[cand[2]]));
            }
            q.clear();
        }
    }
    checkAgreement(cc);
}

// The closure of a braid (generators +i / -i for sigma_i and its inverse, on
// n strands); with split, position 0 is cut open at the top and closed last
// by the marked strand, in the final reduced step. Returns the graded Euler
// characteristic (q-shift -> signed count of webs) of the simplified complex.
std::map<int, long> run(const std::vector<int>& gens, unsigned n, bool split) {
    unsigned m = static_cast<unsigned>(gens.size());
    BoundaryPoints pts(m * n + (split ? 1 : 0));
    auto at = [&](unsigned t, unsigned j) {
        if (split && t == m && j == 0) return pts[m * n];
        return pts[(t % m) * n + j];
    };
    chainComplex cc;
    cc.setToSmall();
    tensorBraidClosure(cc, gens, n, at, [&cc] { simplifyAll(cc, false); });
    if (split) {
        cc.tensorLine(at(m, 0), at(0, 0));
        simplifyAll(cc, true);
    }

    std::map<int, long> chi;
    for (unsigned k = 0; k < cc.spaces.size(); ++k)
        for (const web* w : cc.spaces[k]->webs) {
            if (w == nullptr) continue;
            EXPECT_TRUE(w->points.empty() && w->edges.empty());
            chi[w->qShift] += k % 2 == 0 ? 1 : -1;
        }
    // Every entry a number; consecutive maps compose to zero.
    for (two* mp : cc.maps)
        for (MatrixIterator<lcfoams> it = mp->begin(false); it.matrix != nullptr; it.step(false))
            EXPECT_TRUE(it.entryIt->value->isInt());
    for (unsigned k = 0; k + 1 < cc.maps.size(); ++k) {
        two* d0 = cc.maps[k];
        two* d1 = cc.maps[k + 1];
        for (unsigned c = 0; c < d0->colsSize(); ++c) {
            if (d0->colsSM(c) == nullptr) continue;
            std::map<unsigned, long> sum;
            for (const auto& e : *d0->colsSM(c)) {
                long a = intValue(e.value->sumOfCoefficients());
                for (const auto& f : *d1->colsSM(e.index))
                    sum[f.index] += a * intValue(f.value->sumOfCoefficients());
            }
            for (const auto& s : sum)
                EXPECT_EQ(s.second, 0) << "d" << k + 1 << " d" << k << " at row " << s.first
                                       << ", column " << c;
        }
    }
    cc.deleteContents();
    return chi;
}

struct BraidCase {
    const char* name;
    std::vector<int> gens;
    unsigned strands;
};

void PrintTo(const BraidCase& c, std::ostream* os) { *os << c.name; }

class OneSimplifyBraids : public ::testing::TestWithParam<BraidCase> {};

TEST_P(OneSimplifyBraids, UnreducedIsThreeTimesReduced) {
    const BraidCase& c = GetParam();
    std::map<int, long> unreduced = run(c.gens, c.strands, false);
    std::map<int, long> reduced = run(c.gens, c.strands, true);
    auto get = [](const std::map<int, long>& m, int q) {
        auto it = m.find(q);
        return it == m.end() ? 0L : it->second;
    };
    std::map<int, long> expected;
    for (const auto& r : reduced)
        for (int d : {-2, 0, 2}) expected[r.first + d] += r.second;
    for (const auto& u : unreduced) EXPECT_EQ(u.second, get(expected, u.first)) << "q " << u.first;
    for (const auto& e : expected) EXPECT_EQ(e.second, get(unreduced, e.first)) << "q " << e.first;
}

INSTANTIATE_TEST_SUITE_P(Closures, OneSimplifyBraids,
                         ::testing::Values(BraidCase{"unknotTwoCrossings", {1, 2}, 3},
                                           BraidCase{"hopf", {1, 1}, 2},
                                           BraidCase{"trefoil", {1, 1, 1}, 2},
                                           BraidCase{"figureEight", {1, -2, 1, -2}, 3}),
                         [](const ::testing::TestParamInfo<BraidCase>& i) {
                             return std::string(i.param.name);
                         });

}  // namespace
