// Gaussian elimination on small hand-made complexes of empty webs whose map
// entries are numbers.

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "algebra_relations_helpers.h"
#include "main.h"

using namespace relations_test;

namespace {

// A complex of empty webs: sizes[k] webs in space k, and empty maps between.
class EngineGauss : public ::testing::Test {
protected:
    void TearDown() override {
        cc.deleteContents();
        ratio::useRationals = false;
    }

    void build(std::vector<unsigned> sizes) {
        for (unsigned k = 0; k < sizes.size(); ++k) {
            one* s = new one();
            for (unsigned j = 0; j < sizes[k]; ++j) s->webs.push_back(new web());
            cc.spaces.push_back(s);
            if (k == 0) continue;
            two* m = new two(nullptr);
            m->resize(sizes[k], sizes[k - 1]);
            cc.maps.push_back(m);
        }
    }

    void put(unsigned map, unsigned r, unsigned c, std::vector<int> terms) {
        cc.maps[map]->set(r, c, support::numberTerms(terms), false);
    }
    void put(unsigned map, unsigned r, unsigned c, int value) { put(map, r, c, std::vector<int>{value}); }

    // The value of a number entry as text, "-" when there is none.
    std::string at(unsigned map, unsigned r, unsigned c) {
        lcfoams* L = cc.maps[map]->at(r, c);
        if (L == nullptr) return "-";
        EXPECT_EQ(L->foams.size(), 1u);
        EXPECT_TRUE(L->isInt());
        return ratioText(L->sumOfCoefficients());
    }

    // The whole complex as text: live slots, live lines and every entry.
    std::string snapshot() {
        std::ostringstream out;
        for (const one* s : cc.spaces) {
            out << "[";
            for (const web* w : s->webs) out << (w ? "w" : ".");
            out << "]";
        }
        for (two* m : cc.maps) {
            out << " {";
            for (unsigned r = 0; r < m->rowsSize(); ++r) out << (m->rowsSM(r) ? "r" : ".");
            for (unsigned c = 0; c < m->colsSize(); ++c) out << (m->colsSM(c) ? "c" : ".");
            for (auto it = m->begin(false); it.matrix != nullptr; it.step(false)) {
                out << " " << it.rowIdx << "," << it.entryIt->index << ":";
                for (const foam* f : it.entryIt->value->foams)
                    out << ratioText(f->coefficient) << "/" << f->facets.size() << ";";
            }
            out << "}";
        }
        return out.str();
    }

    chainComplex cc;
    candidateQueue queue;
};

TEST_F(EngineGauss, PivotAloneRemovesWebsAndLinesInAllMaps) {
    build({2, 2, 2, 1});
    put(0, 0, 0, 1);
    put(0, 1, 0, 3);  // row 1 of map 0 is web 1 of space 1: goes
    put(0, 1, 1, 7);
    put(1, 0, 1, 1);  // the pivot
    put(1, 1, 0, 5);
    put(2, 0, 0, 4);  // column 0 of map 2 is web 0 of space 2: goes
    put(2, 0, 1, 9);
    EXPECT_TRUE(cc.gauss(1, 0, 1, &queue, true));
    EXPECT_TRUE(queue.empty());
    // Spaces: web 1 of space 1 and web 0 of space 2 gone. Map 0 lost row 1,
    // map 1 row 0 and column 1, map 2 column 0; the other entries stay.
    EXPECT_EQ(snapshot(), "[ww][w.][.w][w] {r.cc 0,0:1/0;} {.rc. 1,0:5/0;} {r.c 0,1:9/0;}");
    // The same candidate again is stale.
    std::string before = snapshot();
    EXPECT_FALSE(cc.gauss(1, 0, 1, &queue, true));
    EXPECT_EQ(snapshot(), before);
}

// One correction M[1,1] - M[1,0] M[0,0]^-1 M[0,1] on a 2 x 2 map.
TEST_F(EngineGauss, OneCorrection) {
    struct Case {
        int pivot, m10, m01;
        std::vector<int> m11;  // empty: no entry
        std::string result;
        bool queued;
    } cases[] = {
        {1, 2, 3, {6}, "-", false},     // cancels the existing entry
        {1, 2, 3, {5}, "-1", true},     // merged, now invertible
        {1, 2, 3, {}, "-6", false},     // new, not invertible
        {-1, 2, 3, {}, "6", false},     // the inverse of -1 is -1
        {-1, 1, 1, {}, "1", true},      // new and invertible
        {1, 1, 1, {4}, "3", false},     // merged, not invertible
        {1, 1, 1, {3, -2}, "-", false}, // merged with an unsimplified entry
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "pivot " << c.pivot << ", result " << c.result);
        build({2, 2});
        put(0, 0, 0, c.pivot);
        put(0, 1, 0, c.m10);
        put(0, 0, 1, c.m01);
        if (!c.m11.empty()) put(0, 1, 1, c.m11);
        EXPECT_TRUE(cc.gauss(0, 0, 0, &queue, true));
        EXPECT_EQ(at(0, 1, 1), c.result);
        std::vector<std::vector<unsigned>> expected;
        if (c.queued) expected.push_back({0, 1, 1});
        EXPECT_EQ(std::vector<std::vector<unsigned>>(queue.begin(), queue.end()), expected);
        EXPECT_EQ(snapshot().substr(0, 14), "[.w][.w] {.r.c");
        cc.deleteContents();
        queue.clear();
    }
}

// Candidates are appended in the order of the pairs, r2 first, then c2,
// behind what the queue already holds.
class EngineGaussCandidates : public EngineGauss {
protected:
    void SetUp() override {
        build({3, 3});
        put(0, 0, 0, 1);
        put(0, 0, 1, 1);
        put(0, 0, 2, 2);
        put(0, 1, 0, 1);
        put(0, 2, 0, -1);
        put(0, 1, 2, 3);
    }

    void expectCorrections() {
        EXPECT_EQ(at(0, 1, 1), "-1");
        EXPECT_EQ(at(0, 1, 2), "1");
        EXPECT_EQ(at(0, 2, 1), "1");
        EXPECT_EQ(at(0, 2, 2), "2");
    }
};

TEST_F(EngineGaussCandidates, QueuedInPairOrder) {
    queue.push_back({7, 7, 7});
    EXPECT_TRUE(cc.gauss(0, 0, 0, &queue, true));
    expectCorrections();
    std::vector<std::vector<unsigned>> expected = {{7, 7, 7}, {0, 1, 1}, {0, 1, 2}, {0, 2, 1}};
    EXPECT_EQ(std::vector<std::vector<unsigned>>(queue.begin(), queue.end()), expected);
}

TEST_F(EngineGaussCandidates, NullQueueRecordsNothing) {
    EXPECT_TRUE(cc.gauss(0, 0, 0, nullptr, true));
    expectCorrections();
}

// Stale or unfit candidates are refused and change nothing.
TEST_F(EngineGauss, RefusedCandidates) {
    struct Case {
        std::string name;
        unsigned r, c;
    } cases[] = {
        {"deleted row", 1, 0},     {"deleted column", 0, 1}, {"missing entry", 2, 2},
        {"two terms", 0, 0},       {"coefficient 2", 0, 2},  {"sphere facet", 2, 0},
    };
    build({4, 3});
    put(0, 0, 0, std::vector<int>{1, 0});
    put(0, 0, 2, 2);
    put(0, 1, 0, 1);
    put(0, 1, 1, 1);
    // An unsimplified foam: a 2-dotted sphere.
    foam* sphere = numberFoam(1);
    addFacet(*sphere, {}, 2);
    cc.maps[0]->set(2, 0, new lcfoams(sphere), false);
    cc.maps[0]->eraseRow(1, &lcfoams::kill);
    cc.maps[0]->eraseCol(1, &lcfoams::kill);
    std::string before = snapshot();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_FALSE(cc.gauss(0, c.r, c.c, &queue, true));
        EXPECT_EQ(snapshot(), before);
        EXPECT_TRUE(queue.empty());
    }
}

// Over the rationals a pivot 2 is inverted to 1/2; over the integers it is
// refused.
TEST_F(EngineGauss, RationalPivot) {
    for (bool rational : {true, false}) {
        SCOPED_TRACE(rational ? "rational" : "integral");
        ratio::useRationals = rational;
        build({2, 2});
        put(0, 0, 0, 2);
        put(0, 0, 1, 1);
        put(0, 1, 0, 1);
        std::string before = snapshot();
        EXPECT_EQ(cc.gauss(0, 0, 0, &queue, true), rational);
        if (rational) {
            EXPECT_EQ(at(0, 1, 1), "-1/2");
            ASSERT_EQ(queue.size(), 1u);
        } else {
            EXPECT_EQ(snapshot(), before);
            EXPECT_TRUE(queue.empty());
        }
        cc.deleteContents();
        queue.clear();
    }
}

}  // namespace

namespace {

// Webs that are one strand from boundary point a to b; the entries are
// identity strips between them, times a number. The corrections are glued
// from real foams and merge with the strips already there.
class EngineGaussStrips : public EngineGauss {
protected:
    void SetUp() override {
        a = new oPoint(false);
        b = new oPoint(false);
    }

    void buildStrips() {
        build({2, 2});
        for (one* s : cc.spaces)
            for (web* w : s->webs) {
                oEdge* e = new oEdge();
                e->points[0] = a;
                e->points[1] = b;
                w->edges.push_back(e);
            }
    }
    void TearDown() override {
        EngineGauss::TearDown();
        delete a;
        delete b;
    }

    // A strip from web c of space 0 to web r of space 1, as web copying
    // makes it: the top edge, then the bottom edge.
    void putStrip(unsigned r, unsigned c, int coefficient) {
        foam* f = numberFoam(coefficient);
        addFacet(*f, {{cc.spaces[1]->webs[r]->edges.front(), cc.spaces[0]->webs[c]->edges.front()}});
        cc.maps[0]->set(r, c, new lcfoams(f), false);
    }

    oPoint *a, *b;
};

TEST_F(EngineGaussStrips, CorrectionsOfStrips) {
    struct Case {
        int pivot, m10, m01, m11;
        long result;  // 0: the entry is gone
        bool queued;
    } cases[] = {{1, 2, 3, 6, 0, false}, {-1, 2, 3, 5, 11, false}, {1, 2, 3, 7, 1, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "pivot " << c.pivot << ", m11 " << c.m11);
        buildStrips();
        putStrip(0, 0, c.pivot);
        putStrip(1, 0, c.m10);
        putStrip(0, 1, c.m01);
        putStrip(1, 1, c.m11);
        ASSERT_TRUE(cc.gauss(0, 0, 0, &queue, true));
        lcfoams* E = cc.maps[0]->at(1, 1);
        if (c.result == 0) {
            EXPECT_EQ(E, nullptr);
        } else {
            ASSERT_NE(E, nullptr);
            ASSERT_EQ(E->foams.size(), 1u);
            EXPECT_EQ(intValue(E->foams.front()->coefficient), c.result);
            EXPECT_EQ(E->foams.front()->degree(), 0);
        }
        EXPECT_EQ(queue.size(), c.queued ? 1u : 0u);
        cc.deleteContents();
        queue.clear();
    }
}

}  // namespace
