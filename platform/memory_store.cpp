// The store's values held in memory.
#include "platform/memory_store.h"

#include "platform/bit_cast.h"

namespace engine {

namespace {

// Keeps entries in a sorted map and finds them through a hashed index whose keys are views of the
// map's own strings. The typed setters go through put, which returns a node only on a real change;
// the typed getters go through get, which finds nothing for a missing key or another type, so the
// caller's fallback is used. An insertion fills the map before the index and an erasure goes the
// other way, since the index must not view freed text.
bool same(int32_t a, int32_t b) {
  return a == b;
}
bool same(float a, float b) {
  return engine::bit_cast<uint32_t>(a) == engine::bit_cast<uint32_t>(b);
}
bool same(const std::string& a, std::string_view b) {
  return a == b;
}

void assign(int32_t& to, int32_t v) {
  to = v;
}
void assign(float& to, float v) {
  to = v;
}
void assign(std::string& to, std::string_view v) {
  to.assign(v);
}

template <typename T>
const T* get(const StoreEntries& entries, std::string_view key) {
  const StoreValue* v = entries.find(key);
  return v ? std::get_if<T>(v) : nullptr;
}

}  // namespace

template <typename T, typename Arg>
StoreEntries::Node* StoreEntries::put(std::string_view key, Arg v) {
  auto found = index_.find(key);
  if (found == index_.end()) {
    Node* node =
        &*map_.emplace(std::string(key), StoreEntry{StoreValue(std::in_place_type<T>, v)}).first;
    // The view is of the node's key, not of the caller's, which may be gone before the entry is.
    index_.emplace(std::string_view(node->first), node);
    return node;
  }
  Node* node = found->second;
  StoreValue& value = node->second.value;
  if (T* current = std::get_if<T>(&value)) {
    if (same(*current, v)) return nullptr;
    assign(*current, v);
  } else {
    // The key held another type: emplace destroys the old value and switches the alternative, so
    // this always counts as a change.
    value.template emplace<T>(v);
  }
  return node;
}

const StoreValue* StoreEntries::find(std::string_view key) const {
  auto it = index_.find(key);
  return it == index_.end() ? nullptr : &it->second->second.value;
}

StoreEntries::Node* StoreEntries::node(std::string_view key) {
  auto it = index_.find(key);
  return it == index_.end() ? nullptr : it->second;
}

std::optional<StoreType> StoreEntries::type_of(std::string_view key) const {
  const StoreValue* v = find(key);
  if (!v) return std::nullopt;
  return engine::type_of(*v);
}

int32_t StoreEntries::get_int(std::string_view key, int32_t fallback) const {
  const int32_t* v = get<int32_t>(*this, key);
  return v ? *v : fallback;
}

float StoreEntries::get_float(std::string_view key, float fallback) const {
  const float* v = get<float>(*this, key);
  return v ? *v : fallback;
}

std::string StoreEntries::get_text(std::string_view key, std::string_view fallback) const {
  const std::string* v = get<std::string>(*this, key);
  return v ? *v : std::string(fallback);
}

StoreEntries::Node* StoreEntries::set_int(std::string_view key, int32_t v) {
  return put<int32_t>(key, v);
}
StoreEntries::Node* StoreEntries::set_float(std::string_view key, float v) {
  return put<float>(key, v);
}
StoreEntries::Node* StoreEntries::set_text(std::string_view key, std::string_view v) {
  return put<std::string>(key, v);
}

bool StoreEntries::erase(std::string_view key) {
  auto it = map_.find(key);
  if (it == map_.end()) return false;
  index_.erase(std::string_view(it->first));
  map_.erase(it);
  return true;
}

// Walks the map and not the index, so the keys come out sorted.
std::vector<std::string> StoreEntries::keys() const {
  std::vector<std::string> out;
  out.reserve(map_.size());
  for (const auto& [key, entry] : map_) out.push_back(key);
  return out;
}

}  // namespace engine
