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
  ~ValueCurve() = default;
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
  // Counts every later change of this curve's keys in `*edits` as well: an owner of several curves
  // keeps one count for all of them. The count must outlive the curve.
  void count_edits_in(uint64_t* edits) { owner_edits_ = edits; }

 private:
  void note_edit() {
    if (owner_edits_) ++*owner_edits_;
  }
  uint64_t* owner_edits_ = nullptr;  // not copied with the keys
  std::vector<Key> keys_;
};

}  // namespace engine
