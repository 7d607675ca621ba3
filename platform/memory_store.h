// The store's values held in memory, and the store that keeps nothing else (tests, --store
// :memory:).
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <variant>
#include <vector>

#include "platform/store.h"

namespace engine {

// One stored value; the index of the alternative is its StoreType.
using StoreValue = std::variant<int32_t, float, std::string>;

inline StoreType type_of(const StoreValue& v) {
  return static_cast<StoreType>(v.index());
}

struct StoreEntry {
  StoreValue value;
  bool dirty = false;  // changed since it was last written out (stores that write changes use it)
};

// The sorted map behind both stores, with a hashed index for look-ups (saves touch every key and
// many keys share long prefixes). Look-ups by string_view do not allocate.
class StoreEntries {
 public:
  using Map = std::map<std::string, StoreEntry, std::less<>>;
  using Node = Map::value_type;  // stays at one address until its key is erased

  const StoreValue* find(std::string_view key) const;
  StoreEntries() = default;
  StoreEntries(const StoreEntries&) = delete;  // the index holds views of this map's keys
  StoreEntries& operator=(const StoreEntries&) = delete;
  StoreEntries(StoreEntries&&) = default;  // a moved map keeps its nodes where they are
  StoreEntries& operator=(StoreEntries&&) = default;

  bool has(std::string_view key) const { return index_.count(key) != 0; }
  std::optional<StoreType> type_of(std::string_view key) const;

  int32_t get_int(std::string_view key, int32_t fallback) const;
  float get_float(std::string_view key, float fallback) const;
  std::string get_text(std::string_view key, std::string_view fallback) const;

  // Each set returns the key's node, or null when the key already held exactly this value
  // (floats compared by their bits) and type, so callers can tell a real change.
  Node* set_int(std::string_view key, int32_t v);
  Node* set_float(std::string_view key, float v);
  Node* set_text(std::string_view key, std::string_view v);

  Node* node(std::string_view key);
  // False when the key was missing.
  bool erase(std::string_view key);
  void clear() {
    index_.clear();
    map_.clear();
  }

  std::vector<std::string> keys() const;
  const Map& map() const { return map_; }
  size_t size() const { return map_.size(); }

 private:
  template <typename T, typename Arg>
  Node* put(std::string_view key, Arg v);

  Map map_;
  std::unordered_map<std::string_view, Node*> index_;  // views of the keys held by map_
};

// A store that lives only as long as the process; flush() always succeeds.
class MemoryStore final : public KeyValueStore {
 public:
  bool has(std::string_view key) const override { return entries_.has(key); }
  std::optional<StoreType> type_of(std::string_view key) const override {
    return entries_.type_of(key);
  }
  int32_t get_int(std::string_view key, int32_t fallback = 0) const override {
    return entries_.get_int(key, fallback);
  }
  float get_float(std::string_view key, float fallback = 0.f) const override {
    return entries_.get_float(key, fallback);
  }
  std::string get_text(std::string_view key, std::string_view fallback = {}) const override {
    return entries_.get_text(key, fallback);
  }
  void set_int(std::string_view key, int32_t v) override { entries_.set_int(key, v); }
  void set_float(std::string_view key, float v) override { entries_.set_float(key, v); }
  void set_text(std::string_view key, std::string_view v) override { entries_.set_text(key, v); }
  void delete_key(std::string_view key) override { entries_.erase(key); }
  void delete_all() override { entries_.clear(); }
  bool flush() override { return true; }
  std::vector<std::string> keys() const override { return entries_.keys(); }

 private:
  StoreEntries entries_;
};

}  // namespace engine
