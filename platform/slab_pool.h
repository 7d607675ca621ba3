// Storage for scene objects, components and assets: objects of one size sit side by side, each on
// its own cache lines, in the order they were made. The frame walks components in that order, so
// what it reads comes in a steady stride the processor can fetch ahead.
#pragma once

#include <cstddef>

namespace engine {

class SlabPool {
 public:
  // Storage for one object of `size` bytes, aligned to a cache line. Sizes beyond the pool's
  // largest slot, and every size in a sanitizer build, come from the global allocator.
  static void* allocate(size_t size);
  static void deallocate(void* p, size_t size) noexcept;

  // Whether this build keeps objects in slabs at all.
  static bool enabled();

  // The largest object the pool keeps; larger ones are left to the global allocator.
  static constexpr size_t kLargest = 4096;
};

// Class-level allocation through the pool, for a base whose derived classes are made with new.
#define ENGINE_POOLED_ALLOCATION                               \
  static void* operator new(size_t size) {                     \
    return ::engine::SlabPool::allocate(size);                 \
  }                                                            \
  static void operator delete(void* p, size_t size) noexcept { \
    ::engine::SlabPool::deallocate(p, size);                   \
  }

}  // namespace engine
