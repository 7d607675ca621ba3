// Parsed JSON files, kept by path and reused while a file's bytes stay the same.
//
// Every read reads the file again, so an edit on disk is seen by the next read; only the parse is
// skipped when the bytes equal those of the kept document.
#pragma once

#include <memory>
#include <mutex>
#include <string>
#include <unordered_map>

#include "platform/reflect.h"

namespace engine {

class JsonDocuments {
 public:
  enum class Status { Ok, Unreadable, Malformed };
  // Deeper documents are refused as malformed.
  static constexpr size_t kMaxNesting = 512;
  struct Result {
    Status status = Status::Unreadable;
    std::shared_ptr<const Json> doc;  // set when Ok
    std::string why;                  // the parser's reason when Malformed
  };

  // The documents shared by every loader of the process.
  static JsonDocuments& shared();

  Result read(const std::string& path);
  // How many reads parsed their file (for tests of the reuse).
  size_t parses() const { return parses_; }

 private:
  struct Entry {
    std::string bytes;
    std::shared_ptr<const Json> doc;
  };
  std::mutex mutex_;
  std::unordered_map<std::string, Entry> entries_;
  size_t parses_ = 0;
};

}  // namespace engine
