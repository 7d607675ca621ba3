// Doubles and floats kept as texts in the store.
#include "core/StoredNumber.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <limits>
#include <string>

#include "core/Money.h"
#include "platform/log.h"
#include "platform/number_chars.h"
#include "platform/store.h"

namespace Morvik {

// An infinity is stored as the largest finite value of its sign; a NaN is not stored at all, so the
// key keeps the last number it held.
void StoredNumber::write(engine::KeyValueStore& store, std::string_view key, double value) {
  if (std::isnan(value)) return;
  store.set_text(key, engine::shortest_text(Money::Finite(value, 0)));
}

void StoredNumber::write(engine::KeyValueStore& store, std::string_view key, float value) {
  if (std::isnan(value)) return;
  constexpr float kMax = std::numeric_limits<float>::max();
  store.set_text(key, engine::shortest_text(std::clamp(value, -kMax, kMax)));
}

bool StoredNumber::parse(std::string_view text, double& value) {
  // Invariant first, strictly: digits, one '.', an exponent, no group separators, so a
  // culture's own text ("1234,5") is never misread as a grouped number.
  std::string_view t = text;
  while (!t.empty() && (t.front() == ' ' || t.front() == '\t')) t.remove_prefix(1);
  while (!t.empty() && (t.back() == ' ' || t.back() == '\t')) t.remove_suffix(1);
  std::string_view body = t;
  if (!body.empty() && body.front() == '+') body.remove_prefix(1);
  double v = 0;
  auto r = engine::num::from_chars(body.data(), body.data() + body.size(), v);
  if (!body.empty() && r.ec == std::errc() && r.ptr == body.data() + body.size()) {
    value = v;
    return true;
  }
  if (engine::Culture::current().parse(text, v)) {
    value = v;
    return true;
  }
  return false;
}

bool StoredNumber::read(const engine::KeyValueStore& store, std::string_view key, double& value,
                        engine::Log& log) {
  auto type = store.type_of(key);
  if (!type) return false;
  if (*type == engine::StoreType::Int) {
    value = store.get_int(key);
    return true;
  }
  if (*type == engine::StoreType::Float) {
    value = store.get_float(key);
    return true;
  }
  std::string text = store.get_text(key);
  if (parse(text, value)) return true;
  log.error("GameManager:  -The stored value of '" + std::string(key) + "' is not a number (\"" +
            text + "\"); the value in memory is kept");
  return false;
}

bool StoredNumber::read(const engine::KeyValueStore& store, std::string_view key, float& value,
                        engine::Log& log) {
  double d = value;
  if (!read(store, key, d, log)) return false;
  value = static_cast<float>(d);
  return true;
}

}  // namespace Morvik
