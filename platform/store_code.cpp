// Save codes: writing a store as a code and reading one back with every check before use.
#include "platform/store_code.h"

#include <array>
#include <cstdint>
#include <cstring>

#include "platform/store.h"

namespace engine {

namespace {

// Turns a whole store into one line of text and back. Writing runs from store_contents through
// save_code_payload to seal_save_code. Reading goes the other way, from the outside in: blanks,
// prefix and version, checksum, base64, then the entries. Both directions must agree on byte
// layout, type numbers and key order, so a change to one needs the same change in the other.
// Putting a decoded game into a store is a separate last step, replace_store, which refills the
// old values when the flush fails.
constexpr std::string_view kPrefix = "MENAGERIE-SAVE-";
constexpr char kAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789-_";

// Built at compile time: entry i is the CRC remainder of the single byte i, lowest bit first, so
// crc32 can take a byte per step instead of a bit.
constexpr std::array<uint32_t, 256> kCrcTable = [] {
  std::array<uint32_t, 256> t{};
  for (uint32_t i = 0; i < 256; ++i) {
    uint32_t c = i;
    for (int k = 0; k < 8; ++k) c = c & 1 ? 0xEDB88320u ^ (c >> 1) : c >> 1;
    t[i] = c;
  }
  return t;
}();

// The standard CRC-32, starting from all ones and inverted at the end; "123456789" gives cbf43926.
uint32_t crc32(std::string_view bytes) {
  uint32_t c = 0xFFFFFFFFu;
  for (unsigned char b : bytes) c = kCrcTable[(c ^ b) & 0xFF] ^ (c >> 8);
  return c ^ 0xFFFFFFFFu;
}

// Filled from the last digit backwards, so leading zeros stay: 0x1F gives "0000001f".
// read_save_code insists on exactly eight lower-case digits.
std::string hex8(uint32_t v) {
  static const char digits[] = "0123456789abcdef";
  std::string out(8, '0');
  for (int i = 7; i >= 0; --i, v >>= 4) out[static_cast<size_t>(i)] = digits[v & 15];
  return out;
}

// Emits six bits at a time without '=' padding. Old bits run off the top of `acc` harmlessly,
// since at most 12 are pending at once. "A" (0x41) gives "QQ".
std::string base64(std::string_view bytes) {
  std::string out;
  out.reserve((bytes.size() + 2) / 3 * 4);
  uint32_t acc = 0;
  int bits = 0;
  for (unsigned char b : bytes) {
    acc = (acc << 8) | b;
    bits += 8;
    while (bits >= 6) {
      bits -= 6;
      out += kAlphabet[(acc >> bits) & 63];
    }
  }
  // Two or four bits can be left over; they are filled up with zeros on the right.
  if (bits > 0) out += kAlphabet[(acc << (6 - bits)) & 63];
  return out;
}

bool unbase64(std::string_view text, std::string& out) {
  // One, two or three bytes encode to two, three or four characters, so a remainder of one cannot
  // come from base64(): six bits do not make a byte.
  if (text.size() % 4 == 1) return false;
  out.clear();
  out.reserve(text.size() * 3 / 4);
  uint32_t acc = 0;
  int bits = 0;
  for (char c : text) {
    const char* at = std::strchr(kAlphabet, c);
    // strchr also finds the terminating zero of the alphabet, so a zero character has to be
    // refused by itself.
    if (!at || c == 0) return false;
    acc = (acc << 6) | static_cast<uint32_t>(at - kAlphabet);
    bits += 6;
    if (bits >= 8) {
      bits -= 8;
      out += static_cast<char>((acc >> bits) & 0xFF);
    }
  }
  return true;
}

// Seven bits a byte, lowest first, with the top bit set on all but the last: 300 becomes AC 02.
void put_varint(std::string& out, uint64_t v) {
  while (v >= 0x80) {
    out += static_cast<char>((v & 0x7F) | 0x80);
    v >>= 7;
  }
  out += static_cast<char>(v);
}

// Lowest byte first whatever the machine's own order, so codes can move between devices.
void put_u32(std::string& out, uint32_t v) {
  for (int i = 0; i < 4; ++i) out += static_cast<char>((v >> (8 * i)) & 0xFF);
}

// Reads the contents back, every length held to the bytes that are left.
class Reader {
 public:
  explicit Reader(std::string_view bytes) : bytes_(bytes) {}
  // Takes at most ten bytes, enough for 64 bits; false when the bytes run out or the tenth still
  // asks for more.
  bool varint(uint64_t& v) {
    v = 0;
    for (int shift = 0; shift < 64; shift += 7) {
      if (at_ >= bytes_.size()) return false;
      const auto b = static_cast<unsigned char>(bytes_[at_++]);
      v |= static_cast<uint64_t>(b & 0x7F) << shift;
      if (!(b & 0x80)) return true;
    }
    return false;
  }
  bool text(std::string& out) {
    uint64_t n = 0;
    // `n` is compared with what is left rather than added to `at_`, where a huge length could wrap
    // round. `at_` never passes the size, so the subtraction cannot wrap either.
    if (!varint(n) || n > bytes_.size() - at_) return false;
    out.assign(bytes_.substr(at_, static_cast<size_t>(n)));
    at_ += static_cast<size_t>(n);
    return true;
  }
  bool u32(uint32_t& v) {
    if (bytes_.size() - at_ < 4) return false;
    v = 0;
    for (int i = 0; i < 4; ++i)
      v |= static_cast<uint32_t>(static_cast<unsigned char>(bytes_[at_++])) << (8 * i);
    return true;
  }
  bool byte(uint8_t& v) {
    if (at_ >= bytes_.size()) return false;
    v = static_cast<uint8_t>(bytes_[at_++]);
    return true;
  }
  size_t left() const { return bytes_.size() - at_; }

 private:
  std::string_view bytes_;
  size_t at_ = 0;
};

// On false `out` may be partly filled, so the caller passes a scratch object.
bool read_contents(std::string_view bytes, SaveCodeContents& out, std::string& why) {
  Reader r(bytes);
  uint64_t count = 0;
  if (!r.text(out.exported) || out.exported.size() > 64 || !r.varint(count)) {
    why = "its beginning cannot be read";
    return false;
  }
  // Each entry takes at least a key length, one key byte, a type and a value length.
  if (count > r.left() / 4) {
    why = "it counts more values than it holds";
    return false;
  }
  out.entries.clear();
  // The count check above bounds this reserve by the real size of the input, so a false count
  // cannot demand huge memory.
  out.entries.reserve(static_cast<size_t>(count));
  for (uint64_t i = 0; i < count; ++i) {
    std::string key;
    uint8_t type = 0;
    if (!r.text(key) || key.empty() || !r.byte(type)) {
      why = "value " + std::to_string(i + 1) + " cannot be read";
      return false;
    }
    // Keys must strictly rise, which rules out duplicates and matches the byte order in which
    // keys() lists them.
    if (!out.entries.empty() && !(out.entries.back().first < key)) {
      why = "the key '" + key + "' is out of order or twice";
      return false;
    }
    StoreValue value;
    uint32_t bits = 0;
    std::string text;
    if (type == static_cast<uint8_t>(StoreType::Int) && r.u32(bits)) {
      value = static_cast<int32_t>(bits);
    } else if (type == static_cast<uint8_t>(StoreType::Float) && r.u32(bits)) {
      float f = 0;
      std::memcpy(&f, &bits, sizeof f);
      value = f;
    } else if (type == static_cast<uint8_t>(StoreType::Text) && r.text(text)) {
      value = std::move(text);
    } else {
      why = "the value of '" + key + "' cannot be read";
      return false;
    }
    out.entries.emplace_back(std::move(key), std::move(value));
  }
  if (r.left() != 0) {
    why = "it has bytes past its last value";
    return false;
  }
  return true;
}

}  // namespace

// `exported` stays empty here, as the store does not supply it.
SaveCodeContents store_contents(const KeyValueStore& store) {
  SaveCodeContents c;
  for (const std::string& key : store.keys()) {
    switch (store.type_of(key).value_or(StoreType::Text)) {
      case StoreType::Int:
        c.entries.emplace_back(key, store.get_int(key));
        break;
      case StoreType::Float:
        c.entries.emplace_back(key, store.get_float(key));
        break;
      case StoreType::Text:
        c.entries.emplace_back(key, store.get_text(key));
        break;
    }
  }
  return c;
}

std::string save_code_checksum(std::string_view body) {
  return hex8(crc32(body));
}

std::string save_code_payload(const SaveCodeContents& contents) {
  std::string bytes;
  put_varint(bytes, contents.exported.size());
  bytes += contents.exported;
  put_varint(bytes, contents.entries.size());
  for (const auto& [key, value] : contents.entries) {
    put_varint(bytes, key.size());
    bytes += key;
    // The type byte is the variant's index, which read_contents compares with StoreType; the two
    // orders must stay the same. Key "a" with the integer 5 is written 01 61 00 05 00 00 00.
    bytes += static_cast<char>(value.index());
    if (const auto* i = std::get_if<int32_t>(&value)) {
      put_u32(bytes, static_cast<uint32_t>(*i));
    } else if (const auto* f = std::get_if<float>(&value)) {
      uint32_t bits = 0;
      // The float travels as its bit pattern, so no rounding through decimal text changes it.
      std::memcpy(&bits, f, sizeof bits);
      put_u32(bytes, bits);
    } else {
      const auto& text = std::get<std::string>(value);
      put_varint(bytes, text.size());
      bytes += text;
    }
  }
  return bytes;
}

std::string seal_save_code(std::string_view payload) {
  std::string code =
      std::string(kPrefix) + std::to_string(kSaveCodeVersion) + "." + base64(payload);
  // The checksum covers the prefix and version as well as the contents, but not the '.' put before
  // it.
  return code + "." + hex8(crc32(code));
}

std::string make_save_code(const SaveCodeContents& contents) {
  return seal_save_code(save_code_payload(contents));
}

// `out` is assigned only after the last check, so a refused code leaves it as it was.
bool read_save_code(std::string_view code, SaveCodeContents& out, std::string& why) {
  if (code.size() > kMaxSaveCodeBytes) {
    why = "The code is too long to be a save code (over 1 MB).";
    return false;
  }
  std::string text;
  text.reserve(code.size());
  for (char c : code)
    if (c != ' ' && c != '\t' && c != '\r' && c != '\n') text += c;
  if (text.empty()) {
    why = "There is no code to read: the text is empty.";
    return false;
  }
  // The first '.' must directly follow one to six digits. Six digits keep the number at 999999 or
  // less, so stoi below cannot throw.
  const size_t dot = text.find('.');
  if (!text.starts_with(kPrefix) || dot == std::string::npos || dot == kPrefix.size() ||
      text.find_first_not_of("0123456789", kPrefix.size()) != dot || dot - kPrefix.size() > 6) {
    why = "This is not a save code of this game.";
    return false;
  }
  const int version = std::stoi(text.substr(kPrefix.size(), dot - kPrefix.size()));
  // Tested before the checksum, because a newer version may end differently and the player should
  // hear "update" rather than "damaged".
  if (version > kSaveCodeVersion) {
    why = "This code was made by a newer version of the game; update the game to load it.";
    return false;
  }
  if (version != kSaveCodeVersion) {
    why = "This code's version (" + std::to_string(version) + ") is not one this game reads.";
    return false;
  }
  // The base64 alphabet has no '.', so the last one starts the checksum; if it is also the first,
  // the end was cut off.
  const size_t last = text.rfind('.');
  const std::string_view sum = std::string_view(text).substr(last + 1);
  if (last == dot || sum.size() != 8 || sum.find_first_not_of("0123456789abcdef") != sum.npos) {
    why = "The code is incomplete: its end is missing. Copy the whole code again.";
    return false;
  }
  const std::string_view body = std::string_view(text).substr(0, last);
  if (hex8(crc32(body)) != sum) {
    why = "The code is damaged or was changed: its checksum does not match.";
    return false;
  }
  std::string bytes, broken;
  SaveCodeContents read;
  if (!unbase64(body.substr(dot + 1), bytes)) {
    why = "The code's contents cannot be read.";
    return false;
  }
  if (!read_contents(bytes, read, broken)) {
    why = "The code's contents cannot be read: " + broken + ".";
    return false;
  }
  for (const auto& [key, value] : read.entries)
    if (key == kFormatVersionKey) {
      // This is the version of the saved game, separate from that of the code around it. As in
      // newer_format, a value that is not an integer does not count as newer.
      const auto* v = std::get_if<int32_t>(&value);
      if (v && *v > kFormatVersion) {
        why =
            "This code holds a game saved by a newer version of the game; update the game to "
            "load it.";
        return false;
      }
    }
  out = std::move(read);
  return true;
}

bool replace_store(KeyValueStore& store, const SaveCodeContents& contents, std::string& why) {
  const SaveCodeContents before = store_contents(store);
  auto fill = [&store](const SaveCodeContents& c) {
    // Clearing first removes keys that the new contents lack.
    store.delete_all();
    for (const auto& [key, value] : c.entries) {
      if (const auto* i = std::get_if<int32_t>(&value))
        store.set_int(key, *i);
      else if (const auto* f = std::get_if<float>(&value))
        store.set_float(key, *f);
      else
        store.set_text(key, std::get<std::string>(value));
    }
  };
  fill(contents);
  if (store.flush()) return true;
  // Restores the values in memory only; no second flush is tried here.
  fill(before);
  why = "The game from the code could not be written to the save; your game is unchanged.";
  return false;
}

}  // namespace engine
