// Weak handles: references to scene objects and components that read as none once the target is
// gone.
#pragma once

#include <cstddef>
#include <memory>
#include <utility>

namespace engine {

// Shared liveness flag of an object or component; cleared when it is destroyed.
struct Life {
  bool alive = true;
};

// Base of everything a handle can point at.
class Trackable {
 public:
  Trackable() : life_(std::make_shared<Life>()) {}
  Trackable(const Trackable&) = delete;
  Trackable& operator=(const Trackable&) = delete;
  virtual ~Trackable() { life_->alive = false; }

  // Read from the object itself, which its owner has at hand; handles read the shared flag.
  bool alive() const { return alive_; }
  const std::shared_ptr<Life>& life() const { return life_; }
  void mark_dead() {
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
  Ref& operator=(const Ref&) = default;
  // A handle moved from reads none.
  Ref(Ref&& other) noexcept
      : ptr_(std::exchange(other.ptr_, nullptr)), life_(std::move(other.life_)) {}
  Ref& operator=(Ref&& other) noexcept {
    if (this != &other) {
      ptr_ = std::exchange(other.ptr_, nullptr);
      life_ = std::move(other.life_);
    }
    return *this;
  }

  void reset(T* target = nullptr) { point(target); }
  T* get() const { return ptr_ && life_->alive ? ptr_ : nullptr; }
  T* operator->() const { return get(); }
  T& operator*() const { return *get(); }
  explicit operator bool() const { return get() != nullptr; }
  bool operator==(const Ref& other) const { return get() == other.get(); }
  bool operator==(const T* other) const { return get() == other; }
  // Pointed at the same target as `other`, alive or not.
  bool same_target(const Ref& other) const { return ptr_ == other.ptr_ && life_ == other.life_; }

 private:
  void point(T* target) {
    ptr_ = target;
    if (target)
      life_ = target->life();
    else
      life_.reset();
  }

  T* ptr_ = nullptr;
  std::shared_ptr<Life> life_;
};

}  // namespace engine
