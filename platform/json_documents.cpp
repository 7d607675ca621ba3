// Parsed JSON files kept by path.
#include "platform/json_documents.h"

#include <fstream>
#include <utility>
#include <vector>

namespace engine {

namespace {
// Whether any value of `doc` lies more than `limit` lists or objects deep; walked with a stack of
// its own, so no document can exhaust the call stack here (or in the loaders, which recurse).
bool nested_deeper_than(const Json& doc, size_t limit) {
  std::vector<std::pair<const Json*, size_t>> todo{{&doc, 0}};
  while (!todo.empty()) {
    auto [j, depth] = todo.back();
    todo.pop_back();
    if (!j->is_structured()) continue;
    if (depth >= limit) return true;
    for (const Json& child : *j)
      if (child.is_structured()) todo.emplace_back(&child, depth + 1);
  }
  return false;
}
}  // namespace

JsonDocuments& JsonDocuments::shared() {
  static JsonDocuments d;
  return d;
}

JsonDocuments::Result JsonDocuments::read(const std::string& path) {
  Result r;
  std::string bytes;
  {
    std::ifstream in(path, std::ios::in);
    if (!in) return r;
    char buf[1 << 15];
    while (in.read(buf, sizeof buf) || in.gcount() > 0)
      bytes.append(buf, static_cast<size_t>(in.gcount()));
  }
  std::lock_guard lock(mutex_);
  auto it = entries_.find(path);
  if (it != entries_.end() && it->second.bytes == bytes) {
    r.status = Status::Ok;
    r.doc = it->second.doc;
    return r;
  }
  ++parses_;
  auto doc = std::make_shared<Json>(Json::parse(bytes, nullptr, false, true));
  if (doc->is_discarded()) {
    // Parse again with exceptions to get the place of the fault.
    r.status = Status::Malformed;
    r.why = "malformed JSON";
    try {
      Json probe = Json::parse(bytes, nullptr, true, true);
      (void)probe;
    } catch (const std::exception& e) {
      r.why = e.what();
    }
    if (it != entries_.end()) entries_.erase(it);
    return r;
  }
  if (nested_deeper_than(*doc, kMaxNesting)) {
    r.status = Status::Malformed;
    r.why = "lists and objects nest more than " + std::to_string(kMaxNesting) + " deep";
    if (it != entries_.end()) entries_.erase(it);
    return r;
  }
  r.status = Status::Ok;
  r.doc = doc;
  if (it != entries_.end())
    it->second = {std::move(bytes), std::move(doc)};
  else
    entries_.emplace(path, Entry{std::move(bytes), std::move(doc)});
  return r;
}

}  // namespace engine
