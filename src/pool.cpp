// The small-object allocator of pool.h: the pool of pages and free stacks,
// the node caches' slow path, the routing of GMP's allocation, the global
// operator new and delete, and in sanitizer builds the answers of the
// queries without it.
//
// Layout: one large reserved address range is cut into pages; each page
// serves one size class (multiples of 8 bytes up to kMaxSmall), its class is
// noted in a table indexed by page number. Requests above kMaxSmall, and
// everything once the range is used up or could not be reserved, go to
// malloc; a pointer outside the range is given back to free. Pages are never
// returned to the system: freed objects wait on their class's list for the
// next request of that size.

#include <gmp.h>
#include <sys/mman.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <new>
#include <vector>

#include "pool.h"

#if !defined(__SANITIZE_ADDRESS__) && !defined(SORVEL_PLAIN_NEW)

namespace sorvelPool {
void* noRoom[1] = {nullptr};
nodeCache nodeCaches[nodeCacheSizes];
}  // namespace sorvelPool

namespace {

constexpr size_t kGrain = 8;
constexpr size_t kMaxSmall = 256;
constexpr size_t kClasses = kMaxSmall / kGrain + 1;  // class k: k * kGrain bytes
constexpr size_t kPageBits = 16;                     // 64 KiB pages
constexpr size_t kPageSize = size_t(1) << kPageBits;
constexpr size_t kMaxReserve = size_t(1) << 36;  // 64 GiB of address space at most
constexpr size_t kMinReserve = size_t(1) << 28;  // 256 MiB at least
constexpr size_t kPages = kMaxReserve >> kPageBits;
constexpr size_t kCommitStep = size_t(1) << 24;  // made usable 16 MiB at a time
constexpr size_t kHugePage = size_t(1) << 21;    // 2 MiB

struct FreeNode {
    FreeNode* next;
};

struct FreeStack {
    void** items = nullptr;
    size_t size = 0;
    size_t capacity = 0;
};

struct Pool {
    char* base = nullptr;       // the reserved range, null when none
    size_t reserved = 0;        // its length
    char* committed = nullptr;  // end of the usable part
    char* nextPage = nullptr;   // first page not yet handed to a class
    bool tried = false;
    FreeStack freeStack[kClasses] = {};
    FreeNode* freeList[kClasses] = {};  // overflow when a stack cannot grow
    char* bump[kClasses] = {};     // next fresh object in the class's current page
    char* bumpEnd[kClasses] = {};  // end of that page's whole objects
    uint8_t pageClass[kPages] = {};  // 0: not a small-object page
    size_t live = 0;                 // objects handed out and not freed
};

// Constant-initialised, so it exists before any static constructor allocates.
Pool pool;

inline size_t classOf(size_t n) { return n == 0 ? 1 : (n + kGrain - 1) / kGrain; }

// Reserves the largest range the system grants, halving from the most.
bool reserveRange() {
    pool.tried = true;
    void* p = MAP_FAILED;
    size_t n = kMaxReserve;
    for (; n >= kMinReserve; n /= 2) {
        p = mmap(nullptr, n, PROT_NONE, MAP_PRIVATE | MAP_ANONYMOUS | MAP_NORESERVE, -1, 0);
        if (p != MAP_FAILED) break;
    }
    if (p == MAP_FAILED) return false;
    // Pages are aligned to their size, so a page number is an address shift;
    // the range starts on a huge-page boundary and asks for huge pages: the
    // objects of a foam spread over many pages, and walks over them would
    // otherwise miss the address translation cache at nearly every step.
    char* start = static_cast<char*>(p);
    uintptr_t a = reinterpret_cast<uintptr_t>(start);
    uintptr_t aligned = (a + kHugePage - 1) & ~(uintptr_t(kHugePage) - 1);
    pool.base = reinterpret_cast<char*>(aligned);
    pool.reserved = n - (aligned - a);
#ifdef MADV_HUGEPAGE
    madvise(pool.base, pool.reserved, MADV_HUGEPAGE);
#endif
    pool.committed = pool.base;
    pool.nextPage = pool.base;
    return true;
}

// A fresh page for class k; false when the range cannot give one.
bool newPage(size_t k) {
    if (pool.base == nullptr && (pool.tried || !reserveRange())) return false;
    // The last page of the range may be cut by the alignment: never used.
    if (pool.nextPage + kPageSize > pool.base + pool.reserved - kPageSize) return false;
    if (pool.nextPage + kPageSize > pool.committed) {
        if (mprotect(pool.committed, kCommitStep, PROT_READ | PROT_WRITE) != 0) return false;
        pool.committed += kCommitStep;
    }
    char* page = pool.nextPage;
    pool.nextPage += kPageSize;
    pool.pageClass[static_cast<size_t>(page - pool.base) >> kPageBits] = static_cast<uint8_t>(k);
    const size_t size = k * kGrain;
    pool.bump[k] = page;
    pool.bumpEnd[k] = page + (kPageSize / size) * size;
    return true;
}

// Everything but a hit on a free list: a fresh object of the class's page, a
// new page, or malloc.
__attribute__((noinline)) void* allocateSlow(size_t n) {
    for (;;) {
        if (n <= kMaxSmall) {
            const size_t k = classOf(n);
            FreeStack& s = pool.freeStack[k];
            if (s.size != 0) {
                ++pool.live;
                return s.items[--s.size];
            }
            if (FreeNode* f = pool.freeList[k]) {
                pool.freeList[k] = f->next;
                ++pool.live;
                return f;
            }
            if (pool.bump[k] != pool.bumpEnd[k] || newPage(k)) {
                void* p = pool.bump[k];
                pool.bump[k] += k * kGrain;
                ++pool.live;
                return p;
            }
        }
        if (void* p = std::malloc(n == 0 ? 1 : n)) return p;
        std::new_handler h = std::get_new_handler();
        if (h == nullptr) throw std::bad_alloc();
        h();
    }
}

// A request of up to largestCached bytes takes from the cache of its size
// rounded up to 8 first.
inline void* allocateOrThrow(size_t n) {
    if (n - 1 < sorvelPool::largestCached)
        if (void* p = sorvelPool::takeCached((n + 7) / 8)) return p;
    if (n <= kMaxSmall) {
        FreeStack& s = pool.freeStack[classOf(n)];
        if (s.size != 0) {
            ++pool.live;
            return s.items[--s.size];
        }
    }
    return allocateSlow(n);
}

// A freed object of class k when its stack is full: the stack grows, or the
// object goes on the overflow list.
__attribute__((noinline)) void releaseSlow(void* p, size_t k) {
    FreeStack& s = pool.freeStack[k];
    const size_t grown = s.capacity == 0 ? 1024 : 2 * s.capacity;
    if (void* items = std::realloc(s.items, grown * sizeof(void*))) {
        s.items = static_cast<void**>(items);
        s.capacity = grown;
        s.items[s.size++] = p;
        return;
    }
    FreeNode* f = static_cast<FreeNode*>(p);
    f->next = pool.freeList[k];
    pool.freeList[k] = f;
}

__attribute__((always_inline)) inline void release(void* p) {
    char* c = static_cast<char*>(p);
    if (c >= pool.base && c < pool.nextPage) {
        const size_t k = pool.pageClass[static_cast<size_t>(c - pool.base) >> kPageBits];
        --pool.live;
        FreeStack& s = pool.freeStack[k];
        if (s.size != s.capacity) {
            s.items[s.size++] = p;
            return;
        }
        releaseSlow(p, k);
        return;
    }
    std::free(p);
}

// An object freed with its size: one of a cached size waits in its cache.
inline void releaseSized(void* p, size_t n) {
    if (p != nullptr && sorvelPool::cachedSize(n))
        sorvelPool::giveCached(p, n / 8);
    else
        release(p);
}

// GMP's number cells come from the same allocator: a coefficient is made
// with every foam copy. GMP cannot pass an exception on, so running out of
// memory there ends the program as GMP's own allocator would. A cell that
// did not come from the allocator (made before this was set up, or by PARI,
// which puts its own functions in place while it runs) goes back to malloc.
void* gmpAllocate(size_t n) {
    try {
        return allocateOrThrow(n);
    } catch (...) {
        std::abort();
    }
}

void* gmpReallocate(void* p, size_t oldSize, size_t n) {
    char* c = static_cast<char*>(p);
    if (!(c >= pool.base && c < pool.nextPage)) {
        void* q = std::realloc(p, n);
        if (q == nullptr) std::abort();
        return q;
    }
    void* q = gmpAllocate(n);
    std::memcpy(q, p, oldSize < n ? oldSize : n);
    release(p);
    return q;
}

void gmpFree(void* p, size_t n) { releaseSized(p, n); }

struct GmpRoute {
    GmpRoute() { mp_set_memory_functions(gmpAllocate, gmpReallocate, gmpFree); }
};
GmpRoute gmpRoute;

}  // namespace

namespace sorvelPool {

namespace {
// Every cached object back to its class's stack.
void flushNodeCaches() {
    for (size_t k = 0; k < nodeCacheSizes; ++k)
        while (void* p = takeCached(k)) release(p);
}
}  // namespace

__attribute__((noinline)) void giveCachedGrowing(void* p, size_t k) noexcept {
    nodeCache& c = nodeCaches[k];
    const size_t count = static_cast<size_t>(c.top - c.base) - 1;
    const size_t grown = count == 0 ? 1024 : 2 * count;
    void* items = c.base == noRoom ? std::malloc((grown + 1) * sizeof(void*))
                                   : std::realloc(c.base, (grown + 1) * sizeof(void*));
    if (items == nullptr) {
        release(p);
        return;
    }
    c.base = static_cast<void**>(items);
    c.base[0] = nullptr;
    c.top = c.base + 1 + count;
    c.limit = c.base + 1 + grown;
    *c.top++ = p;
}

bool active() { return pool.base != nullptr; }

bool owns(const void* p) {
    const char* c = static_cast<const char*>(p);
    return pool.base != nullptr && c >= pool.base && c < pool.nextPage;
}

size_t liveObjects() {
    flushNodeCaches();
    return pool.live;
}

void tidy() {
    flushNodeCaches();
    // Each stack is put in falling address order, so that requests take
    // objects in rising order. A long stack is ordered in place, without
    // room of its length: its objects are grouped by page (a cycle-leader
    // permutation over page buckets, highest page first), then each page's
    // objects are written back from a bitmap of its slots, highest first. A
    // short stack is sorted by comparison: below a few hundred objects that
    // takes fewer steps, and above it the comparisons of a sort, taken in
    // no predictable direction, cost more than the bucket passes.
    const size_t pages = static_cast<size_t>(pool.nextPage - pool.base) >> kPageBits;
    static std::vector<size_t> head, tail;
    // The tables first: their requests may themselves take free objects.
    if (head.size() < pages) {
        head.resize(pages);
        tail.resize(pages);
    }
    auto pageOf = [](const void* p) {
        return static_cast<size_t>(static_cast<const char*>(p) - pool.base) >> kPageBits;
    };
    for (size_t k = 1; k < kClasses; ++k) {
        FreeStack& st = pool.freeStack[k];
        void** items = st.items;
        const size_t n = st.size;
        if (n < 2) continue;
        if (n < 256) {
            std::sort(items, items + n, [](void* a, void* b) { return a > b; });
            continue;
        }
        // 1. Objects per page, then the bucket ends, highest page first.
        std::fill(tail.begin(), tail.begin() + static_cast<std::ptrdiff_t>(pages), 0);
        for (size_t i = 0; i < n; ++i) ++tail[pageOf(items[i])];
        size_t pos = 0;
        for (size_t q = pages; q-- > 0;) {
            head[q] = pos;
            pos += tail[q];
            tail[q] = pos;
        }
        // 2. Every object into its page's bucket.
        for (size_t q = pages; q-- > 0;)
            while (head[q] < tail[q]) {
                void* v = items[head[q]];
                size_t d = pageOf(v);
                while (d != q) {
                    std::swap(v, items[head[d]++]);
                    d = pageOf(v);
                }
                items[head[q]++] = v;
            }
        // 3. Within each page, the slots from the highest down.
        const size_t size = k * kGrain;
        size_t start = 0;
        for (size_t q = pages; q-- > 0;) {
            const size_t stop = tail[q];
            if (stop - start >= 2) {
                uint64_t bits[kPageSize / kGrain / 64] = {};
                char* page = pool.base + (q << kPageBits);
                for (size_t i = start; i < stop; ++i) {
                    const size_t slot = static_cast<size_t>(static_cast<char*>(items[i]) - page) / size;
                    bits[slot >> 6] |= uint64_t(1) << (slot & 63);
                }
                size_t w = start;
                for (size_t b = kPageSize / kGrain / 64; b-- > 0;)
                    for (uint64_t x = bits[b]; x != 0;) {
                        const int hi = 63 - __builtin_clzll(x);
                        x &= ~(uint64_t(1) << hi);
                        items[w++] = page + ((b << 6) + static_cast<size_t>(hi)) * size;
                    }
            }
            start = stop;
        }
    }
}

}  // namespace sorvelPool

void* operator new(size_t n) { return allocateOrThrow(n); }
void* operator new[](size_t n) { return allocateOrThrow(n); }
void* operator new(size_t n, const std::nothrow_t&) noexcept {
    try {
        return allocateOrThrow(n);
    } catch (...) {
        return nullptr;
    }
}
void* operator new[](size_t n, const std::nothrow_t&) noexcept {
    try {
        return allocateOrThrow(n);
    } catch (...) {
        return nullptr;
    }
}
void operator delete(void* p) noexcept { release(p); }
void operator delete[](void* p) noexcept { release(p); }
void operator delete(void* p, size_t n) noexcept { releaseSized(p, n); }
void operator delete[](void* p, size_t) noexcept { release(p); }
void operator delete(void* p, const std::nothrow_t&) noexcept { release(p); }
void operator delete[](void* p, const std::nothrow_t&) noexcept { release(p); }

#else


namespace sorvelPool {

bool active() { return false; }
bool owns(const void*) { return false; }
size_t liveObjects() { return 0; }
void tidy() {}

}  // namespace sorvelPool

#endif
