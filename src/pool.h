#ifndef SORVEL_POOL_H
#define SORVEL_POOL_H

#include <cstddef>

// The small-object allocator behind the global operator new (pool.cpp).
// In sanitizer builds it is absent and every query answers as if no object
// came from it.
namespace sorvelPool {

// Whether the allocator has its address range (after the first small request).
bool active();
// Whether p lies in a page of the allocator.
bool owns(const void* p);
// Small objects handed out and not yet freed.
size_t liveObjects();

}  // namespace sorvelPool

#endif
