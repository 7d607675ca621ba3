// Parsed JSON files kept by path.
#include "platform/json_documents.h"

#include <fstream>

namespace engine {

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
  r.status = Status::Ok;
  r.doc = doc;
  if (it != entries_.end())
    it->second = {std::move(bytes), std::move(doc)};
  else
    entries_.emplace(path, Entry{std::move(bytes), std::move(doc)});
  return r;
}

}  // namespace engine
