// Slabs of 64 KiB, one slot size each, every slot on whole cache lines. A new object takes the
// lowest free slot of the first slab with room, so a scene built again after a clear lands in
// the same ascending order as the first time.
#include "platform/slab_pool.h"

#include <algorithm>
#include <bit>
#include <cstdint>
#include <cstdlib>
#include <mutex>
#include <new>
#include <vector>

namespace engine {

namespace {

#if defined(__SANITIZE_ADDRESS__)
constexpr bool kPooled = false;  // the sanitizer sees every object's bounds
#else
constexpr bool kPooled = true;
#endif

constexpr size_t kLine = 64;
constexpr size_t kSlabBytes = 64 * 1024;
constexpr size_t kHeaderBytes = 256;
constexpr size_t kMaxSlots = (kSlabBytes - kHeaderBytes) / kLine;
constexpr size_t kWords = (kMaxSlots + 63) / 64;

struct SlabHeader {
  uint32_t slot;   // bytes per slot
  uint32_t slots;  // slots in this slab
  uint32_t free;
  uint64_t open[kWords];  // a set bit is a free slot
};
static_assert(sizeof(SlabHeader) <= kHeaderBytes);

class Pools {
 public:
  void* allocate(size_t slot) {
    std::lock_guard lock(mutex_);
    std::vector<SlabHeader*>& slabs = classes_[slot / kLine];
    for (SlabHeader* s : slabs)
      if (s->free) return take(*s);
    void* mem = std::aligned_alloc(kSlabBytes, kSlabBytes);
    if (!mem) throw std::bad_alloc();
    auto* s = static_cast<SlabHeader*>(mem);
    s->slot = static_cast<uint32_t>(slot);
    s->slots = static_cast<uint32_t>((kSlabBytes - kHeaderBytes) / slot);
    s->free = s->slots;
    for (size_t w = 0; w < kWords; ++w) {
      const size_t first = w * 64;
      const size_t n = first >= s->slots ? 0 : std::min<size_t>(64, s->slots - first);
      s->open[w] = n == 64 ? ~uint64_t{0} : (uint64_t{1} << n) - 1;
    }
    slabs.push_back(s);
    return take(*s);
  }

  void release(void* p) {
    std::lock_guard lock(mutex_);
    auto* s = reinterpret_cast<SlabHeader*>(reinterpret_cast<uintptr_t>(p) & ~(kSlabBytes - 1));
    const size_t offset = static_cast<size_t>(static_cast<char*>(p) - reinterpret_cast<char*>(s));
    const size_t index = (offset - kHeaderBytes) / s->slot;
    s->open[index / 64] |= uint64_t{1} << (index % 64);
    ++s->free;
  }

 private:
  static void* take(SlabHeader& s) {
    for (size_t w = 0;; ++w) {
      if (!s.open[w]) continue;
      const size_t bit = static_cast<size_t>(std::countr_zero(s.open[w]));
      s.open[w] &= s.open[w] - 1;
      --s.free;
      return reinterpret_cast<char*>(&s) + kHeaderBytes + (w * 64 + bit) * s.slot;
    }
  }

  std::mutex mutex_;
  std::vector<SlabHeader*> classes_[SlabPool::kLargest / kLine + 1];
};

// Never destroyed: objects may be deleted during the program's exit, after other statics.
Pools& pools() {
  static Pools* p = new Pools;
  return *p;
}

size_t SlotFor(size_t size) {
  return (size + kLine - 1) / kLine * kLine;
}

}  // namespace

bool SlabPool::enabled() {
  return kPooled;
}

void* SlabPool::allocate(size_t size) {
  if (!kPooled || size == 0 || size > kLargest) return ::operator new(size);
  return pools().allocate(SlotFor(size));
}

void SlabPool::deallocate(void* p, size_t size) noexcept {
  if (!p) return;
  if (!kPooled || size == 0 || size > kLargest) {
    ::operator delete(p, size);
    return;
  }
  pools().release(p);
}

}  // namespace engine
