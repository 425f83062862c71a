// One step of simplification of a chain space: the shared scan position, the
// new webs appended, the neighbouring maps rewritten, elimination candidates,
// and the final step of a reduced computation.

#include <gtest/gtest.h>

#include <climits>
#include <string>

#include "engine_webs_helpers.h"
#include "main.h"
#include "support.h"

using namespace websTest;
using support::BoundaryPoints;

namespace {

typedef std::vector<unsigned> Candidate;

// A space of the test's own; frees its webs.
struct Space {
    one s;
    ~Space() { s.deleteContents(); }
};

// A map of the test's own; frees its entries.
struct Map {
    two* m = new two(nullptr);
    ~Map() {
        m->deleteContents();
        delete m;
    }
};

// Owns the webs of the neighbouring spaces (freed after the maps).
struct Webs {
    std::vector<web*> ws;
    ~Webs() {
        for (web* w : ws) deleteWeb(w);
    }
};

// A web with a circle and an open strand: a -> b, then a loop of two edges.
web* strandAndLoop(BoundaryPoints& pts) {
    web* w = new web();
    support::addStrand(*w, pts[0], pts[1], 1);
    support::addLoop(*w, 2);
    return w;
}

// Restarts the shared scan position for a space.
void restart(one& s) { s.oneSimplify(nullptr, nullptr, true, nullptr, 0, false); }

// Takes summand k of a circle removal of w: its new web goes to keep, and the
// chosen foam (toOld or fromOld) is returned; everything else is freed.
foam* summand(const web& w, unsigned k, bool wantToOld, Webs& keep) {
    Outputs o;
    EXPECT_TRUE(w.find0Gon(o.newWebs, o.toOld, o.fromOld));
    keep.ws.push_back(o.newWebs[k]);
    o.newWebs[k] = nullptr;
    foam*& f = wantToOld ? o.toOld[k] : o.fromOld[k];
    foam* r = f;
    f = nullptr;
    return r;
}

TEST(OneSimplify, RestartReturnsMinusOneAndTouchesNothingElse) {
    Space sp;
    sp.s.webs.push_back(theta());
    web* w = sp.s.webs[0];
    Wiring before(*w);
    EXPECT_EQ(sp.s.oneSimplify(nullptr, nullptr, true, nullptr, 0, false), noFaceLeft);
    EXPECT_EQ(sp.s.webs.size(), 1u);
    EXPECT_EQ(sp.s.webs[0], w);
    EXPECT_TRUE(Wiring(*w) == before);
    // Whatever the other arguments are.
    Map m;
    candidateQueue q;
    EXPECT_EQ(sp.s.oneSimplify(m.m, m.m, true, &q, 7, true), noFaceLeft);
    EXPECT_TRUE(q.empty());
    EXPECT_EQ(sp.s.webs.size(), 1u);
}

TEST(OneSimplify, ScanPositionStaysAtTheEndUntilARestart) {
    BoundaryPoints pts(2);
    Space sp;
    sp.s.webs.push_back(new web());
    support::addStrand(*sp.s.webs[0], pts[0], pts[1], 2);
    sp.s.webs.push_back(new web());
    restart(sp.s);
    EXPECT_EQ(sp.s.oneSimplify(nullptr, nullptr, false, nullptr, 0, false), noFaceLeft);
    EXPECT_EQ(sp.s.oneSimplify(nullptr, nullptr, false, nullptr, 0, false), noFaceLeft);
    // The position equals the number of slots: a web appended now is found,
    // one put into an earlier slot is not.
    web* c = new web();
    support::addCircle(*c);
    sp.s.webs.push_back(c);
    web* early = new web();
    support::addCircle(*early);
    deleteWeb(sp.s.webs[1]);
    sp.s.webs[1] = early;
    EXPECT_EQ(sp.s.oneSimplify(nullptr, nullptr, false, nullptr, 0, false), faceCircle);
    EXPECT_EQ(sp.s.webs.size(), 6u);
    EXPECT_EQ(sp.s.webs[2], nullptr);
    EXPECT_EQ(sp.s.oneSimplify(nullptr, nullptr, false, nullptr, 0, false), noFaceLeft);
    EXPECT_EQ(sp.s.webs[1], early);
    // After a restart the earlier slot is reached.
    restart(sp.s);
    EXPECT_EQ(sp.s.oneSimplify(nullptr, nullptr, false, nullptr, 0, false), faceCircle);
    EXPECT_EQ(sp.s.webs[1], nullptr);
    EXPECT_EQ(sp.s.webs.size(), 9u);
}

TEST(OneSimplify, TwoCirclesWithoutMapsGiveNineWebs) {
    Space sp;
    web* w = new web();
    w->qShift = 10;
    support::addCircle(*w);
    support::addLoop(*w, 3);
    sp.s.webs.push_back(w);
    restart(sp.s);
    for (int call = 0; call < 4; ++call)
        EXPECT_EQ(sp.s.oneSimplify(nullptr, nullptr, false, nullptr, 0, false), faceCircle) << call;
    EXPECT_EQ(sp.s.oneSimplify(nullptr, nullptr, false, nullptr, 0, false), noFaceLeft);
    ASSERT_EQ(sp.s.webs.size(), 13u);
    for (unsigned i = 0; i < 4; ++i) EXPECT_EQ(sp.s.webs[i], nullptr) << i;
    const int shifts[9] = {14, 12, 10, 12, 10, 8, 10, 8, 6};
    for (unsigned i = 4; i < 13; ++i) {
        ASSERT_NE(sp.s.webs[i], nullptr);
        EXPECT_EQ(sp.s.webs[i]->qShift, shifts[i - 4]) << "slot " << i;
        EXPECT_TRUE(sp.s.webs[i]->edges.empty());
        EXPECT_TRUE(sp.s.webs[i]->points.empty());
    }
}

// Space 1 holds W (strand and loop). The incoming map has one entry, the
// middle summand's foam from its web X back to W; the outgoing map one entry,
// the last summand's foam from W to its web Y. After the circle is removed,
// only the matching new row and column keep an entry, each an isomorphism.
struct MapsAroundACircle {
    BoundaryPoints pts{2};
    Webs others;
    Map prev, next;
    Space sp;

    MapsAroundACircle() {
        web* W = strandAndLoop(pts);
        sp.s.webs.push_back(W);
        prev.m->resize(1, 1);
        prev.m->set(0, 0, new lcfoams(summand(*W, 1, true, others)), false);
        next.m->resize(1, 1);
        next.m->set(0, 0, new lcfoams(summand(*W, 2, false, others)), false);
        restart(sp.s);
    }
};

TEST(OneSimplify, BothMapsRewrittenWithCandidatesInOrder) {
    MapsAroundACircle f;
    candidateQueue q;
    EXPECT_EQ(f.sp.s.oneSimplify(f.prev.m, f.next.m, false, &q, 5, false), faceCircle);
    ASSERT_EQ(f.sp.s.webs.size(), 4u);
    EXPECT_EQ(f.sp.s.webs[0], nullptr);
    // Outgoing: column 0 gone, new columns 1 to 3; only the last one is left.
    ASSERT_EQ(f.next.m->colsSize(), 4u);
    EXPECT_EQ(f.next.m->colsSM(0), nullptr);
    EXPECT_TRUE(f.next.m->colsSM(1)->empty());
    EXPECT_TRUE(f.next.m->colsSM(2)->empty());
    ASSERT_EQ(f.next.m->colsSM(3)->size(), 1u);
    lcfoams* out = f.next.m->at(0, 3);
    ASSERT_NE(out, nullptr);
    ASSERT_EQ(out->foams.size(), 1u);
    EXPECT_EQ(intValue(out->foams.front()->coefficient), 1);
    // Incoming: row 0 gone, new rows 1 to 3; only the middle one is left.
    ASSERT_EQ(f.prev.m->rowsSize(), 4u);
    EXPECT_EQ(f.prev.m->rowsSM(0), nullptr);
    EXPECT_TRUE(f.prev.m->rowsSM(1)->empty());
    ASSERT_EQ(f.prev.m->rowsSM(2)->size(), 1u);
    EXPECT_TRUE(f.prev.m->rowsSM(3)->empty());
    lcfoams* in = f.prev.m->at(2, 0);
    ASSERT_NE(in, nullptr);
    ASSERT_EQ(in->foams.size(), 1u);
    EXPECT_EQ(intValue(in->foams.front()->coefficient), 1);
    // Outgoing candidates first, with prevIndex + 1; then incoming ones.
    ASSERT_EQ(q.size(), 2u);
    EXPECT_EQ(q[0], (Candidate{6, 0, 3}));
    EXPECT_EQ(q[1], (Candidate{5, 2, 0}));
    for (unsigned i = 1; i < 4; ++i) EXPECT_TRUE(support::scratchRulesHold(*f.sp.s.webs[i]));
}

TEST(OneSimplify, NullQueueRecordsNothing) {
    MapsAroundACircle f;
    EXPECT_EQ(f.sp.s.oneSimplify(f.prev.m, f.next.m, false, nullptr, 5, false), faceCircle);
    EXPECT_NE(f.next.m->at(0, 3), nullptr);
    EXPECT_NE(f.prev.m->at(2, 0), nullptr);
}

TEST(OneSimplify, SpaceZeroChangesOnlyTheOutgoingMap) {
    MapsAroundACircle f;
    candidateQueue q;
    EXPECT_EQ(f.sp.s.oneSimplify(nullptr, f.next.m, false, &q, UINT_MAX, false), faceCircle);
    EXPECT_EQ(f.prev.m->rowsSize(), 1u);
    EXPECT_NE(f.prev.m->at(0, 0), nullptr);
    ASSERT_EQ(q.size(), 1u);
    EXPECT_EQ(q[0], (Candidate{0, 0, 3})) << "the outgoing map's index wraps to 0";
    // The incoming map's entry still refers to the old web, which is gone:
    // drop it before it is read.
    f.prev.m->deleteContents();
}

TEST(OneSimplify, LastSpaceChangesOnlyTheIncomingMap) {
    MapsAroundACircle f;
    candidateQueue q;
    EXPECT_EQ(f.sp.s.oneSimplify(f.prev.m, nullptr, false, &q, 2, false), faceCircle);
    EXPECT_EQ(f.next.m->colsSize(), 1u);
    EXPECT_NE(f.next.m->at(0, 0), nullptr);
    ASSERT_EQ(q.size(), 1u);
    EXPECT_EQ(q[0], (Candidate{2, 2, 0}));
    f.next.m->deleteContents();
}

TEST(OneSimplify, DottedEntryOfTheOutgoingMapVanishesWhereItMust) {
    // The outgoing entry is the identity of W with one dot on the annulus of
    // the loop: glued with the cups of 2, 1 and 0 dots it gives 3 dots (zero,
    // erased), 2 and 1.
    BoundaryPoints pts(2);
    Webs others;
    Map next;
    Space sp;
    web* W = new web();
    std::vector<oEdge*> loop = support::addLoop(*W, 2);
    sp.s.webs.push_back(W);
    foam* id = new foam();
    others.ws.push_back(W->copy(id));
    id->facets.front()->dots = 1;
    next.m->resize(1, 1);
    next.m->set(0, 0, new lcfoams(id), false);
    restart(sp.s);
    candidateQueue q;
    EXPECT_EQ(sp.s.oneSimplify(nullptr, next.m, false, &q, UINT_MAX, false), faceCircle);
    EXPECT_TRUE(next.m->colsSM(1)->empty());
    ASSERT_NE(next.m->at(0, 2), nullptr);
    ASSERT_NE(next.m->at(0, 3), nullptr);
    ASSERT_EQ(next.m->at(0, 2)->foams.size(), 1u);
    ASSERT_EQ(next.m->at(0, 3)->foams.size(), 1u);
    const foam* mid = next.m->at(0, 2)->foams.front();
    const foam* low = next.m->at(0, 3)->foams.front();
    ASSERT_EQ(mid->facets.size(), 1u);
    ASSERT_EQ(low->facets.size(), 1u);
    EXPECT_EQ(mid->facets.front()->dots, 2);
    EXPECT_EQ(low->facets.front()->dots, 1);
    EXPECT_TRUE(q.empty()) << "a disc is no isomorphism";
    (void)loop;
}

TEST(OneSimplify, FinalReducedStepKeepsOneWebWithTheOldShift) {
    Webs others;
    Map prev, next;
    Space sp;
    web* W = new web();
    W->qShift = 4;
    support::addLoop(*W, 2);
    sp.s.webs.push_back(W);
    // X below W (the entry from X to W), Y above it (from W to Y).
    foam* toX = new foam();
    web* X = W->copy(toX);
    others.ws.push_back(X);
    foam* fromX = toX->copy(true);
    deleteFoam(toX);
    foam* toY = new foam();
    web* Y = W->copy(toY);
    others.ws.push_back(Y);
    prev.m->resize(1, 1);
    prev.m->set(0, 0, new lcfoams(fromX), false);
    next.m->resize(1, 1);
    next.m->set(0, 0, new lcfoams(toY), false);
    restart(sp.s);
    candidateQueue q;
    EXPECT_EQ(sp.s.oneSimplify(prev.m, next.m, false, &q, 0, true), faceCircle);
    ASSERT_EQ(sp.s.webs.size(), 2u);
    EXPECT_EQ(sp.s.webs[0], nullptr);
    ASSERT_NE(sp.s.webs[1], nullptr);
    EXPECT_EQ(sp.s.webs[1]->qShift, 4);
    EXPECT_TRUE(sp.s.webs[1]->points.empty());
    EXPECT_TRUE(sp.s.webs[1]->edges.empty());
    // Column: the old entry glued with the two-dotted cup: a disc on Y.
    ASSERT_EQ(next.m->colsSize(), 2u);
    lcfoams* out = next.m->at(0, 1);
    ASSERT_NE(out, nullptr);
    ASSERT_EQ(out->foams.size(), 1u);
    EXPECT_EQ(intValue(out->foams.front()->coefficient), 1);
    ASSERT_EQ(out->foams.front()->facets.size(), 1u);
    EXPECT_EQ(out->foams.front()->facets.front()->dots, 2);
    EXPECT_TRUE(support::foamCoversWebs(*out->foams.front(), *sp.s.webs[1], *Y));
    // Row: the old entry glued with the undotted cap, coefficient -1: a disc on X.
    ASSERT_EQ(prev.m->rowsSize(), 2u);
    lcfoams* in = prev.m->at(1, 0);
    ASSERT_NE(in, nullptr);
    ASSERT_EQ(in->foams.size(), 1u);
    EXPECT_EQ(intValue(in->foams.front()->coefficient), -1);
    ASSERT_EQ(in->foams.front()->facets.size(), 1u);
    EXPECT_EQ(in->foams.front()->facets.front()->dots, 0);
    EXPECT_TRUE(support::foamCoversWebs(*in->foams.front(), *X, *sp.s.webs[1]));
    EXPECT_TRUE(q.empty());
    // A further call finds nothing.
    EXPECT_EQ(sp.s.oneSimplify(prev.m, next.m, false, &q, 0, true), noFaceLeft);
}

TEST(OneSimplify, FinalReducedStepRejectsDigonsSquaresAndCirclesWithARest) {
    BoundaryPoints pts(6);
    auto strandAndCircle = [&pts]() {
        web* w = new web();
        support::addEdge(*w, pts[0], pts[1]);
        support::addCircle(*w);
        return w;
    };
    std::vector<web*> ws{theta(), twoCrossingSquare(pts), strandAndCircle()};
    for (web* w : ws) {
        Space sp;
        sp.s.webs.push_back(w);
        Wiring before(*w);
        restart(sp.s);
        EXPECT_EQ(support::thrownBy(
                      [&] { sp.s.oneSimplify(nullptr, nullptr, false, nullptr, 0, true); }),
                  errReducedLastFace);
        EXPECT_EQ(sp.s.webs.size(), 1u);
        EXPECT_TRUE(Wiring(*w) == before);
    }
}

}  // namespace
