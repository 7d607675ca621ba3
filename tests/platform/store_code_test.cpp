// Save codes at the store's level: every value comes back with its type and bits, and every code
// that is not whole, not ours or not readable by this build is refused with its reason.
#include "platform/store_code.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cmath>
#include <filesystem>
#include <functional>
#include <limits>

#include "platform/bit_cast.h"
#include "platform/log.h"
#include "platform/memory_store.h"
#include "platform/sqlite_store.h"
#include "platform/store.h"

namespace engine {
namespace {

namespace fs = std::filesystem;
using namespace std::string_literals;

void Fill(KeyValueStore& s) {
  s.set_int(kFormatVersionKey, kFormatVersion);
  s.set_int("int max", std::numeric_limits<int32_t>::max());
  s.set_int("int min", std::numeric_limits<int32_t>::min());
  s.set_float("float -0", -0.f);
  s.set_float("float tiny", std::numeric_limits<float>::denorm_min());
  s.set_float("float nan", std::numeric_limits<float>::quiet_NaN());
  s.set_text("Currency_Cash", "198471.77223544786");
  s.set_text("text with \0 and \xff bytes"s, "line\nbreak \"quoted\" \0end"s);
  s.set_text("empty", "");
  s.set_text(std::string(300, 'k'), std::string(70000, 'v'));  // lengths past one varint byte
}

// The same keys with the same types and bits.
void ExpectSame(const KeyValueStore& a, const KeyValueStore& b) {
  ASSERT_EQ(a.keys(), b.keys());
  for (const std::string& k : a.keys()) {
    SCOPED_TRACE(k.substr(0, 40));
    ASSERT_EQ(a.type_of(k), b.type_of(k));
    EXPECT_EQ(a.get_int(k), b.get_int(k));
    EXPECT_EQ(engine::bit_cast<uint32_t>(a.get_float(k)),
              engine::bit_cast<uint32_t>(b.get_float(k)));
    EXPECT_EQ(a.get_text(k), b.get_text(k));
  }
}

void Load(MemoryStore& into, const SaveCodeContents& c) {
  std::string why;
  ASSERT_TRUE(replace_store(into, c, why)) << why;
}

TEST(SaveCodeTest, EveryValueComesBackWithItsTypeAndBitsWhateverBlanksAPasteAdds) {
  MemoryStore source;
  Fill(source);
  SaveCodeContents contents = store_contents(source);
  contents.exported = "2026-12-25T01:10:00";
  const std::string code = make_save_code(contents);
  EXPECT_TRUE(code.starts_with("MENAGERIE-SAVE-1."));
  EXPECT_EQ(code.find_first_not_of("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz"
                                   "0123456789-_."),
            std::string::npos)
      << "one word that survives copying";

  std::string wrapped;  // as a chat or mail program breaks a long line
  for (size_t i = 0; i < code.size(); ++i)
    wrapped += (i % 76 == 75 ? "\r\n" : "") + code.substr(i, 1);
  for (const std::string& text : {code, wrapped, "  " + code + "\n"}) {
    SaveCodeContents read;
    std::string why;
    ASSERT_TRUE(read_save_code(text, read, why)) << why;
    EXPECT_EQ(read.exported, "2026-12-25T01:10:00");
    MemoryStore copy;
    copy.set_int("dropped", 1);
    Load(copy, read);
    ExpectSame(copy, source);
  }
}

// A code made of other contents, sealed with a valid checksum.
std::string CodeOf(const std::function<void(KeyValueStore&)>& fill) {
  MemoryStore s;
  fill(s);
  return make_save_code(store_contents(s));
}

TEST(SaveCodeTest, CodesThatAreNotWholeOursOrReadableAreRefusedWithTheirReason) {
  MemoryStore source;
  Fill(source);
  const std::string code = make_save_code(store_contents(source));
  const size_t body = code.rfind('.');
  std::string edited = code;
  edited[body / 2] = edited[body / 2] == 'A' ? 'B' : 'A';
  std::string newer = code;
  newer.replace(newer.find("-1."), 3, "-2.");
  struct Case {
    const char* what;
    std::string code;
    const char* reason;
  };
  const Case cases[] = {
      {"empty", " \n", "empty"},
      {"over 1 MB", std::string(kMaxSaveCodeBytes + 1, 'A'), "over 1 MB"},
      {"a long code of blanks", std::string(kMaxSaveCodeBytes + 1, ' '), "over 1 MB"},
      {"foreign text", "hello world", "not a save code of this game"},
      {"another game's code", "OTHERGAME-SAVE-1.AAAA.00000000", "not a save code of this game"},
      {"no version", "MENAGERIE-SAVE-.AAAA.00000000", "not a save code of this game"},
      {"a newer code version", newer, "newer version"},
      {"an unknown old version", "MENAGERIE-SAVE-0.AAAA.00000000", "version (0)"},
      {"cut in its checksum", code.substr(0, code.size() - 3), "incomplete"},
      {"cut in its body", code.substr(0, body - 10), "incomplete"},
      {"cut before its body", code.substr(0, code.find('.') + 1), "incomplete"},
      {"one letter changed", edited, "checksum does not match"},
      {"checksum changed", code.substr(0, body + 1) + "00000000", "checksum does not match"},
      {"a game of a newer save format",
       CodeOf([](KeyValueStore& s) { s.set_int(kFormatVersionKey, kFormatVersion + 1); }),
       "saved by a newer version"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    SaveCodeContents out;
    out.exported = "untouched";
    std::string why;
    EXPECT_FALSE(read_save_code(c.code, out, why));
    EXPECT_NE(why.find(c.reason), std::string::npos) << why;
    EXPECT_EQ(out.exported, "untouched");
  }
}

TEST(SaveCodeTest, AGameTooLargeForACodeIsRefusedOnImport) {
  MemoryStore huge;
  huge.set_text("k", std::string(kMaxSaveCodeBytes, 'x'));
  SaveCodeContents out;
  std::string why;
  EXPECT_FALSE(read_save_code(make_save_code(store_contents(huge)), out, why));
  EXPECT_NE(why.find("over 1 MB"), std::string::npos) << why;
}

// A store whose device refuses every flush.
class RefusingStore final : public KeyValueStore {
 public:
  bool has(std::string_view k) const override { return m.has(k); }
  std::optional<StoreType> type_of(std::string_view k) const override { return m.type_of(k); }
  int32_t get_int(std::string_view k, int32_t f = 0) const override { return m.get_int(k, f); }
  float get_float(std::string_view k, float f = 0.f) const override { return m.get_float(k, f); }
  std::string get_text(std::string_view k, std::string_view f = {}) const override {
    return m.get_text(k, f);
  }
  void set_int(std::string_view k, int32_t v) override { m.set_int(k, v); }
  void set_float(std::string_view k, float v) override { m.set_float(k, v); }
  void set_text(std::string_view k, std::string_view v) override { m.set_text(k, v); }
  void delete_key(std::string_view k) override { m.delete_key(k); }
  void delete_all() override { m.delete_all(); }
  bool flush() override { return false; }
  std::vector<std::string> keys() const override { return m.keys(); }
  MemoryStore m;
};

TEST(SaveCodeTest, AReplacementThatCannotBeWrittenGivesTheStoreBackWhatItHeld) {
  RefusingStore store;
  store.set_text("Currency_Cash", "5");
  store.set_float("Level_UserLevel", 3);
  MemoryStore before;
  before.set_text("Currency_Cash", "5");
  before.set_float("Level_UserLevel", 3);
  MemoryStore source;
  Fill(source);
  std::string why;
  EXPECT_FALSE(replace_store(store, store_contents(source), why));
  EXPECT_NE(why.find("unchanged"), std::string::npos) << why;
  ExpectSame(store, before);
}

TEST(SaveCodeTest, ReplacingAFileStoreIsOneWrite) {
  const fs::path dir =
      fs::temp_directory_path() / ("menagerie-code-test-" + std::to_string(::getpid()));
  fs::remove_all(dir);
  fs::create_directories(dir);
  const std::string path = (dir / "save.db").string();
  Log log;
  log.set_echo(false);
  MemoryStore source;
  Fill(source);
  SaveCodeContents read;
  std::string why;
  ASSERT_TRUE(read_save_code(make_save_code(store_contents(source)), read, why)) << why;
  {
    auto store = SqliteStore::open(path, log);
    ASSERT_TRUE(store);
    store->set_int("old game", 1);
    ASSERT_TRUE(store->flush());
    ASSERT_TRUE(replace_store(*store, read, why)) << why;
    EXPECT_EQ(store->rows_written_by_last_flush(), source.keys().size() + 1);
  }
  auto store = SqliteStore::open(path, log);
  ASSERT_TRUE(store);
  ExpectSame(*store, source);
  fs::remove_all(dir);
}

}  // namespace
}  // namespace engine
