// The card's widget writes with the widgets' own checks made in line: a frame that finds a label
// or slider already showing what it would be set to leaves it without the setter's call.
#pragma once

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "platform/same_bytes.h"
#include "platform/widgets.h"

namespace Morvik::card {

// What Text::set_text(s) leaves alone: the label holds `s` and its last text was not none.
inline bool Shows(const engine::Text& label, std::string_view s) {
  return !label.text_is_none && engine::SameText(label.text, s);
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
