// The small-object allocator behind operator new: random bursts of requests
// of every size against a model of what is live, with the bytes of every live
// object filled with its own pattern and checked before it is freed.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <list>
#include <new>
#include <random>
#include <vector>

#include "nodeList.h"
#include "pool.h"

namespace {

struct Block {
    unsigned char* p;
    size_t n;
    unsigned char tag;
    int form;  // 0: sized delete, 1: unsized delete, 2: array new/delete
};

void fill(const Block& b) { std::memset(b.p, b.tag, b.n); }

bool intact(const Block& b) {
    for (size_t i = 0; i < b.n; ++i)
        if (b.p[i] != b.tag) return false;
    return true;
}

void release(const Block& b) {
    if (b.form == 0)
        ::operator delete(b.p, b.n);
    else if (b.form == 1)
        ::operator delete(b.p);
    else
        delete[] b.p;
}

TEST(EnginePool, RandomBurstsKeepObjectsApartAndAligned) {
    const unsigned seed = 20240611u;
    std::mt19937 rng(seed);
    std::vector<Block> live;
    const size_t before = sorvelPool::liveObjects();
    for (int round = 0; round < 40; ++round) {
        // A burst of requests, then a burst of frees in random order.
        const int requests = static_cast<int>(rng() % 3000);
        for (int i = 0; i < requests; ++i) {
            size_t n = rng() % 4 == 0 ? rng() % 600 : rng() % 130;
            int form = static_cast<int>(rng() % 3);
            unsigned char* p = form == 2 ? new unsigned char[n]
                                         : static_cast<unsigned char*>(::operator new(n));
            ASSERT_NE(p, nullptr) << "seed " << seed;
            const uintptr_t a = reinterpret_cast<uintptr_t>(p);
            ASSERT_EQ(a % 8, 0u) << "seed " << seed << " size " << n;
            if (n != 0 && n % 16 == 0) {
                ASSERT_EQ(a % 16, 0u) << "seed " << seed << " size " << n;
            }
            Block b{p, n, static_cast<unsigned char>(rng()), form};
            fill(b);
            live.push_back(b);
        }
        const size_t frees = live.empty() ? 0 : rng() % (live.size() + 1);
        for (size_t i = 0; i < frees; ++i) {
            size_t k = rng() % live.size();
            ASSERT_TRUE(intact(live[k])) << "seed " << seed << " round " << round;
            release(live[k]);
            live[k] = live.back();
            live.pop_back();
        }
    }
    for (const Block& b : live) {
        ASSERT_TRUE(intact(b)) << "seed " << seed;
        release(b);
    }
    EXPECT_EQ(sorvelPool::liveObjects(), before);
}

TEST(EnginePool, FreedObjectIsReusedForItsSizeAndLargeOnesBypass) {
    if (!sorvelPool::active()) {
        void* p = ::operator new(8);
        ::operator delete(p);
        if (!sorvelPool::active()) GTEST_SKIP() << "plain allocation in this build";
    }
    void* a = ::operator new(40);
    EXPECT_TRUE(sorvelPool::owns(a));
    ::operator delete(a, 40);
    void* b = ::operator new(33);  // same class of 40 bytes
    EXPECT_EQ(a, b);
    ::operator delete(b);
    void* big = ::operator new(100000);
    EXPECT_FALSE(sorvelPool::owns(big));
    ::operator delete(big);
    void* zero = ::operator new(0);
    void* zero2 = ::operator new(0);
    EXPECT_NE(zero, zero2);
    ::operator delete(zero);
    ::operator delete(zero2);
}

TEST(EnginePool, TidyHandsOutFreedObjectsInRisingAddressOrder) {
    if (!sorvelPool::active()) GTEST_SKIP() << "plain allocation in this build";
    std::mt19937 rng(20261221u);
    // Several size classes, each freed in a random order; tidying twice in a
    // row, and with some stacks empty, must change nothing.
    // Short and long stacks take different sorts.
    for (size_t n : {60u, 20000u}) {
        for (size_t size : {8u, 24u, 48u, 64u, 256u}) {
            std::vector<void*> objects(n);
            for (void*& p : objects) p = ::operator new(size);
            std::shuffle(objects.begin(), objects.end(), rng);
            for (void* p : objects) ::operator delete(p, size);
            sorvelPool::tidy();
            sorvelPool::tidy();
            std::vector<void*> again(n);
            for (void*& p : again) {
                p = ::operator new(size);
                std::memset(p, 0x5a, size);
            }
            for (size_t i = 1; i < n; ++i)
                ASSERT_LT(reinterpret_cast<uintptr_t>(again[i - 1]),
                          reinterpret_cast<uintptr_t>(again[i]))
                    << "size " << size << " of " << n << " at " << i;
            for (void* p : again) ::operator delete(p, size);
        }
    }
}

TEST(EnginePool, ListNodesSurviveSplicesAndClears) {
    // Containers allocate and free through the same operators.
    std::list<std::list<int>> lists;
    for (int i = 0; i < 200; ++i) {
        lists.emplace_back();
        for (int j = 0; j <= i % 17; ++j) lists.back().push_back(i * 100 + j);
    }
    for (auto it = lists.begin(); it != lists.end(); ++it)
        if (std::next(it) != lists.end()) it->splice(it->end(), *std::next(it));
    long sum = 0, expected = 0;
    for (int i = 0; i < 200; ++i)
        for (int j = 0; j <= i % 17; ++j) expected += i * 100 + j;
    for (const auto& l : lists)
        for (int x : l) sum += x;
    EXPECT_EQ(sum, expected);
}

TEST(EnginePool, FreedListNodesAreReusedFirstAndTidiedWithTheRest) {
    if (!sorvelPool::active()) GTEST_SKIP() << "plain allocation in this build";
    // The larger count overflows the room the caches start with.
    for (size_t n : {1000u, 50000u}) {
        SCOPED_TRACE(n);
        const size_t before = sorvelPool::liveObjects();
        std::vector<const void*> made;
        {
            nodeList<int*> a;
            for (size_t i = 0; i < n; ++i) a.push_back(nullptr);
            EXPECT_EQ(sorvelPool::liveObjects(), before + n);
            for (int*& v : a) made.push_back(&v);
        }
        // Frees every node of l, in a random order.
        std::mt19937 rng(20261226u);
        auto eraseShuffled = [&rng](nodeList<int*>& l) {
            std::vector<nodeList<int*>::iterator> at;
            for (auto it = l.begin(); it != l.end(); ++it) at.push_back(it);
            std::shuffle(at.begin(), at.end(), rng);
            for (auto it : at) l.erase(it);
        };
        // The next nodes of that size are the ones just freed, the last first.
        {
            nodeList<int*> b;
            for (size_t i = 0; i < n; ++i) b.push_back(nullptr);
            size_t k = n;
            for (int*& v : b)
                ASSERT_EQ(static_cast<const void*>(&v), made[--k]) << "node " << n - 1 - k;
            eraseShuffled(b);
        }
        // Freed nodes count as freed, and tidying orders them with every other
        // free object: the next nodes come in rising address order.
        EXPECT_EQ(sorvelPool::liveObjects(), before);
        {
            nodeList<int*> b;
            for (size_t i = 0; i < n; ++i) b.push_back(nullptr);
            eraseShuffled(b);
        }
        sorvelPool::tidy();
        nodeList<int*> c;
        for (size_t i = 0; i < n; ++i) c.push_back(nullptr);
        const int* const* last = nullptr;
        for (int*& v : c) {
            ASSERT_TRUE(last == nullptr || last < &v);
            last = &v;
        }
    }
}

}  // namespace
