// Tests of the key-value stores: the behaviour both share, and what the SQLite file adds to it.
#include "platform/store.h"

#include <gtest/gtest.h>
#include <sqlite3.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <functional>
#include <limits>
#include <sstream>
#include <thread>

#include "platform/bit_cast.h"
#include "platform/log.h"
#include "platform/memory_store.h"
#include "platform/sqlite_store.h"

namespace engine {
namespace {

namespace fs = std::filesystem;
using namespace std::string_literals;

// A fresh folder for one test, removed with it.
class TempDir {
 public:
  TempDir() {
    static std::atomic<int> counter{0};
    path_ = fs::temp_directory_path() /
            ("menagerie-store-test-" + std::to_string(getpid()) + "-" + std::to_string(counter++));
    fs::remove_all(path_);
    fs::create_directories(path_);
  }
  ~TempDir() {
    std::error_code ec;
    fs::remove_all(path_, ec);
  }
  std::string file(const std::string& name) const { return (path_ / name).string(); }
  const fs::path& path() const { return path_; }

 private:
  fs::path path_;
};

std::string read_file(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

void write_file(const std::string& path, const std::string& bytes) {
  std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;
}

// Runs SQL on the file through its own connection; returns the first column of the first row, or
// "error: ..." when the statement fails.
std::string raw_query(const std::string& path, const std::string& sql) {
  sqlite3* db = nullptr;
  std::string out;
  if (sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READWRITE, nullptr) != SQLITE_OK) {
    out = "error: "s + sqlite3_errmsg(db);
    sqlite3_close(db);
    return out;
  }
  sqlite3_stmt* stmt = nullptr;
  if (sqlite3_prepare_v2(db, sql.c_str(), -1, &stmt, nullptr) != SQLITE_OK) {
    out = "error: "s + sqlite3_errmsg(db);
  } else {
    int rc = sqlite3_step(stmt);
    if (rc == SQLITE_ROW) {
      const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(stmt, 0));
      out = text ? text : "";
    } else if (rc != SQLITE_DONE) {
      out = "error: "s + sqlite3_errmsg(db);
    }
  }
  sqlite3_finalize(stmt);
  sqlite3_close(db);
  return out;
}

void raw_exec(const std::string& path, const std::string& sql) {
  sqlite3* db = nullptr;
  ASSERT_EQ(sqlite3_open(path.c_str(), &db), SQLITE_OK);
  char* error = nullptr;
  EXPECT_EQ(sqlite3_exec(db, sql.c_str(), nullptr, nullptr, &error), SQLITE_OK) << error;
  sqlite3_free(error);
  sqlite3_close(db);
}

bool same_bits(float a, float b) {
  return engine::bit_cast<uint32_t>(a) == engine::bit_cast<uint32_t>(b);
}

// --- Both stores -------------------------------------------------------------------------------

struct StoreKind {
  const char* name;
  bool persistent;
};

class StoreTest : public testing::TestWithParam<StoreKind> {
 protected:
  void SetUp() override {
    log_.set_echo(false);
    store_ = make();
    ASSERT_TRUE(store_);
  }

  std::unique_ptr<KeyValueStore> make() {
    if (!GetParam().persistent) return std::make_unique<MemoryStore>();
    return SqliteStore::open(dir_.file("save.db"), log_);
  }

  // A persistent store is flushed and opened again from its file; a memory store stays as is.
  void reload() {
    if (!GetParam().persistent) return;
    ASSERT_TRUE(store_->flush());
    store_.reset();
    store_ = make();
    ASSERT_TRUE(store_);
  }

  // Runs the checks on the store as it is and again after a reload.
  void check_twice(const std::function<void(const KeyValueStore&)>& check) {
    {
      SCOPED_TRACE("in memory");
      check(*store_);
    }
    reload();
    SCOPED_TRACE("after reload");
    check(*store_);
  }

  TempDir dir_;
  Log log_;
  std::unique_ptr<KeyValueStore> store_;
};

TEST_P(StoreTest, SetReplacesValueAndType) {
  store_->set_int("k", 5);
  EXPECT_EQ(store_->type_of("k"), StoreType::Int);
  EXPECT_EQ(store_->get_int("k"), 5);
  store_->set_float("k", 2.5f);
  EXPECT_EQ(store_->type_of("k"), StoreType::Float);
  EXPECT_EQ(store_->get_int("k", -1), -1);
  store_->set_text("k", "7");
  store_->set_int("other", 1);
  store_->set_int("other", 2);
  check_twice([](const KeyValueStore& s) {
    EXPECT_EQ(s.type_of("k"), StoreType::Text);
    EXPECT_EQ(s.get_text("k"), "7");
    EXPECT_EQ(s.get_float("k", -1.f), -1.f);
    EXPECT_EQ(s.get_int("other"), 2);
    EXPECT_EQ(s.type_of("missing"), std::nullopt);
  });
}

TEST_P(StoreTest, GettersFallBackWhenMissingOrOfAnotherType) {
  struct Case {
    const char* key;
    std::function<void(KeyValueStore&)> put;
    int32_t want_int;
    float want_float;
    std::string want_text;
  };
  const Case cases[] = {
      {"missing", [](KeyValueStore&) {}, 7, 7.5f, "fb"},
      {"int", [](KeyValueStore& s) { s.set_int("int", 3); }, 3, 7.5f, "fb"},
      {"zero int", [](KeyValueStore& s) { s.set_int("zero int", 0); }, 0, 7.5f, "fb"},
      {"float", [](KeyValueStore& s) { s.set_float("float", 1.25f); }, 7, 1.25f, "fb"},
      {"zero float", [](KeyValueStore& s) { s.set_float("zero float", 0.f); }, 7, 0.f, "fb"},
      {"number text", [](KeyValueStore& s) { s.set_text("number text", "3"); }, 7, 7.5f, "3"},
      {"empty text", [](KeyValueStore& s) { s.set_text("empty text", ""); }, 7, 7.5f, ""},
  };
  for (const Case& c : cases) c.put(*store_);
  check_twice([&](const KeyValueStore& s) {
    for (const Case& c : cases) {
      SCOPED_TRACE(c.key);
      EXPECT_EQ(s.has(c.key), c.key != "missing"s);
      EXPECT_EQ(s.get_int(c.key, 7), c.want_int);
      EXPECT_EQ(s.get_float(c.key, 7.5f), c.want_float);
      EXPECT_EQ(s.get_text(c.key, "fb"), c.want_text);
    }
  });
}

TEST_P(StoreTest, DeleteKeyAndDeleteAll) {
  store_->set_int("a", 1);
  store_->set_text("b", "two");
  store_->set_float("c", 3.f);
  reload();
  store_->delete_key("a");
  store_->delete_key("never there");
  check_twice([](const KeyValueStore& s) {
    EXPECT_FALSE(s.has("a"));
    EXPECT_EQ(s.get_int("a", -1), -1);
    EXPECT_EQ(s.keys(), (std::vector<std::string>{"b", "c"}));
  });
  store_->delete_all();
  EXPECT_TRUE(store_->keys().empty());
  store_->set_int("b", 9);  // a key set again after delete_all survives it
  check_twice([](const KeyValueStore& s) {
    EXPECT_EQ(s.keys(), std::vector<std::string>{"b"});
    EXPECT_EQ(s.get_int("b"), 9);
  });
}

TEST_P(StoreTest, KeysComeInByteOrder) {
  for (const char* key : {"b", "B", "\xC3\xA9t\xC3\xA9", "a_2", "a_10", "", "_"})
    store_->set_int(key, 1);
  check_twice([](const KeyValueStore& s) {
    EXPECT_EQ(s.keys(),
              (std::vector<std::string>{"", "B", "_", "a_10", "a_2", "b", "\xC3\xA9t\xC3\xA9"}));
  });
}

// Keys and texts are bound as parameters, never spliced into SQL.
TEST_P(StoreTest, OddKeysAndTextsKeepTheirBytes) {
  const std::string odd[] = {
      "it's",
      "\"quoted\"",
      "x'); DROP TABLE entries; --",
      "%_*?[]\\",
      "\xD0\xBA\xD0\xBB\xD1\x8E\xD1\x87",  // Cyrillic
      "\xF0\x9F\xA6\x81",                  // an emoji outside the basic plane
      "nul\0inside"s,
      " padded ",
      "line\nbreak\ttab",
      std::string(5000, 'k'),
  };
  for (const std::string& s : odd) store_->set_text(s, "value of " + s);
  check_twice([&](const KeyValueStore& s) {
    EXPECT_EQ(s.keys().size(), std::size(odd));
    for (const std::string& key : odd) {
      SCOPED_TRACE(key.substr(0, 40));
      EXPECT_EQ(s.get_text(key), "value of " + key);
    }
    EXPECT_FALSE(s.has("nul"));  // the key does not end at its NUL
  });
}

TEST_P(StoreTest, ExtremeValuesKeepTheirBits) {
  const float floats[] = {0.f,
                          -0.f,
                          std::numeric_limits<float>::infinity(),
                          -std::numeric_limits<float>::infinity(),
                          std::numeric_limits<float>::quiet_NaN(),
                          std::numeric_limits<float>::denorm_min(),
                          std::numeric_limits<float>::max(),
                          0.1f,
                          1e20f};
  const int32_t ints[] = {std::numeric_limits<int32_t>::min(), -1, 0,
                          std::numeric_limits<int32_t>::max()};
  const std::string big_text(1 << 20, 'x');
  for (size_t i = 0; i < std::size(floats); ++i)
    store_->set_float("f" + std::to_string(i), floats[i]);
  for (size_t i = 0; i < std::size(ints); ++i) store_->set_int("i" + std::to_string(i), ints[i]);
  store_->set_text("big", big_text);
  check_twice([&](const KeyValueStore& s) {
    for (size_t i = 0; i < std::size(floats); ++i) {
      const float got = s.get_float("f" + std::to_string(i), 42.f);
      EXPECT_TRUE(same_bits(got, floats[i])) << i << ": " << got << " want " << floats[i];
    }
    for (size_t i = 0; i < std::size(ints); ++i)
      EXPECT_EQ(s.get_int("i" + std::to_string(i)), ints[i]);
    EXPECT_EQ(s.get_text("big"), big_text);
  });
}

INSTANTIATE_TEST_SUITE_P(Stores, StoreTest,
                         testing::Values(StoreKind{"Memory", false}, StoreKind{"Sqlite", true}),
                         [](const auto& info) { return std::string(info.param.name); });

// --- The SQLite file ---------------------------------------------------------------------------

class SqliteStoreTest : public testing::Test {
 protected:
  void SetUp() override { log_.set_echo(false); }

  std::unique_ptr<SqliteStore> open(Durability d = Durability::Normal) {
    return SqliteStore::open(path_, log_, d);
  }

  TempDir dir_;
  std::string path_ = dir_.file("save.db");
  Log log_;
};

TEST_F(SqliteStoreTest, UnflushedChangesAreLostButTheFileStaysValid) {
  for (Durability d : {Durability::Normal, Durability::Full}) {
    fs::remove(path_);
    {
      auto store = open(d);
      ASSERT_TRUE(store);
      store->set_int("kept", 1);
      store->set_text("doomed", "x");
      ASSERT_TRUE(store->flush());
      store->set_int("kept", 2);
      store->set_int("new", 3);
      store->delete_key("doomed");
    }
    EXPECT_EQ(raw_query(path_, "PRAGMA integrity_check"), "ok");
    EXPECT_EQ(raw_query(path_, "PRAGMA journal_mode"), "wal");
    auto store = open(d);
    ASSERT_TRUE(store);
    EXPECT_EQ(store->get_int("kept"), 1);
    EXPECT_EQ(store->get_text("doomed"), "x");
    EXPECT_FALSE(store->has("new"));
  }
  EXPECT_EQ(log_.count(LogLevel::Error), 0u);
}

TEST_F(SqliteStoreTest, FlushWritesOnlyWhatChanged) {
  struct Case {
    const char* what;
    std::function<void(SqliteStore&)> change;
    size_t rows;
  };
  const Case cases[] = {
      {"nothing", [](SqliteStore&) {}, 0},
      {"same int", [](SqliteStore& s) { s.set_int("i", 1); }, 0},
      {"same float", [](SqliteStore& s) { s.set_float("f", 2.5f); }, 0},
      {"same text", [](SqliteStore& s) { s.set_text("t", "x"); }, 0},
      {"one new value", [](SqliteStore& s) { s.set_int("i", 2); }, 1},
      {"same number as another type", [](SqliteStore& s) { s.set_float("i", 1.f); }, 1},
      {"-0 for 0", [](SqliteStore& s) { s.set_float("zero", -0.f); }, 1},
      {"one key changed twice", [](SqliteStore& s) { s.set_int("i", 5), s.set_int("i", 6); }, 1},
      {"new key", [](SqliteStore& s) { s.set_int("n", 1); }, 1},
      {"delete", [](SqliteStore& s) { s.delete_key("t"); }, 1},
      {"delete of a missing key", [](SqliteStore& s) { s.delete_key("nope"); }, 0},
      {"new key deleted before the flush",
       [](SqliteStore& s) { s.set_int("n", 1), s.delete_key("n"); }, 0},
      {"delete all", [](SqliteStore& s) { s.delete_all(); }, 4},
      {"delete all, then one set", [](SqliteStore& s) { s.delete_all(), s.set_int("i", 1); }, 5},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    fs::remove(path_);
    auto store = open();
    ASSERT_TRUE(store);
    store->set_int("i", 1);
    store->set_float("f", 2.5f);
    store->set_text("t", "x");
    store->set_float("zero", 0.f);
    ASSERT_TRUE(store->flush());
    EXPECT_EQ(store->rows_written_by_last_flush(), 4u);

    c.change(*store);
    ASSERT_TRUE(store->flush());
    EXPECT_EQ(store->rows_written_by_last_flush(), c.rows);
    ASSERT_TRUE(store->flush());
    EXPECT_EQ(store->rows_written_by_last_flush(), 0u) << "a second flush has nothing to write";

    // What was written is exactly what memory holds.
    const std::vector<std::string> keys = store->keys();
    std::vector<std::tuple<std::optional<StoreType>, int32_t, float, std::string>> before;
    for (const auto& k : keys)
      before.emplace_back(store->type_of(k), store->get_int(k), store->get_float(k),
                          store->get_text(k));
    store.reset();
    store = open();
    ASSERT_TRUE(store);
    ASSERT_EQ(store->keys(), keys);
    for (size_t i = 0; i < keys.size(); ++i) {
      const auto& k = keys[i];
      EXPECT_EQ(before[i], std::tuple(store->type_of(k), store->get_int(k), store->get_float(k),
                                      store->get_text(k)))
          << k;
    }
  }
  EXPECT_EQ(log_.count(LogLevel::Error), 0u);
}

// Saves written by the first version of the format, as any writer of it would.
TEST_F(SqliteStoreTest, ReadsRowsOfTheFileFormatAndSkipsUnreadableOnes) {
  raw_exec(path_,
           "CREATE TABLE entries (key TEXT PRIMARY KEY NOT NULL, type INTEGER NOT NULL, value) "
           "WITHOUT ROWID;"
           "INSERT INTO entries VALUES ('Level_UserLevel', 1, 3.0), ('DaysPlayed', 0, 12),"
           " ('Currency_Money', 2, '1E+20'), ('Level_ProgressBar', 1, 2),"
           // unreadable: unknown type, int out of range, text where an int belongs, blob text
           " ('bad type', 7, 1), ('too big', 0, 4294967296), ('not int', 0, 'x'),"
           " ('blob', 2, x'00ff');");
  auto store = open();
  ASSERT_TRUE(store);
  EXPECT_EQ(store->keys(), (std::vector<std::string>{"Currency_Money", "DaysPlayed",
                                                     "Level_ProgressBar", "Level_UserLevel"}));
  EXPECT_EQ(store->get_float("Level_UserLevel"), 3.f);
  EXPECT_EQ(store->get_int("DaysPlayed"), 12);
  EXPECT_EQ(store->get_text("Currency_Money"), "1E+20");
  EXPECT_EQ(store->get_float("Level_ProgressBar"), 2.f);
  ASSERT_EQ(log_.count(LogLevel::Error), 1u);
  EXPECT_TRUE(log_.contains("4 unreadable entries")) << log_.lines()[0].text;
  EXPECT_TRUE(log_.contains(path_));
}

std::string valid_database_with_rows(const std::string& path) {
  auto log = std::make_unique<Log>();
  log->set_echo(false);
  auto store = SqliteStore::open(path, *log);
  for (int i = 0; i < 400; ++i) store->set_text("key " + std::to_string(i), std::string(100, 'v'));
  store->flush();
  store.reset();  // the last close folds the WAL into the file
  return read_file(path);
}

TEST_F(SqliteStoreTest, BrokenFileIsMovedAsideAndAFreshSaveStarts) {
  struct Case {
    const char* what;
    std::function<std::string(const std::string& path)> make;  // writes the file, returns its bytes
    std::string wal = {};  // a WAL beside it, which must move with it
  };
  const Case cases[] = {
      {"text file",
       [](const std::string& p) {
         write_file(p, "this is not a database\n");
         write_file(p + "-wal", "nor is this a WAL\n");
         return read_file(p);
       },
       "nor is this a WAL\n"},
      {"header only",
       [](const std::string& p) {
         std::string bytes = valid_database_with_rows(p).substr(0, 100);
         write_file(p, bytes);
         return bytes;
       }},
      {"overwritten pages",
       [](const std::string& p) {
         std::string bytes = valid_database_with_rows(p);
         for (size_t i = 4096; i < 12288 && i < bytes.size(); ++i) bytes[i] = char(i * 7);
         write_file(p, bytes);
         return bytes;
       }},
      {"table of another shape",
       [](const std::string& p) {
         raw_exec(p,
                  "CREATE TABLE entries (name TEXT, amount REAL); INSERT INTO entries VALUES "
                  "('a', 1);");
         return read_file(p);
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TempDir dir;
    const std::string path = dir.file("save.db");
    const std::string bytes = c.make(path);
    log_.clear();

    auto store = SqliteStore::open(path, log_);
    ASSERT_TRUE(store);
    EXPECT_TRUE(store->keys().empty());
    // One line for the file moved aside, one for the backup that is not there.
    ASSERT_EQ(log_.count(LogLevel::Error), 2u);
    const std::string message = log_.lines().front().text;
    EXPECT_TRUE(log_.contains("No backup"));
    EXPECT_NE(store->warning().find("starts afresh"), std::string::npos) << store->warning();
    std::string aside;
    for (const auto& entry : fs::directory_iterator(dir.path())) {
      const std::string name = entry.path().filename().string();
      if (name.starts_with("save.db.corrupt-") && !name.ends_with("-wal")) aside = entry.path();
    }
    ASSERT_FALSE(aside.empty()) << message;
    EXPECT_TRUE(read_file(aside) == bytes) << "the file moved aside is not the original";
    if (!c.wal.empty()) {
      EXPECT_EQ(read_file(aside + "-wal"), c.wal);
    }
    EXPECT_NE(message.find("'" + path + "'"), std::string::npos) << message;
    EXPECT_NE(message.find("'" + aside + "'"), std::string::npos) << message;

    store->set_int("fresh", 1);
    ASSERT_TRUE(store->flush());
    store.reset();
    store = SqliteStore::open(path, log_);
    ASSERT_TRUE(store);
    EXPECT_EQ(store->keys(), std::vector<std::string>{"fresh"});
    EXPECT_EQ(log_.count(LogLevel::Error), 2u) << log_.lines().back().text;
  }
}

TEST_F(SqliteStoreTest, CreatesMissingFolders) {
  const std::string path = dir_.file("a/b/c/save.db");
  auto store = SqliteStore::open(path, log_);
  ASSERT_TRUE(store);
  store->set_int("x", 1);
  EXPECT_TRUE(store->flush());
  EXPECT_TRUE(fs::exists(path));
}

TEST_F(SqliteStoreTest, UnusablePathFallsBackToMemoryWithAMessage) {
  write_file(dir_.file("plain-file"), "x");
  fs::create_directories(dir_.file("a-folder"));
  for (const std::string& path : {dir_.file("plain-file/save.db"), dir_.file("a-folder")}) {
    SCOPED_TRACE(path);
    log_.clear();
    EXPECT_EQ(SqliteStore::open(path, log_), nullptr);
    ASSERT_EQ(log_.count(LogLevel::Error), 1u);
    EXPECT_TRUE(log_.contains("'" + path + "'"));

    log_.clear();
    auto store = open_or_memory(path, log_);
    ASSERT_TRUE(store);
    EXPECT_EQ(dynamic_cast<SqliteStore*>(store.get()), nullptr);
    EXPECT_TRUE(log_.contains("in memory only"));
    store->set_int("x", 4);
    EXPECT_TRUE(store->flush());
    EXPECT_EQ(store->get_int("x"), 4);
  }
}

TEST_F(SqliteStoreTest, OpenOrMemoryPicksTheStoreByPath) {
  auto memory = open_or_memory(":memory:", log_);
  EXPECT_NE(dynamic_cast<MemoryStore*>(memory.get()), nullptr);
  auto file = open_or_memory(path_, log_, Durability::Full);
  auto* sqlite = dynamic_cast<SqliteStore*>(file.get());
  ASSERT_NE(sqlite, nullptr);
  EXPECT_EQ(sqlite->durability(), Durability::Full);
  EXPECT_EQ(log_.count(LogLevel::Error), 0u);
  EXPECT_FALSE(fs::exists(":memory:"));
}

TEST_F(SqliteStoreTest, FailedFlushKeepsTheChangesForTheNextOne) {
  auto store = open();
  ASSERT_TRUE(store);
  store->set_int("a", 1);
  ASSERT_TRUE(store->flush());

  sqlite3* other = nullptr;
  ASSERT_EQ(sqlite3_open(path_.c_str(), &other), SQLITE_OK);
  ASSERT_EQ(sqlite3_exec(other, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr), SQLITE_OK);
  store->set_int("a", 2);
  store->set_text("b", "new");
  EXPECT_FALSE(store->flush());
  EXPECT_TRUE(log_.contains("Saving to '" + path_ + "' failed"));
  EXPECT_EQ(store->get_int("a"), 2);
  sqlite3_exec(other, "ROLLBACK", nullptr, nullptr, nullptr);
  sqlite3_close(other);

  EXPECT_TRUE(store->flush());
  EXPECT_EQ(store->rows_written_by_last_flush(), 2u);
  store.reset();
  store = open();
  EXPECT_EQ(store->get_int("a"), 2);
  EXPECT_EQ(store->get_text("b"), "new");
}

// The main file holds a flush only once a checkpoint has copied it out of the WAL, so a copy of
// the main file alone shows whether one ran.
TEST_F(SqliteStoreTest, CheckpointsRunInTheBackgroundOnlyPastTheThreshold) {
  struct Case {
    int threshold;
    bool checkpointed;
  };
  for (const Case c : {Case{1, true}, Case{1 << 30, false}}) {
    SCOPED_TRACE(c.threshold);
    fs::remove(path_);
    auto store = open();
    ASSERT_TRUE(store);
    store->set_checkpoint_threshold(c.threshold);
    store->set_text("big", std::string(6 << 20, 'b'));  // past the default automatic checkpoint
    ASSERT_TRUE(store->flush());
    if (c.checkpointed) {
      for (int i = 0; i < 500 && store->checkpoints_run() == 0; ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
      EXPECT_GE(store->checkpoints_run(), 1);
    } else {
      std::this_thread::sleep_for(std::chrono::milliseconds(100));
      EXPECT_EQ(store->checkpoints_run(), 0);
    }
    const std::string copy = dir_.file("main-file-only.db");
    fs::copy_file(path_, copy, fs::copy_options::overwrite_existing);
    const std::string found = raw_query(copy, "SELECT count(*) FROM entries WHERE key = 'big'");
    EXPECT_EQ(found == "1", c.checkpointed) << found;
    fs::remove(copy);
  }
  EXPECT_EQ(log_.count(LogLevel::Error), 0u);
}

TEST_F(SqliteStoreTest, WalLeftByAKilledProcessIsCheckpointedAtOpen) {
  auto store = open();
  ASSERT_TRUE(store);
  store->set_checkpoint_threshold(1 << 30);
  store->set_int("kept", 7);
  ASSERT_TRUE(store->flush());
  // The files as a kill would leave them: the flush in the WAL only.
  const std::string crashed = dir_.file("crashed.db");
  fs::copy_file(path_, crashed);
  fs::copy_file(path_ + "-wal", crashed + "-wal");
  store.reset();

  auto reopened = SqliteStore::open(crashed, log_);
  ASSERT_TRUE(reopened);
  EXPECT_EQ(reopened->get_int("kept"), 7);
  for (int i = 0; i < 500 && reopened->checkpoints_run() == 0; ++i)
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  EXPECT_GE(reopened->checkpoints_run(), 1);
  const std::string copy = dir_.file("main-file-only.db");
  fs::copy_file(crashed, copy);
  EXPECT_EQ(raw_query(copy, "SELECT value FROM entries WHERE key = 'kept'"), "7");
}

// --- Format versions and backups ---------------------------------------------------------------

TEST_F(SqliteStoreTest, AFileOfANewerFormatIsRefusedAndLeftByteForByte) {
  auto store = open();
  ASSERT_TRUE(store);
  store->set_checkpoint_threshold(1 << 30);
  store->set_int(std::string(kFormatVersionKey), kFormatVersion + 1);
  store->set_text("Currency_Cash", "1234");
  ASSERT_TRUE(store->flush());
  // As a newer build leaves it while running: the last save still in the WAL.
  const std::string newer = dir_.file("newer.db");
  fs::copy_file(path_, newer);
  fs::copy_file(path_ + "-wal", newer + "-wal");
  store.reset();
  const std::string bytes = read_file(newer), wal = read_file(newer + "-wal");
  ASSERT_FALSE(wal.empty());

  std::string refusal;
  EXPECT_EQ(SqliteStore::open(newer, log_, Durability::Normal, &refusal), nullptr);
  EXPECT_NE(refusal.find("newer version"), std::string::npos) << refusal;
  EXPECT_TRUE(log_.contains("save format " + std::to_string(kFormatVersion + 1)));
  auto memory = open_or_memory(newer, log_);
  ASSERT_NE(dynamic_cast<MemoryStore*>(memory.get()), nullptr);
  EXPECT_EQ(memory->warning(), refusal);
  EXPECT_FALSE(memory->has("Currency_Cash")) << "nothing of a newer layout is read";
  memory.reset();
  EXPECT_TRUE(read_file(newer) == bytes);
  EXPECT_TRUE(read_file(newer + "-wal") == wal);
  for (const auto& entry : fs::directory_iterator(dir_.path()))
    EXPECT_EQ(entry.path().string().find(".corrupt-"), std::string::npos) << entry.path();
}

TEST_F(SqliteStoreTest, TodaysOlderOrUnreadableFormatVersionsLoad) {
  struct Case {
    const char* what;
    std::function<void(KeyValueStore&)> stamp;
  };
  const Case cases[] = {
      {"no version", [](KeyValueStore&) {}},
      {"this version", [](KeyValueStore& s) { s.set_int(kFormatVersionKey, kFormatVersion); }},
      {"an older one", [](KeyValueStore& s) { s.set_int(kFormatVersionKey, 0); }},
      {"a text", [](KeyValueStore& s) { s.set_text(kFormatVersionKey, "99"); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    fs::remove(path_);
    {
      auto store = open();
      ASSERT_TRUE(store);
      c.stamp(*store);
      store->set_int("kept", 5);
      ASSERT_TRUE(store->flush());
    }
    auto store = open();
    ASSERT_TRUE(store);
    EXPECT_EQ(store->get_int("kept"), 5);
    EXPECT_TRUE(store->warning().empty());
  }
}

TEST_F(SqliteStoreTest, BackupsRotateAtTheirPaceAndKeepWhatWasLastFlushed) {
  auto store = open();
  ASSERT_TRUE(store);
  auto backup = [&](int n) -> std::string {
    const std::string p = SqliteStore::backup_path(path_, n);
    if (!fs::exists(p)) return "none";
    return raw_query(p, "SELECT value FROM entries WHERE key = 'v'");
  };
  store->set_backup_interval(0);
  for (int v = 1; v <= 5; ++v) {
    store->set_int("v", v);
    ASSERT_TRUE(store->flush());
  }
  // The first flush had nothing to keep; each later one kept the value before it.
  EXPECT_EQ(store->backups_made(), 4);
  EXPECT_EQ(backup(1), "4");
  EXPECT_EQ(backup(2), "3");
  EXPECT_EQ(backup(3), "2");
  EXPECT_EQ(backup(4), "none");

  // At the shipped pace, saves in quick succession keep no more copies, unless one is asked for.
  store->set_backup_interval(SqliteStore::kBackupInterval);
  store->set_int("v", 6);
  ASSERT_TRUE(store->flush());
  EXPECT_EQ(store->backups_made(), 4);
  store->back_up_before_next_flush();
  store->set_int("v", 7);
  ASSERT_TRUE(store->flush());
  EXPECT_EQ(store->backups_made(), 5);
  EXPECT_EQ(backup(1), "6");
  EXPECT_EQ(store->get_int("v"), 7);
  EXPECT_EQ(log_.count(LogLevel::Error), 0u);

  // A new session finds the newest backup's age in its file.
  store.reset();
  store = open();
  store->set_int("v", 8);
  ASSERT_TRUE(store->flush());
  EXPECT_EQ(store->backups_made(), 0);
}

TEST_F(SqliteStoreTest, ADamagedFileGivesWayToTheNewestBackupThatOpens) {
  struct Case {
    const char* what;
    bool break_newest_backup;
    const char* expected;  // the value read back, or null for a fresh save
  };
  const Case cases[] = {
      {"newest backup", false, "3"},
      {"the one before, when the newest is broken too", true, "2"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TempDir dir;
    const std::string path = dir.file("save.db");
    {
      auto store = SqliteStore::open(path, log_);
      ASSERT_TRUE(store);
      store->set_backup_interval(0);
      for (int v = 1; v <= 4; ++v) {
        store->set_text("v", std::to_string(v) + std::string(5000, ' '));  // pages to overwrite
        ASSERT_TRUE(store->flush());
      }
    }
    std::string bytes = read_file(path);
    for (size_t i = 4096; i < bytes.size(); ++i) bytes[i] = char(i * 7);
    write_file(path, bytes);
    if (c.break_newest_backup) write_file(SqliteStore::backup_path(path, 1), "not a save");
    log_.clear();

    auto store = SqliteStore::open(path, log_);
    ASSERT_TRUE(store);
    EXPECT_EQ(store->get_text("v").substr(0, 1), c.expected);
    // Said on screen and in the log, with the backup's time.
    struct stat st {};
    ASSERT_EQ(::stat(SqliteStore::backup_path(path, c.break_newest_backup ? 2 : 1).c_str(), &st),
              0);
    std::tm local{};
    localtime_r(&st.st_mtime, &local);
    char when[32];
    std::strftime(when, sizeof when, "%Y-%m-%d %H:%M", &local);
    EXPECT_NE(store->warning().find(std::string("backup of ") + when), std::string::npos)
        << store->warning();
    EXPECT_TRUE(log_.contains(std::string("of ") + when));
    bool aside = false;
    for (const auto& entry : fs::directory_iterator(dir.path()))
      if (entry.path().filename().string().starts_with("save.db.corrupt-"))
        aside = read_file(entry.path()) == bytes;
    EXPECT_TRUE(aside) << "the damaged file is kept as it was";
    EXPECT_TRUE(fs::exists(SqliteStore::backup_path(path, 3))) << "the backups stay";
    // The restored save is a store like any other.
    store->set_int("after", 1);
    ASSERT_TRUE(store->flush());
    store.reset();
    store = SqliteStore::open(path, log_);
    EXPECT_EQ(store->get_int("after"), 1);
    EXPECT_TRUE(store->warning().empty());
  }
}

// --- Where saves live --------------------------------------------------------------------------

class DefaultStorePathTest : public testing::Test {
 protected:
  void SetUp() override {
    for (auto& [name, value] : saved_)
      if (const char* v = std::getenv(name)) value = v;
  }
  void TearDown() override {
    for (auto& [name, value] : saved_) {
      if (value) {
        setenv(name, value->c_str(), 1);
      } else {
        unsetenv(name);
      }
    }
  }
  std::pair<const char*, std::optional<std::string>> saved_[2] = {{"XDG_DATA_HOME", {}},
                                                                  {"HOME", {}}};
};

TEST_F(DefaultStorePathTest, FollowsXdgDataHome) {
  struct Case {
    const char* xdg;  // null: unset
    const char* want;
  };
  const Case cases[] = {
      {"/data/user", "/data/user/menagerie/save.db"},
      {nullptr, "/home/player/.local/share/menagerie/save.db"},
      {"", "/home/player/.local/share/menagerie/save.db"},
      {"relative/dir", "/home/player/.local/share/menagerie/save.db"},
  };
  setenv("HOME", "/home/player", 1);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.xdg ? c.xdg : "(unset)");
    if (c.xdg) {
      setenv("XDG_DATA_HOME", c.xdg, 1);
    } else {
      unsetenv("XDG_DATA_HOME");
    }
    EXPECT_EQ(default_store_path(), c.want);
  }
}

}  // namespace
}  // namespace engine
