// A value curve: keys of (time, value), linear between keys and flat outside them.
#pragma once

#include <cstddef>
#include <vector>

namespace engine {

class ValueCurve {
 public:
  struct Key {
    float time;
    float value;
  };
  // Adds a key in time order; a key at a time already present replaces it. Returns its index.
  int AddKey(float time, float value);
  float Evaluate(float time) const;
  const std::vector<Key>& keys() const { return keys_; }
  size_t length() const { return keys_.size(); }
  bool empty() const { return keys_.empty(); }
  void clear() { keys_.clear(); }

 private:
  std::vector<Key> keys_;
};

}  // namespace engine
