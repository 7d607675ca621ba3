// Stored values read back within their ranges.
#include "core/StoredValue.h"

#include <cmath>
#include <string>

#include "core/StoredNumber.h"
#include "platform/culture.h"
#include "platform/log.h"
#include "platform/store.h"

namespace Morvik {

namespace {

// The stored number as a double, whatever its type; false (logged) when it is not a number.
bool ReadNumber(const engine::KeyValueStore& store, std::string_view key, double& out,
                std::string_view owner, engine::Log& log) {
  // Writes to `out` even when it then returns false, as the finite check comes last. A caller must
  // therefore read into a number of its own.
  auto type = store.type_of(key);
  if (!type) return false;
  std::string text;
  switch (*type) {
    case engine::StoreType::Int:
      out = store.get_int(key);
      return true;
    case engine::StoreType::Float:
      out = store.get_float(key);
      // This text serves only the error message below. An integer returned above without one,
      // since it is finite.
      text = engine::shortest_text(static_cast<double>(out));
      break;
    case engine::StoreType::Text:
      text = store.get_text(key);
      // A text that is not a number becomes a NaN, so it meets the same finite check and the same
      // message as a stored infinity.
      if (!StoredNumber::parse(text, out)) out = std::nan("");
      break;
  }
  if (std::isfinite(out)) return true;
  log.error(std::string(owner) + ":  -The stored value of '" + std::string(key) + "' (\"" + text +
            "\") is not a finite number; the value in memory is kept");
  return false;
}

// `v` within lo to hi, logged when it was not.
double Clamped(double v, double lo, double hi, std::string_view key, std::string_view owner,
               engine::Log& log) {
  // With 0 to 10, 12 gives 10 and -1 gives 0. A NaN would fail both comparisons and come through,
  // so callers pass numbers ReadNumber found finite.
  const double c = v < lo ? lo : (v > hi ? hi : v);
  if (c != v)
    log.error(std::string(owner) + ":  -The stored value of '" + std::string(key) + "' (" +
              engine::shortest_text(v) + ") is outside " + engine::shortest_text(lo) + " to " +
              engine::shortest_text(hi) + "; " + engine::shortest_text(c) + " is used");
  return c;
}

}  // namespace

bool StoredValue::read(const engine::KeyValueStore& store, std::string_view key, double& value,
                       double lo, double hi, std::string_view owner, engine::Log& log) {
  // Read into a local, so `value` keeps its number when ReadNumber fails.
  double v = 0;
  if (!ReadNumber(store, key, v, owner, log)) return false;
  value = Clamped(v, lo, hi, key, owner, log);
  return true;
}

bool StoredValue::read(const engine::KeyValueStore& store, std::string_view key, float& value,
                       float lo, float hi, std::string_view owner, engine::Log& log) {
  double v = value;
  if (!read(store, key, v, lo, hi, owner, log)) return false;
  value = static_cast<float>(v);  // within lo to hi, so within the float's range
  return true;
}

bool StoredValue::read(const engine::KeyValueStore& store, std::string_view key, int32_t& value,
                       int32_t lo, int32_t hi, std::string_view owner, engine::Log& log) {
  double v = 0;
  if (!ReadNumber(store, key, v, owner, log)) return false;
  // Checked before the range: 2.5 is refused, while 3.0 passes. The clamp to int32 bounds then
  // makes the cast fit, so 3000000000 with the largest `hi` becomes 2147483647.
  if (v != std::trunc(v)) {
    log.error(std::string(owner) + ":  -The stored value of '" + std::string(key) + "' (" +
              engine::shortest_text(v) + ") is not a whole number; the value in memory is kept");
    return false;
  }
  value = static_cast<int32_t>(Clamped(v, lo, hi, key, owner, log));
  return true;
}

}  // namespace Morvik
