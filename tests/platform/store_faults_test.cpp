// The save file in hostile places: pipes and devices, keys stored as other types, a read-only
// file, and a file whose own schema refuses writes.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <linux/fs.h>
#include <sqlite3.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "platform/log.h"
#include "platform/memory_store.h"
#include "platform/sqlite_store.h"

namespace engine {
namespace {

namespace fs = std::filesystem;

class StoreFaultsTest : public testing::Test {
 protected:
  StoreFaultsTest() {
    dir_ =
        fs::temp_directory_path() / ("menagerie-store-faults-" + std::to_string(getpid()) + "-" +
                                     testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(dir_);
    fs::create_directories(dir_);
    path_ = (dir_ / "save.db").string();
    log_.set_echo(false);
  }
  ~StoreFaultsTest() override {
    std::error_code ec;
    fs::remove_all(dir_, ec);
  }

  // A save holding a few values, closed so the file alone holds them; returns its bytes.
  std::string saved_file() {
    auto store = SqliteStore::open(path_, log_);
    store->set_text("Currency_Cash", "90");
    store->set_int("Business_OwnedTotal_Tiger", 2);
    store->set_float("Level_UserLevel", 1);
    store->flush();
    store.reset();
    return bytes(path_);
  }
  static std::string bytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
  }
  std::string query(const std::string& sql) const {
    sqlite3* db = nullptr;
    sqlite3_open_v2(path_.c_str(), &db, SQLITE_OPEN_READONLY, nullptr);
    sqlite3_stmt* stmt = nullptr;
    std::string out;
    if (sqlite3_prepare_v2(db, sql.c_str(), -1, &stmt, nullptr) == SQLITE_OK &&
        sqlite3_step(stmt) == SQLITE_ROW) {
      const auto* t = reinterpret_cast<const char*>(sqlite3_column_text(stmt, 0));
      out = t ? t : "";
    } else {
      out = std::string("error: ") + sqlite3_errmsg(db);
    }
    sqlite3_finalize(stmt);
    sqlite3_close(db);
    return out;
  }
  void exec(const std::string& sql) const {
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(path_.c_str(), &db), SQLITE_OK);
    char* error = nullptr;
    EXPECT_EQ(sqlite3_exec(db, sql.c_str(), nullptr, nullptr, &error), SQLITE_OK) << error;
    sqlite3_free(error);
    sqlite3_close(db);
  }

  fs::path dir_;
  std::string path_;
  Log log_;
};

TEST_F(StoreFaultsTest, PipesFoldersAndDevicesAreRefusedAtOnce) {
  struct Case {
    const char* what;
    std::function<void(const std::string& path)> make;
  };
  const Case cases[] = {
      {"a pipe as the file", [](const std::string& p) { ASSERT_EQ(mkfifo(p.c_str(), 0600), 0); }},
      {"a pipe as its WAL",
       [](const std::string& p) { ASSERT_EQ(mkfifo((p + "-wal").c_str(), 0600), 0); }},
      {"a folder as the file", [](const std::string& p) { fs::create_directory(p); }},
      {"a link to a device", [](const std::string& p) { fs::create_symlink("/dev/zero", p); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    for (const char* suffix : {"", "-wal"}) fs::remove_all(path_ + suffix);
    c.make(path_);
    log_.clear();
    const auto start = std::chrono::steady_clock::now();
    auto store = open_or_memory(path_, log_);
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(5));
    ASSERT_TRUE(store);
    EXPECT_NE(dynamic_cast<MemoryStore*>(store.get()), nullptr);
    EXPECT_TRUE(log_.contains("is not a regular file")) << log_.lines()[0].text;
    EXPECT_NE(store->warning(), "");
  }
  fs::remove_all(path_);
  fs::remove_all(path_ + "-wal");
  auto fine = open_or_memory(path_, log_);
  EXPECT_EQ(fine->warning(), "");
}

TEST_F(StoreFaultsTest, AKeyStoredAsABlobIsOneTextRowAfterTheNextSave) {
  struct Case {
    const char* what;
    const char* sql;
    const char* loaded;  // the value the store reads
  };
  const Case cases[] = {
      {"a blob key alone",
       "UPDATE entries SET key = CAST(key AS BLOB), value = '999' "
       "WHERE key = 'Currency_Cash'",
       "999"},
      {"a blob key beside the text key",
       "INSERT INTO entries VALUES (CAST('Currency_Cash' AS BLOB), 2, '999')", "90"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    fs::remove(path_);
    saved_file();
    exec(c.sql);
    {
      auto store = SqliteStore::open(path_, log_);
      ASSERT_TRUE(store);
      EXPECT_EQ(store->get_text("Currency_Cash"), c.loaded);
      EXPECT_EQ(store->keys().size(), 3u);
      store->set_int("Business_OwnedTotal_Tiger", 3);
      ASSERT_TRUE(store->flush());
    }
    EXPECT_EQ(query("SELECT count(*) FROM entries WHERE CAST(key AS TEXT) = 'Currency_Cash'"), "1");
    EXPECT_EQ(query("SELECT count(*) FROM entries WHERE typeof(key) != 'text'"), "0");
    auto store = SqliteStore::open(path_, log_);
    EXPECT_EQ(store->get_text("Currency_Cash"), c.loaded);
    EXPECT_EQ(store->get_int("Business_OwnedTotal_Tiger"), 3);
  }
}

// Makes the file read-only for this process: immutable for the superuser, whom modes do not stop.
class ReadOnly {
 public:
  explicit ReadOnly(const std::string& path) : path_(path) {
    if (geteuid() != 0) {
      ok_ = chmod(path.c_str(), 0444) == 0;
      return;
    }
    ok_ = set_immutable(true);
  }
  ~ReadOnly() {
    if (geteuid() == 0)
      set_immutable(false);
    else
      chmod(path_.c_str(), 0644);
  }
  bool ok() const { return ok_; }

 private:
  bool set_immutable(bool on) {
    const int fd = ::open(path_.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return false;
    int flags = 0;
    bool done = ioctl(fd, FS_IOC_GETFLAGS, &flags) == 0;
    flags = on ? flags | FS_IMMUTABLE_FL : flags & ~FS_IMMUTABLE_FL;
    done = done && ioctl(fd, FS_IOC_SETFLAGS, &flags) == 0;
    ::close(fd);
    return done;
  }
  std::string path_;
  bool ok_ = false;
};

TEST_F(StoreFaultsTest, AReadOnlyFileIsReadAndChangesStayInMemory) {
  const std::string before = saved_file();
  ReadOnly guard(path_);
  if (!guard.ok()) GTEST_SKIP() << "this file system cannot make the file read-only";
  auto store = SqliteStore::open(path_, log_);
  ASSERT_TRUE(store);
  EXPECT_TRUE(store->read_only());
  EXPECT_EQ(store->get_text("Currency_Cash"), "90");
  EXPECT_EQ(store->get_int("Business_OwnedTotal_Tiger"), 2);
  EXPECT_NE(store->warning(), "");
  EXPECT_TRUE(log_.contains("read-only"));
  store->set_text("Currency_Cash", "77");
  store->delete_key("Level_UserLevel");
  EXPECT_FALSE(store->flush());
  EXPECT_EQ(store->get_text("Currency_Cash"), "77");
  EXPECT_FALSE(store->has("Level_UserLevel"));
  store.reset();
  EXPECT_EQ(bytes(path_), before);
}

TEST_F(StoreFaultsTest, AFileThatRefusesWritesIsKeptAsideAndAFreshOneTakesEverything) {
  struct Case {
    const char* what;
    const char* sql;
  };
  const Case cases[] = {
      {"a trigger refusing updates",
       "CREATE TRIGGER t BEFORE UPDATE ON entries BEGIN SELECT RAISE(ABORT, 'no'); END"},
      {"a trigger refusing inserts",
       "CREATE TRIGGER t BEFORE INSERT ON entries BEGIN SELECT RAISE(ABORT, 'no'); END"},
      {"a trigger refusing deletes",
       "CREATE TRIGGER t BEFORE DELETE ON entries BEGIN SELECT RAISE(ABORT, 'no'); END"},
      {"a check on the values",
       "DROP TABLE entries; CREATE TABLE entries (key TEXT PRIMARY KEY NOT NULL, type INTEGER "
       "NOT NULL, value CHECK (value != '77')) WITHOUT ROWID; INSERT INTO entries VALUES "
       "('Currency_Cash', 2, '90'), ('Business_OwnedTotal_Tiger', 0, 2), "
       "('Level_UserLevel', 1, 1.0)"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    for (const auto& e : fs::directory_iterator(dir_)) fs::remove_all(e.path());
    saved_file();
    exec(c.sql);
    const std::string before = bytes(path_);
    log_.clear();
    auto store = SqliteStore::open(path_, log_);
    ASSERT_TRUE(store);
    store->set_text("Currency_Cash", "77");
    store->set_text("Stat_New", "x");
    store->delete_key("Level_UserLevel");
    EXPECT_TRUE(store->flush());
    EXPECT_NE(store->warning(), "");
    EXPECT_FALSE(store->read_only());
    // The refusing file is kept as it was, beside the fresh one.
    std::vector<fs::path> aside;
    for (const auto& e : fs::directory_iterator(dir_))
      if (e.path().filename().string().starts_with("save.db.unwritable-"))
        aside.push_back(e.path());
    ASSERT_EQ(aside.size(), 1u);
    EXPECT_EQ(bytes(aside[0].string()), before);
    EXPECT_TRUE(log_.contains(aside[0].string()));
    // Later saves go on into the fresh file, and the next start reads it.
    store->set_int("Business_OwnedTotal_Tiger", 4);
    EXPECT_TRUE(store->flush());
    store.reset();
    auto reopened = SqliteStore::open(path_, log_);
    ASSERT_TRUE(reopened);
    EXPECT_EQ(reopened->get_text("Currency_Cash"), "77");
    EXPECT_EQ(reopened->get_text("Stat_New"), "x");
    EXPECT_EQ(reopened->get_int("Business_OwnedTotal_Tiger"), 4);
    EXPECT_FALSE(reopened->has("Level_UserLevel"));
    EXPECT_EQ(reopened->warning(), "");
  }
}

TEST_F(StoreFaultsTest, ABusyFileIsNotMovedAside) {
  saved_file();
  auto store = SqliteStore::open(path_, log_);
  sqlite3* other = nullptr;
  ASSERT_EQ(sqlite3_open(path_.c_str(), &other), SQLITE_OK);
  ASSERT_EQ(sqlite3_exec(other, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr), SQLITE_OK);
  store->set_text("Currency_Cash", "77");
  EXPECT_FALSE(store->flush());
  sqlite3_exec(other, "ROLLBACK", nullptr, nullptr, nullptr);
  sqlite3_close(other);
  EXPECT_EQ(store->warning(), "");
  for (const auto& e : fs::directory_iterator(dir_))
    EXPECT_FALSE(e.path().filename().string().starts_with("save.db.unwritable-"));
  EXPECT_TRUE(store->flush());
}

}  // namespace
}  // namespace engine
