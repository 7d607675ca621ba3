// The save folder's copy in the browser's IndexedDB, mounted and read back by the page before the
// game starts (web/shell.js) and written back here.
#include "platform/web/browser_storage.h"

#include <filesystem>

#ifdef __EMSCRIPTEN__
#include <emscripten.h>

#include <cstdlib>

// clang-format off
EM_JS(char*, menagerie_storage_unavailable, (), {
  var why = Module.menagerieStorageError || "";
  return why ? stringToNewUTF8(String(why)) : 0;
});

// One FS.syncfs runs at a time, with its state on Module.menagerieSync, made on first use. Calls
// during a run only set `again`, so three of them lead to one further copy, not three. The `false`
// makes the copy go from the in-memory files to the browser's storage; `true` would load the other
// way, over the newer files.
EM_JS(void, menagerie_persist, (), {
  var s = Module.menagerieSync || (Module.menagerieSync = {running: false, again: false, error: ""});
  if (Module.menagerieStorageError) return;
  if (s.running) { s.again = true; return; }
  s.running = true;
  FS.syncfs(false, function done(err) {
    if (err) s.error = "the browser refused to store the save (" + (err.message || err.name || err) + ")";
    // `running` stays true through the follow-up, and `again` is cleared before it starts, so a
    // call made during the second copy still gets a third.
    if (s.again) { s.again = false; FS.syncfs(false, done); return; }
    s.running = false;
  });
});

// Reading clears the text, so a failure is handed over once. Until then it is kept, and a later
// failure replaces it.
EM_JS(char*, menagerie_take_persist_error, (), {
  var s = Module.menagerieSync;
  if (!s || !s.error) return 0;
  var text = s.error;
  s.error = "";
  return stringToNewUTF8(text);
});
EM_JS(char*, menagerie_take_replaced, (), {
  var files = Module.menagerieReplaced || [];
  Module.menagerieReplaced = [];
  return files.length ? stringToNewUTF8(files.join("\n")) : 0;
});
// clang-format on

namespace engine::web {

namespace {
// Takes ownership of a string that stringToNewUTF8 allocated on the heap, so it must be freed here
// after the copy. Null, the scripts' way of saying nothing, becomes an empty string.
std::string take(char* text) {
  if (!text) return {};
  std::string s = text;
  std::free(text);
  return s;
}
}  // namespace

std::string storage_unavailable() {
  return take(menagerie_storage_unavailable());
}

void persist() {
  menagerie_persist();
}

std::string take_persist_error() {
  return take(menagerie_take_persist_error());
}

std::vector<std::string> take_replaced_files() {
  std::vector<std::string> files;
  const std::string all = take(menagerie_take_replaced());
  // For "a.wav\nb.wav" the first name ends at 5 and the next starts at 6; no newline follows, so
  // it ends at 11, and `at` becomes 12 and stops the loop. An empty text gives an empty list.
  for (size_t at = 0; at < all.size();) {
    size_t end = all.find('\n', at);
    if (end == std::string::npos) end = all.size();
    files.push_back(all.substr(at, end - at));
    at = end + 1;
  }
  return files;
}

}  // namespace engine::web

#else

namespace engine::web {

std::string storage_unavailable() {
  return {};
}
void persist() {}
std::string take_persist_error() {
  return {};
}
std::vector<std::string> take_replaced_files() {
  return {};
}

}  // namespace engine::web

#endif

namespace engine::web {

// Builds one text from the whole folder and compares it with the last one, so added, removed and
// renamed files count as changes too. As `seen_` starts empty, the first call on a folder with
// files reports a change. Natively persist() does nothing, but the result still tells of the
// change.
bool SaveFolderWatch::persist_if_changed() {
  namespace fs = std::filesystem;
  std::string now;
  std::error_code ec;
  for (const fs::directory_entry& e : fs::directory_iterator(folder_, ec)) {
    std::error_code fe;
    const auto size = e.file_size(fe);
    const auto time = static_cast<long long>(e.last_write_time(fe).time_since_epoch().count());
    now += e.path().filename().string() + ' ' +
           std::to_string(fe ? 0ull : static_cast<unsigned long long>(size)) + ' ' +
           std::to_string(time) + '\n';
  }
  if (now == seen_) return false;
  // Records what a copy was asked for, not what was stored: persist() returns before the copy is
  // done.
  seen_ = std::move(now);
  persist();
  return true;
}

}  // namespace engine::web
