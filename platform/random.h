// A seedable random source: integers in [min, max) and floats in [min, max].
#pragma once

#include <cstdint>
#include <random>

namespace engine {

class Random {
 public:
  explicit Random(uint64_t seed = 5489u) : gen_(seed) {}
  void seed(uint64_t s) { gen_.seed(s); }
  // An integer in [min, max); min when the range is empty.
  int Range(int min, int max) {
    if (max <= min) return min;
    return std::uniform_int_distribution<int>(min, max - 1)(gen_);
  }
  // A float in [min, max], both ends included.
  float Range(float min, float max) {
    if (!(max > min)) return min;
    uint32_t bits = static_cast<uint32_t>(gen_() >> 40);  // 24 bits
    float t = static_cast<float>(bits) / static_cast<float>((1u << 24) - 1);
    return min + (max - min) * t;
  }

 private:
  std::mt19937_64 gen_;
};

}  // namespace engine
