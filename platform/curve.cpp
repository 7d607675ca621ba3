// Value curves.
#include "platform/curve.h"

#include <algorithm>

namespace engine {

// Keeps keys sorted by time, without duplicates, so that adding and evaluating can both use binary
// search; between keys (0, 10) and (2, 20), time 1 gives 15.
int ValueCurve::AddKey(float time, float value) {
  auto it = std::lower_bound(keys_.begin(), keys_.end(), time,
                             [](const Key& k, float t) { return k.time < t; });
  note_edit();
  if (it != keys_.end() && it->time == time) {
    it->value = value;
    return static_cast<int>(it - keys_.begin());
  }
  it = keys_.insert(it, Key{time, value});
  return static_cast<int>(it - keys_.begin());
}

float ValueCurve::Evaluate(float time) const {
  if (keys_.empty()) return 0;
  if (time <= keys_.front().time) return keys_.front().value;
  if (time >= keys_.back().time) return keys_.back().value;
  auto hi = std::upper_bound(keys_.begin(), keys_.end(), time,
                             [](float t, const Key& k) { return t < k.time; });
  // The checks above leave a time strictly inside the range, so hi is neither the first key nor
  // the end.
  auto lo = hi - 1;
  if (time == lo->time) return lo->value;
  float u = (time - lo->time) / (hi->time - lo->time);
  return lo->value + (hi->value - lo->value) * u;
}

}  // namespace engine
