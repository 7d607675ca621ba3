// Weak handles: references to scene objects and components that read as none once the target is
// gone.
#pragma once

#include <memory>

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

  bool alive() const { return life_->alive; }
  const std::shared_ptr<Life>& life() const { return life_; }
  void mark_dead() { life_->alive = false; }

 private:
  std::shared_ptr<Life> life_;
};

// A weak reference to a Trackable of type T; reads as null once the target is destroyed.
template <class T>
class Ref {
 public:
  Ref() = default;
  Ref(std::nullptr_t) {}
  Ref(T* target) { reset(target); }
  template <class U>
  Ref(const Ref<U>& other) : Ref(static_cast<T*>(other.get())) {}

  void reset(T* target = nullptr) {
    ptr_ = target;
    if (target)
      life_ = target->life();
    else
      life_.reset();
  }
  T* get() const { return (life_ && life_->alive) ? ptr_ : nullptr; }
  T* operator->() const { return get(); }
  T& operator*() const { return *get(); }
  explicit operator bool() const { return get() != nullptr; }
  bool operator==(const Ref& other) const { return get() == other.get(); }
  bool operator==(const T* other) const { return get() == other; }

 private:
  T* ptr_ = nullptr;
  std::shared_ptr<Life> life_;
};

}  // namespace engine
