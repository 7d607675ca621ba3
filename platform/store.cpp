// The default location of the player's save, and the check of a store's format version.
#include "platform/store.h"

#include <pwd.h>
#include <unistd.h>

#include <cstdlib>
#include <string>

namespace engine {

std::optional<int32_t> newer_format(const KeyValueStore& store) {
  if (store.type_of(kFormatVersionKey) != StoreType::Int) return std::nullopt;
  const int32_t version = store.get_int(kFormatVersionKey);
  if (version <= kFormatVersion) return std::nullopt;
  return version;
}

std::string default_store_path() {
  const char* data_home = std::getenv("XDG_DATA_HOME");
  if (data_home && data_home[0] == '/') return std::string(data_home) + "/menagerie/save.db";
  const char* home = std::getenv("HOME");
  if (!home || !home[0]) {
    const passwd* pw = getpwuid(getuid());
    home = pw ? pw->pw_dir : nullptr;
  }
  if (!home || !home[0]) return "menagerie-save.db";  // no home at all: the working folder
  return std::string(home) + "/.local/share/menagerie/save.db";
}

}  // namespace engine
