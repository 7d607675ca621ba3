// Doubles and floats kept as texts in the store: written as the shortest text that reads back to
// the same value in the invariant culture; read in the invariant culture first and the current
// culture second, so neither a lost digit nor a culture change between runs loses money.
#pragma once

#include <string_view>

#include "platform/culture.h"

namespace engine {
class KeyValueStore;
class Log;
}  // namespace engine

namespace Morvik {

struct StoredNumber {
  // Only finite numbers are written: an infinity as the largest value of its sign; a NaN leaves
  // the key as it is.
  static void write(engine::KeyValueStore& store, std::string_view key, double value);
  static void write(engine::KeyValueStore& store, std::string_view key, float value);
  // True when the key exists and reads as a number; a stored text that is not a number leaves
  // `value` as it is and logs an error naming the key.
  static bool read(const engine::KeyValueStore& store, std::string_view key, double& value,
                   engine::Log& log);
  static bool read(const engine::KeyValueStore& store, std::string_view key, float& value,
                   engine::Log& log);
  static bool parse(std::string_view text, double& value);
};

}  // namespace Morvik
