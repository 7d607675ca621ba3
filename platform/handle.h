// Weak handles: references to scene objects and components that read as none once the target is
// gone.
#pragma once

#include <atomic>
#include <cstdint>
#include <memory>
#include <utility>

namespace engine {

// Shared liveness flag of an object or component; cleared when it is destroyed.
struct Life {
  bool alive = true;
};

// A process-wide count that only goes up: a reader that kept the value it saw knows nothing of the
// kind happened while the count stays the same. Handles belong to the main thread; only the count
// is shared.
template <class Kind>
class Tally {
 public:
  static uint64_t count() { return count_.load(std::memory_order_relaxed); }
  static void note() { count_.fetch_add(1, std::memory_order_relaxed); }

 private:
  static inline std::atomic<uint64_t> count_{0};
};

// Deaths of trackables: a handle that saw its target alive at the current count knows it still is
// without reading the shared flag, which keeps the common read to the handle itself.
using Deaths = Tally<struct DeathKind>;
// Handles pointed at something else: with the deaths, a reader knows its handles point where they
// did.
using Relinks = Tally<struct RelinkKind>;

// The two counts as a reader of handles last saw them: while neither moves, every handle points
// where it did and every target the reader saw alive still is, so what it read through them holds.
struct HandleCounts {
  uint64_t relinks = ~uint64_t{0}, deaths = ~uint64_t{0};
  bool moved() const { return relinks != Relinks::count() || deaths != Deaths::count(); }
  bool none_died() const { return deaths == Deaths::count(); }
  void note() {
    relinks = Relinks::count();
    deaths = Deaths::count();
  }
};

// Base of everything a handle can point at.
class Trackable {
 public:
  Trackable() : life_(std::make_shared<Life>()) {}
  Trackable(const Trackable&) = delete;
  Trackable& operator=(const Trackable&) = delete;
  virtual ~Trackable() {
    if (life_->alive) Deaths::note();
    life_->alive = false;
  }

  // Read from the object itself, which its owner has at hand; handles read the shared flag.
  bool alive() const { return alive_; }
  const std::shared_ptr<Life>& life() const { return life_; }
  void mark_dead() {
    if (life_->alive) Deaths::note();
    alive_ = false;
    life_->alive = false;
  }

 private:
  std::shared_ptr<Life> life_;
  bool alive_ = true;
};

// A weak reference to a Trackable of type T; reads as null once the target is destroyed.
template <class T>
class Ref {
 public:
  Ref() = default;
  Ref(std::nullptr_t) {}
  Ref(T* target) { point(target); }
  template <class U>
  Ref(const Ref<U>& other) : Ref(static_cast<T*>(other.get())) {}
  Ref(const Ref&) = default;
  Ref(Ref&& other) noexcept
      : ptr_(std::exchange(other.ptr_, nullptr)),
        seen_alive_(other.seen_alive_),
        life_(std::move(other.life_)) {
    Relinks::note();  // the source now reads none
  }
  Ref& operator=(const Ref& other) {
    ptr_ = other.ptr_;
    life_ = other.life_;
    seen_alive_ = other.seen_alive_;
    Relinks::note();
    return *this;
  }
  Ref& operator=(Ref&& other) noexcept {
    if (this == &other) return *this;
    ptr_ = std::exchange(other.ptr_, nullptr);
    life_ = std::move(other.life_);
    seen_alive_ = other.seen_alive_;
    Relinks::note();
    return *this;
  }

  void reset(T* target = nullptr) {
    point(target);
    Relinks::note();
  }
  // The common read is one compare with the death count; a null handle never saw a target alive,
  // so it takes the slow path.
  [[gnu::always_inline]] T* get() const {
    if (seen_alive_ == Deaths::count()) [[likely]]
      return ptr_;
    return get_slow();
  }
  // The target as last pointed at, alive or not: only for asking for its memory ahead.
  const T* peek() const { return ptr_; }
  T* operator->() const { return get(); }
  T& operator*() const { return *get(); }
  explicit operator bool() const { return get() != nullptr; }
  bool operator==(const Ref& other) const { return get() == other.get(); }
  bool operator==(const T* other) const { return get() == other; }

 private:
  [[gnu::noinline]] T* get_slow() const {
    if (!ptr_ || !life_->alive) return nullptr;
    seen_alive_ = Deaths::count();
    return ptr_;
  }
  void point(T* target) {
    ptr_ = target;
    seen_alive_ = ~uint64_t{0};
    if (target) {
      life_ = target->life();
      if (life_->alive) seen_alive_ = Deaths::count();
    } else {
      life_.reset();
    }
  }

  // The two fields the common read needs come first, side by side.
  T* ptr_ = nullptr;
  mutable uint64_t seen_alive_ = ~uint64_t{0};  // the death count at which the target was alive
  std::shared_ptr<Life> life_;
};

}  // namespace engine
