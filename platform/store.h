// The key-value store that holds the player's progress: 32-bit integers, floats and texts by key.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

enum class StoreType { Int, Float, Text };

// A map from a text key to one typed value. Reads are served from memory; only flush() writes to
// the device.
class KeyValueStore {
 public:
  virtual ~KeyValueStore() = default;

  virtual bool has(std::string_view key) const = 0;
  virtual std::optional<StoreType> type_of(std::string_view key) const = 0;

  // Each getter returns `fallback` when the key is missing or holds a value of another type.
  virtual int32_t get_int(std::string_view key, int32_t fallback = 0) const = 0;
  virtual float get_float(std::string_view key, float fallback = 0.f) const = 0;
  virtual std::string get_text(std::string_view key, std::string_view fallback = {}) const = 0;

  // A set replaces both the value and its type.
  virtual void set_int(std::string_view key, int32_t v) = 0;
  virtual void set_float(std::string_view key, float v) = 0;
  virtual void set_text(std::string_view key, std::string_view v) = 0;

  virtual void delete_key(std::string_view key) = 0;
  virtual void delete_all() = 0;
  // Stores that keep backups copy what they last wrote before the next flush writes, whatever
  // their usual pace (an import about to replace the whole game). Others do nothing.
  virtual void back_up_before_next_flush() {}

  // Writes everything to the device. On failure logs an error and returns false; the values in
  // memory stay as they are and the next flush tries again.
  virtual bool flush() = 0;

  // Every key, in byte order.
  virtual std::vector<std::string> keys() const = 0;

  // What the player must be told about where the progress goes (a save that cannot be written,
  // or one moved to a fresh file), or empty. The serial counts its changes.
  const std::string& warning() const { return warning_; }
  uint64_t warning_serial() const { return warning_serial_; }
  void set_warning(std::string text) {
    warning_ = std::move(text);
    ++warning_serial_;
  }

 private:
  std::string warning_;
  uint64_t warning_serial_ = 0;
};

// The layout of saved games this build writes, stored by every save under kFormatVersionKey. A
// store without the key, or with a smaller number, holds today's layout; a larger number means a
// newer build wrote it, and this one neither reads nor writes it.
inline constexpr std::string_view kFormatVersionKey = "Save_FormatVersion";
inline constexpr int32_t kFormatVersion = 1;

// The format version `store` says it holds when that is newer than this build's, else none.
std::optional<int32_t> newer_format(const KeyValueStore& store);

// Where the player's save lives: $XDG_DATA_HOME/menagerie/save.db, or
// ~/.local/share/menagerie/save.db when that variable is unset, empty or not an absolute path.
std::string default_store_path();

}  // namespace engine
