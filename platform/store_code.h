// Save codes: the whole of a store as one line of text that a player can copy to another device,
// with a version and a checksum, read back only when it is whole and of a version this build knows.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/memory_store.h"

namespace engine {

class KeyValueStore;

// What a code holds: every key of the store with its typed value, keys in byte order.
struct SaveCodeContents {
  std::vector<std::pair<std::string, StoreValue>> entries;
  std::string exported;  // when the code was made, YYYY-MM-DDTHH:MM:SS on the device that made it
};

// A code is "MENAGERIE-SAVE-<version>." + the contents in base64url + "." + the CRC-32 of all
// that precedes it, in eight hex digits.
inline constexpr int kSaveCodeVersion = 1;
inline constexpr size_t kMaxSaveCodeBytes = size_t{1} << 20;

// Every key and value of `store`.
SaveCodeContents store_contents(const KeyValueStore& store);
std::string make_save_code(const SaveCodeContents& contents);
// The two halves of make_save_code: the contents as bytes, and those bytes as a sealed code.
std::string save_code_payload(const SaveCodeContents& contents);
std::string seal_save_code(std::string_view payload);
// The checksum a code ends with, of all that comes before its last '.'.
std::string save_code_checksum(std::string_view body);
// Reads a code; blanks and line breaks anywhere in it are ignored, as a paste may add them. False
// with the reason, in words for the player, when it is not a whole code of this game that this
// build can read: too long, foreign, of a newer version, cut short, damaged or changed.
bool read_save_code(std::string_view code, SaveCodeContents& out, std::string& why);
// Replaces everything in `store` by `contents` and flushes: one write, which a crash leaves either
// undone or done. When the flush fails the store is given back what it held and `why` says so.
bool replace_store(KeyValueStore& store, const SaveCodeContents& contents, std::string& why);

}  // namespace engine
