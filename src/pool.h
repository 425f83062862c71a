#ifndef SORVEL_POOL_H
#define SORVEL_POOL_H

// The process-wide small-object allocator (pool.cpp). Outside sanitizer
// builds it replaces the global operator new and delete and serves GMP's
// number cells; in sanitizer builds AddressSanitizer has to see every object,
// so plain allocation stays, the caches below are absent and every query
// answers as if no object came from the allocator.
//
// Foams, facets, seams, list nodes and GMP number cells are small and made
// and freed by the million, in bursts: a foam copy allocates one node per
// cycle element, the copy is freed a moment later. A stack of free objects per
// size class serves such bursts with a few instructions per object and keeps
// freshly made objects close together. The stacks are arrays of addresses
// apart from the objects: taking an object does not read it, so a burst of
// requests does not wait for one freed object after the other to come from
// memory. Should a stack fail to grow, the object goes on a list threaded
// through the free objects themselves, used once the stack is empty.
//
// In front of the stacks sit the node caches below. The program is
// single-threaded; so is this.

#include <cstddef>

#if !defined(__SANITIZE_ADDRESS__) && !defined(SORVEL_PLAIN_NEW)
#define SORVEL_NODE_CACHE 1
#endif

namespace sorvelPool {
// Freed list nodes, kept per size (in steps of 8 bytes) for the next node of
// that size: a node is taken and given back in a few inline instructions,
// where operator new and delete look up its size class. Other objects of up
// to 64 bytes that are freed with their size (sized delete, GMP's cells) wait
// in the same caches, and a request of up to 64 bytes takes from the cache of
// its size rounded up to 8 first. A cache is an array of addresses, the one
// freed last (still close at hand) on top: taking an object does not read it,
// so a burst of requests never waits on one cold object for the address of
// the next (a list threaded through the free objects did, up to a fifth of
// the run time on the largest inputs). The array grows as needed.
// tidy() and liveObjects() hand every cached object back to the allocator
// first, so tidying orders them with the rest.
// The first slot of every cache before its array is made: the null that
// tells an empty cache, and no room.
extern void* noRoom[1];
struct nodeCache {
    void** top = noRoom + 1;    // above the last object given back
    void** base = noRoom;       // the array, whose first slot holds null
    void** limit = noRoom + 1;  // its end
};
constexpr size_t nodeCacheSizes = 9;  // cache k holds objects of 8k bytes, k from 1 to 8
constexpr size_t largestCached = 8 * (nodeCacheSizes - 1);
// Whether an object of n bytes has a cache: a multiple of 8 up to largestCached.
constexpr bool cachedSize(size_t n) { return n != 0 && n <= largestCached && n % 8 == 0; }
#ifdef SORVEL_NODE_CACHE
extern nodeCache nodeCaches[nodeCacheSizes];
// Puts p on the full cache k after growing it, or gives p to the allocator
// when the cache cannot grow.
void giveCachedGrowing(void* p, size_t k) noexcept;
// The object freed last into cache k (of 8k bytes), or null.
inline void* takeCached(size_t k) {
    nodeCache& c = nodeCaches[k];
    // The null in the first slot ends an empty cache.
    void* p = c.top[-1];
    if (p != nullptr) --c.top;
    return p;
}
// Puts the freed object p on cache k.
inline void giveCached(void* p, size_t k) noexcept {
    nodeCache& c = nodeCaches[k];
    if (__builtin_expect(c.top == c.limit, 0)) {
        giveCachedGrowing(p, k);
        return;
    }
    *c.top++ = p;
}
#endif

// Whether the allocator has its address range (after the first small request).
bool active();
// Whether p lies in a page of the allocator.
bool owns(const void* p);
// Small objects handed out and not yet freed.
size_t liveObjects();
// Orders the free objects of each size class by address, so that a burst of
// requests gets neighbouring objects.
void tidy();

}  // namespace sorvelPool

#endif
