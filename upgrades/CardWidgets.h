// The card's widget writes with the widgets' own checks made in line: a frame that finds a label
// or slider already showing what it would be set to leaves it without the setter's call.
#pragma once

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string_view>

#include "platform/widgets.h"

namespace Morvik::card {

// The same `n` bytes, compared a word at a time without a call; the last word may overlap the one
// before.
inline bool SameBytes(const char* a, const char* b, size_t n) {
  auto word = [](const char* p) {
    uint64_t w;
    std::memcpy(&w, p, sizeof w);
    return w;
  };
  auto half = [](const char* p) {
    uint32_t w;
    std::memcpy(&w, p, sizeof w);
    return w;
  };
  if (n >= 8) {
    for (size_t i = 0; i + 8 < n; i += 8)
      if (word(a + i) != word(b + i)) return false;
    return word(a + n - 8) == word(b + n - 8);
  }
  if (n >= 4) return ((half(a) ^ half(b)) | (half(a + n - 4) ^ half(b + n - 4))) == 0;
  if (n == 0) return true;
  // One to three bytes: the first, the middle and the last cover them all.
  return ((a[0] ^ b[0]) | (a[n / 2] ^ b[n / 2]) | (a[n - 1] ^ b[n - 1])) == 0;
}

inline bool Same(std::string_view a, std::string_view b) {
  return a.size() == b.size() && SameBytes(a.data(), b.data(), a.size());
}

// What Text::set_text(s) leaves alone: the label holds `s` and its last text was not none.
inline bool Shows(const engine::Text& label, std::string_view s) {
  return !label.text_is_none && Same(label.text, s);
}

[[gnu::noinline]] inline void SetText(engine::Text& label, std::string_view s) {
  label.set_text(s);
}

inline void ShowText(engine::Text& label, std::string_view s) {
  if (!Shows(label, s)) SetText(label, s);
}

// Slider::set_value(v) with its rounding and clamping worked out first: the setter runs only when
// the value it would store differs from the one held (a not-a-number always differs). Returns
// whether it ran, and with it the slider's listeners.
inline bool SetValue(engine::Slider& slider, float v) {
  float stored = slider.wholeNumbers ? std::round(v) : v;
  if (stored < slider.minValue) stored = slider.minValue;
  if (stored > slider.maxValue) stored = slider.maxValue;
  if (stored == slider.value()) return false;
  slider.set_value(v);
  return true;
}

}  // namespace Morvik::card
