// Values read back from the store held to what a save writes: a value that is not a finite number,
// or lies outside its range, is logged with its key and replaced by a safe one, so that no stored
// value can block the game, make it free, or reach a conversion it does not fit.
#pragma once

#include <cstdint>
#include <string_view>

namespace engine {
class KeyValueStore;
class Log;
}  // namespace engine

namespace Morvik {

struct StoredValue {
  // The number under `key`, stored as a text, a float or an integer, from lo to hi. Not a finite
  // number: `value` stays as it is; outside the range: the nearest end. Each case is logged as an
  // error of `owner` naming the key. False when the key is missing or `value` stayed.
  static bool read(const engine::KeyValueStore& store, std::string_view key, double& value,
                   double lo, double hi, std::string_view owner, engine::Log& log);
  static bool read(const engine::KeyValueStore& store, std::string_view key, float& value, float lo,
                   float hi, std::string_view owner, engine::Log& log);
  // The same for a whole number; a stored float or text holding one is taken too.
  static bool read(const engine::KeyValueStore& store, std::string_view key, int32_t& value,
                   int32_t lo, int32_t hi, std::string_view owner, engine::Log& log);
};

}  // namespace Morvik
