// A value curve: keys of (time, value), linear between keys and flat outside them.
#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <utility>
#include <vector>

namespace engine {

class ValueCurve {
 public:
  struct Key {
    float time;
    float value;
  };
  ValueCurve() { note_edit(); }
  ValueCurve(const ValueCurve& other) : keys_(other.keys_) { note_edit(); }
  ValueCurve(ValueCurve&& other) noexcept : keys_(std::move(other.keys_)) { note_edit(); }
  ValueCurve& operator=(const ValueCurve& other) {
    keys_ = other.keys_;
    note_edit();
    return *this;
  }
  ValueCurve& operator=(ValueCurve&& other) noexcept {
    keys_ = std::move(other.keys_);
    note_edit();
    return *this;
  }
  // Adds a key in time order; a key at a time already present replaces it. Returns its index.
  int AddKey(float time, float value);
  float Evaluate(float time) const;
  const std::vector<Key>& keys() const { return keys_; }
  size_t length() const { return keys_.size(); }
  bool empty() const { return keys_.empty(); }
  void clear() {
    keys_.clear();
    note_edit();
  }
  // Counts every curve made and every change to any curve's keys: a value worked out from curves
  // stays good while the count stays the same.
  static uint64_t edits() { return edits_.load(std::memory_order_relaxed); }

 private:
  static void note_edit() { edits_.fetch_add(1, std::memory_order_relaxed); }
  static inline std::atomic<uint64_t> edits_{0};
  std::vector<Key> keys_;
};

}  // namespace engine
