// The browser's persistent storage behind the save folder: its state at start and the copy of the
// saved files into it after saves. Natively there is nothing to copy and storage is always there.
#pragma once

#include <string>
#include <utility>
#include <vector>

namespace engine::web {

// Why the page could not open its persistent storage (private browsing, storage refused or
// full); empty when the save folder is backed by it.
std::string storage_unavailable();
// Copies the save folder into the persistent storage, in the background; a copy asked for while
// one runs follows it.
void persist();
// Why the last copy failed, reported once; empty otherwise.
std::string take_persist_error();

// Files of the data folder the page replaced since the last call (sounds fetched after the
// start, in place of silent stand-ins of the same length).
std::vector<std::string> take_replaced_files();

// Notices writes to the files of a folder (by size and time of change) and has them copied.
class SaveFolderWatch {
 public:
  explicit SaveFolderWatch(std::string folder) : folder_(std::move(folder)) {}
  // Asks for a copy when any file of the folder changed since the last call; true then.
  bool persist_if_changed();

 private:
  std::string folder_;
  std::string seen_;  // name, size and time of change of each file, as last seen
};

}  // namespace engine::web
