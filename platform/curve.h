// A value curve: keys of (time, value), linear between keys and flat outside them.
#pragma once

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
  ValueCurve() = default;
  ValueCurve(const ValueCurve& other) : keys_(other.keys_) {}
  ValueCurve(ValueCurve&& other) noexcept : keys_(std::move(other.keys_)) {}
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
  // Moves on with every change of this curve's keys: a value worked out from the curve stays
  // good while its revision stays the same.
  uint64_t revision() const { return revision_; }

 private:
  void note_edit() { ++revision_; }
  uint64_t revision_ = 0;
  std::vector<Key> keys_;
};

}  // namespace engine
