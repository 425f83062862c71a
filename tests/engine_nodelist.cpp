// The engine's linked list against std::list: the same random sequence of
// operations on both must leave the same elements in the same order, with the
// same sizes, and iterators that were kept must still name their elements.

#include <gtest/gtest.h>

#include <algorithm>
#include <iterator>
#include <list>
#include <random>
#include <utility>
#include <vector>

#include "nodeList.h"

namespace {

// An element with a key to sort by and a serial number that shows stability.
struct item {
    int key;
    int serial;
    bool operator==(const item& o) const { return key == o.key && serial == o.serial; }
};

bool byKey(const item& a, const item& b) { return a.key < b.key; }

// The elements read forwards or backwards, at most one more than the size
// says: a ring broken by a bad link shows as a wrong result, not a hang.
template <class It>
std::vector<item> walk(It first, It last, size_t size) {
    std::vector<item> out;
    for (; first != last && out.size() <= size; ++first) out.push_back(*first);
    return out;
}
template <class L>
std::vector<item> contents(const L& l) {
    return walk(l.begin(), l.end(), l.size());
}
template <class L>
std::vector<item> backwards(const L& l) {
    return walk(l.rbegin(), l.rend(), l.size());
}

// The position of the k-th element (k may be size: the end).
template <class L>
typename L::iterator at(L& l, size_t k) {
    return std::next(l.begin(), static_cast<std::ptrdiff_t>(k));
}

TEST(NodeList, RandomOperationsMatchStdList) {
    std::mt19937 rng(424242u);
    int serial = 0;
    for (int trial = 0; trial < 400; ++trial) {
        nodeList<item> a[2];
        std::list<item> m[2];
        for (int step = 0; step < 60; ++step) {
            const int w = static_cast<int>(rng() % 2);
            nodeList<item>& A = a[w];
            std::list<item>& M = m[w];
            nodeList<item>& B = a[1 - w];
            std::list<item>& N = m[1 - w];
            const item v{static_cast<int>(rng() % 5), serial++};
            auto pick = [&](size_t n) { return static_cast<size_t>(rng() % (n + 1)); };
            switch (rng() % 16) {
                case 0: A.push_back(v); M.push_back(v); break;
                case 1: A.push_front(v); M.push_front(v); break;
                case 2: {
                    const size_t k = pick(M.size());
                    auto ia = A.insert(at(A, k), v);
                    auto im = M.insert(at(M, k), v);
                    ASSERT_EQ(*ia, *im);
                    break;
                }
                case 3:
                    if (!M.empty()) {
                        const size_t k = pick(M.size() - 1);
                        auto ia = A.erase(at(A, k));
                        auto im = M.erase(at(M, k));
                        ASSERT_EQ(std::distance(A.begin(), ia), std::distance(M.begin(), im));
                    }
                    break;
                case 4: {
                    // A range of the other list before a position of this one.
                    size_t f = pick(N.size()), l = pick(N.size());
                    if (f > l) std::swap(f, l);
                    const size_t k = pick(M.size());
                    A.splice(at(A, k), B, at(B, f), at(B, l));
                    M.splice(at(M, k), N, at(N, f), at(N, l));
                    break;
                }
                case 5: {
                    // A range of this list to a position outside it.
                    size_t f = pick(M.size()), l = pick(M.size());
                    if (f > l) std::swap(f, l);
                    // Before the range, or at its end or after it.
                    const size_t r = pick(f + M.size() - l);
                    const size_t k = r < f ? r : l + (r - f);
                    A.splice(at(A, k), A, at(A, f), at(A, l));
                    M.splice(at(M, k), M, at(M, f), at(M, l));
                    break;
                }
                case 6:
                    if (!N.empty()) {
                        const size_t f = pick(N.size() - 1), k = pick(M.size());
                        A.splice(at(A, k), B, at(B, f));
                        M.splice(at(M, k), N, at(N, f));
                    }
                    break;
                case 7:
                    if (!M.empty()) {
                        // One element of this list, also next to itself.
                        const size_t f = pick(M.size() - 1), k = pick(M.size());
                        A.splice(at(A, k), A, at(A, f));
                        M.splice(at(M, k), M, at(M, f));
                    }
                    break;
                case 8: {
                    const size_t k = pick(M.size());
                    A.splice(at(A, k), B);
                    M.splice(at(M, k), N);
                    break;
                }
                case 9: A.reverse(); M.reverse(); break;
                case 10: A.sort(byKey); M.sort(byKey); break;
                case 11: A.swap(B); M.swap(N); break;
                case 12: {
                    // Copy, assignment over existing nodes, move.
                    nodeList<item> c(A);
                    c.push_back(v);
                    B = c;
                    N = M;
                    N.push_back(v);
                    nodeList<item> moved(std::move(c));
                    ASSERT_TRUE(c.empty());
                    ASSERT_EQ(contents(moved), contents(N));
                    break;
                }
                case 13:
                    if (!M.empty()) {
                        A.pop_back();
                        M.pop_back();
                    }
                    if (!M.empty()) {
                        A.pop_front();
                        M.pop_front();
                    }
                    break;
                case 15: {
                    // Rotation: the elements before k go to the end.
                    const size_t k = pick(M.size());
                    A.rotate(at(A, k));
                    M.splice(M.end(), M, M.begin(), at(M, k));
                    break;
                }
                case 14:
                    if (rng() % 4 == 0) {
                        A.clear();
                        M.clear();
                    } else if (!M.empty()) {
                        const item x = *at(M, pick(M.size() - 1));
                        A.remove(x);
                        M.remove(x);
                    }
                    break;
            }
            for (int j = 0; j < 2; ++j) {
                ASSERT_EQ(a[j].size(), m[j].size()) << "trial " << trial << " step " << step;
                ASSERT_EQ(a[j].empty(), m[j].empty());
                ASSERT_EQ(contents(a[j]), contents(m[j])) << "trial " << trial << " step " << step;
                ASSERT_EQ(backwards(a[j]), backwards(m[j])) << "trial " << trial << " step " << step;
            }
        }
    }
}

TEST(NodeList, SplicedNodesKeepTheirAddresses) {
    // Iterators and element addresses survive splicing, sorting, reversing
    // and swapping: foams keep iterators into cycles across such moves.
    nodeList<item> a{{3, 0}, {1, 1}, {2, 2}}, b{{0, 3}};
    const item* second = &*std::next(a.begin());
    auto kept = std::next(a.begin());
    b.splice(b.begin(), a, kept);
    a.sort(byKey);
    b.reverse();
    a.swap(b);
    EXPECT_EQ(&*kept, second);
    EXPECT_EQ(std::find_if(a.begin(), a.end(), [](const item& x) { return x.serial == 1; }), kept);
    EXPECT_EQ(a.size(), 2u);
    EXPECT_EQ(b.size(), 2u);
    EXPECT_EQ(a.back(), (item{1, 1}));
    EXPECT_EQ(b.front(), (item{2, 2}));
}

}  // namespace
