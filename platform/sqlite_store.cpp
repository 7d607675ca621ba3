// The SQLite-backed store: loading, flushing changed rows, backups, moving broken files aside and
// the background WAL checkpoint.
#include "platform/sqlite_store.h"

#include <fcntl.h>
#include <sqlite3.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <condition_variable>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <limits>
#include <mutex>
#include <thread>
#include <utility>

#include "platform/log.h"

namespace engine {

namespace fs = std::filesystem;

namespace {

// How long a flush waits for a lock held by another process before it gives up and keeps the
// changes for the next flush. Checkpoints here are PASSIVE and never block a writer.
constexpr int kBusyTimeoutMs = 200;

constexpr const char* kCreateTable =
    "CREATE TABLE IF NOT EXISTS entries ("
    "key TEXT PRIMARY KEY NOT NULL, type INTEGER NOT NULL, value) WITHOUT ROWID";

bool is_corruption(int rc) {
  const int primary = rc & 0xff;
  return primary == SQLITE_CORRUPT || primary == SQLITE_NOTADB;
}

// A failure that a later flush may not meet again: a lock, a full disk, a failing device.
// Anything else (a constraint or trigger of the file, a file that turned read-only) refuses every
// flush alike.
bool may_pass(int rc) {
  switch (rc & 0xff) {
    case SQLITE_BUSY:
    case SQLITE_LOCKED:
    case SQLITE_FULL:
    case SQLITE_IOERR:
    case SQLITE_NOMEM:
    case SQLITE_INTERRUPT:
    case SQLITE_PROTOCOL:
      return true;
    default:
      return false;
  }
}

// Runs `sql` and returns its result code; `first` gets the first column of the first row.
int run_sql(sqlite3* db, const char* sql, std::string* first = nullptr) {
  sqlite3_stmt* stmt = nullptr;
  int rc = sqlite3_prepare_v2(db, sql, -1, &stmt, nullptr);
  if (rc != SQLITE_OK) return rc;
  bool got_row = false;
  while ((rc = sqlite3_step(stmt)) == SQLITE_ROW) {
    if (first && !got_row) {
      const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(stmt, 0));
      first->assign(text ? text : "");
    }
    got_row = true;
  }
  sqlite3_finalize(stmt);
  return rc == SQLITE_DONE ? SQLITE_OK : rc;
}

// Steps a prepared statement that returns no rows and resets it for the next use.
int step(sqlite3_stmt* stmt) {
  int rc = sqlite3_step(stmt);
  sqlite3_reset(stmt);
  return rc;
}

std::string timestamp() {
  std::time_t now = std::time(nullptr);
  std::tm local{};
  localtime_r(&now, &local);
  char buf[32];
  std::strftime(buf, sizeof buf, "%Y%m%d-%H%M%S", &local);
  return buf;
}

// Moves the file and its WAL to "<path><tag><timestamp>" (a number appended when that is taken)
// and drops its shared-memory index, so a fresh store starts clean.
bool move_aside(const std::string& path, const char* tag, std::string& aside, std::string& error) {
  const std::string base = path + tag + timestamp();
  std::error_code ec;
  aside = base;
  for (int n = 2; fs::exists(aside, ec) || fs::exists(aside + "-wal", ec); ++n)
    aside = base + "-" + std::to_string(n);
  fs::rename(path, aside, ec);
  if (ec) {
    error = ec.message();
    return false;
  }
  for (const char* suffix : {"-wal", "-journal"})
    if (fs::exists(path + suffix, ec)) fs::rename(path + suffix, aside + suffix, ec);
  fs::remove(path + "-shm", ec);
  return true;
}

}  // namespace

// A page without cross-origin isolation has no threads: there the checkpoint runs at once, on the
// same loop as the flush that asked for it.
#if defined(__EMSCRIPTEN__) && !defined(__EMSCRIPTEN_PTHREADS__)
#define MENAGERIE_CHECKPOINT_THREAD 0
#else
#define MENAGERIE_CHECKPOINT_THREAD 1
#endif

// Runs PASSIVE checkpoints on its own connection and thread when asked, and once when it stops.
class WalCheckpointer {
 public:
#if MENAGERIE_CHECKPOINT_THREAD
  WalCheckpointer(std::string path, Durability d)
      : path_(std::move(path)), durability_(d), thread_([this] { run(); }) {}
#else
  WalCheckpointer(std::string path, Durability d) : path_(std::move(path)), durability_(d) {
    connect();
  }
#endif
  ~WalCheckpointer() {
    stop();
  }

  // Runs the last checkpoint and waits for the thread to end.
  void stop() {
#if MENAGERIE_CHECKPOINT_THREAD
    if (!thread_.joinable()) return;
    {
      std::lock_guard lock(mutex_);
      stop_ = true;
    }
    wake_.notify_one();
    thread_.join();
#else
    if (db_) checkpoint(db_);
    sqlite3_close(db_);
    db_ = nullptr;
#endif
  }

  void request() {
#if MENAGERIE_CHECKPOINT_THREAD
    {
      std::lock_guard lock(mutex_);
      requested_ = true;
    }
    wake_.notify_one();
#else
    if (db_) checkpoint(db_);
#endif
  }

  // The first error since the last call, or empty.
  std::string take_error() {
    std::lock_guard lock(mutex_);
    return std::exchange(error_, {});
  }

  int done() const {
    return done_.load();
  }

 private:
  void connect() {
    if (sqlite3_open_v2(path_.c_str(), &db_, SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOMUTEX,
                        nullptr) != SQLITE_OK) {
      fail(std::string("cannot open a checkpoint connection: ") + sqlite3_errmsg(db_));
      sqlite3_close(db_);
      db_ = nullptr;
    } else {
      sqlite3_busy_timeout(db_, 1000);  // off the frame loop: waiting here costs nothing
      // A checkpoint syncs the file before the WAL may be reused only when synchronous is on.
      run_sql(db_, durability_ == Durability::Full ? "PRAGMA synchronous=FULL"
                                                   : "PRAGMA synchronous=NORMAL");
    }
  }

  void run() {
#ifdef __linux__
    // Background work: let the frame loop have the core first when both want it.
    setpriority(PRIO_PROCESS, static_cast<id_t>(gettid()), 10);
#endif
    connect();
    std::unique_lock lock(mutex_);
    for (;;) {
      wake_.wait(lock, [this] { return requested_ || stop_; });
      const bool last = stop_;
      requested_ = false;
      lock.unlock();
      if (db_) checkpoint(db_);
      lock.lock();
      if (last) break;
    }
    lock.unlock();
    sqlite3_close(db_);
  }

  void checkpoint(sqlite3* db) {
    // A connection finds the WAL only once it has read the file; until then a checkpoint
    // silently does nothing.
    int rc = run_sql(db, "SELECT count(*) FROM sqlite_master");
    if (rc == SQLITE_OK)
      rc = sqlite3_wal_checkpoint_v2(db, nullptr, SQLITE_CHECKPOINT_PASSIVE, nullptr, nullptr);
    if (rc == SQLITE_OK) {
      ++done_;
    } else if (rc != SQLITE_BUSY) {
      fail(std::string("checkpoint failed: ") + sqlite3_errmsg(db));
    }
  }

  void fail(std::string message) {
    std::lock_guard lock(mutex_);
    if (error_.empty()) error_ = std::move(message);
  }

  std::string path_;
  Durability durability_;
  std::mutex mutex_;
  std::condition_variable wake_;
  bool requested_ = false;
  bool stop_ = false;
  std::string error_;
  std::atomic<int> done_{0};
  sqlite3* db_ = nullptr;  // the checkpoint connection
#if MENAGERIE_CHECKPOINT_THREAD
  std::thread thread_;  // last: starts once everything above exists
#endif
};

SqliteStore::SqliteStore(std::string path, Log& log, Durability d)
    : path_(std::move(path)), log_(log), durability_(d) {}

SqliteStore::~SqliteStore() {
  close_connection();
}

std::unique_ptr<SqliteStore> SqliteStore::open(const std::string& path, Log& log, Durability d,
                                               std::string* refusal) {
  const fs::path parent = fs::path(path).parent_path();
  std::error_code ec;
  if (!parent.empty() && !fs::is_directory(parent, ec)) {
    fs::create_directories(parent, ec);
    if (ec) {
      log.error("Cannot create the folder '" + parent.string() + "' for the save file '" + path +
                "': " + ec.message());
      return nullptr;
    }
  }
  std::string told;  // what the player hears of a file set aside
  for (int attempt = 0;; ++attempt) {
    std::optional<OpenError> error = special_file(path);
    if (!error) error = foreign_file(path);
    if (!error) {
      std::unique_ptr<SqliteStore> store(new SqliteStore(path, log, d));
      error = store->connect();
      if (!error) {
        if (!told.empty()) store->set_warning(told);
        return store;
      }
    }
    if (error->newer) {
      log.error("The save file '" + path + "' is left as it is: " + error->reason +
                ". Progress made now is kept in memory only.");
      if (refusal)
        *refusal =
            "Your save was made by a newer version of the game and is kept as it is: update the "
            "game to go on with it. Progress made now is not saved.";
      return nullptr;
    }
    if (!error->corrupt || attempt > 0) {
      log.error("Cannot open the save file '" + path + "': " + error->reason);
      return nullptr;
    }
    std::string aside, move_error;
    if (!move_aside(path, ".corrupt-", aside, move_error)) {
      log.error("The save file '" + path + "' is not a valid save (" + error->reason +
                ") and could not be moved aside to '" + aside + "': " + move_error);
      return nullptr;
    }
    log.error("The save file '" + path + "' is not a valid save (" + error->reason +
              "); moved it to '" + aside + "'.");
    if (auto restored = restore_backup(path, log, d, aside)) return restored;
    log.error("No backup of '" + path + "' can be read; started a fresh save.");
    told =
        "Your save file was damaged and no backup of it could be read, so the zoo starts afresh. "
        "The damaged file is kept beside the save.";
  }
}

std::string SqliteStore::backup_path(const std::string& path, int n) {
  return path + ".backup-" + std::to_string(n);
}

std::unique_ptr<SqliteStore> SqliteStore::restore_backup(const std::string& path, Log& log,
                                                         Durability d, const std::string& aside) {
  std::error_code ec;
  auto remove_copy = [&] {
    for (const char* suffix : {"", "-wal", "-shm", "-journal"}) fs::remove(path + suffix, ec);
  };
  for (int n = 1; n <= kBackups; ++n) {
    const std::string backup = backup_path(path, n);
    struct stat st {};
    if (::stat(backup.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) continue;
    remove_copy();
    fs::copy_file(backup, path, fs::copy_options::overwrite_existing, ec);
    std::optional<OpenError> error;
    if (ec) error = OpenError{false, "cannot copy it: " + ec.message()};
    if (!error) error = foreign_file(path);
    std::unique_ptr<SqliteStore> store;
    if (!error) {
      store.reset(new SqliteStore(path, log, d));
      error = store->connect();
    }
    if (!error) {
      std::tm local{};
      localtime_r(&st.st_mtime, &local);
      char when[32];
      std::strftime(when, sizeof when, "%Y-%m-%d %H:%M", &local);
      log.error("The save file '" + path + "' was damaged; it is kept as '" + aside +
                "' and the game goes on from the backup '" + backup + "' of " + when + ".");
      store->set_warning(std::string("Your save file was damaged. The game goes on from its backup "
                                     "of ") +
                         when + "; the damaged file is kept beside it.");
      store->last_backup_ = st.st_mtime;
      return store;
    }
    store.reset();
    remove_copy();
    log.error("The backup '" + backup + "' cannot be used either: " + error->reason);
  }
  return nullptr;
}

// A pipe, a device or a folder where the file or its journals should be would block the game or
// make no sense as a save; it is refused and left alone.
std::optional<SqliteStore::OpenError> SqliteStore::special_file(const std::string& path) {
  for (const char* suffix : {"", "-wal", "-shm", "-journal"}) {
    struct stat st {};
    const std::string p = path + suffix;
    if (::stat(p.c_str(), &st) == 0 && !S_ISREG(st.st_mode))
      return OpenError{false, "'" + p + "' is not a regular file"};
  }
  return std::nullopt;
}

// SQLite would drop the WAL beside a file too short to be a database before it says so; a file
// without the SQLite header is recognised here first, so it moves aside as found.
std::optional<SqliteStore::OpenError> SqliteStore::foreign_file(const std::string& path) {
  // Without blocking, in case the path became a pipe since it was looked at.
  const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) return std::nullopt;  // new, or not readable: the connection will tell
  struct stat st {};
  if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    ::close(fd);
    return OpenError{false, "'" + path + "' is not a regular file"};
  }
  char header[16] = {};
  ssize_t got = 0;
  while (got < static_cast<ssize_t>(sizeof header)) {
    const ssize_t n = ::read(fd, header + got, sizeof header - static_cast<size_t>(got));
    if (n <= 0) break;
    got += n;
  }
  ::close(fd);
  if (got == 0) return std::nullopt;  // empty: a fresh database
  if (got == sizeof header && std::memcmp(header, "SQLite format 3", 16) == 0) return std::nullopt;
  return OpenError{true, "not an SQLite database"};
}

std::optional<SqliteStore::OpenError> SqliteStore::connect() {
  auto failure = [this](int rc, const std::string& what) {
    return OpenError{is_corruption(rc), what + ": " + sqlite3_errmsg(db_)};
  };
  // A WAL left by a process that was killed is folded in while the game starts up.
  std::error_code ec;
  const bool left_wal = fs::file_size(path_ + "-wal", ec) > 0 && !ec;
  int rc =
      sqlite3_open_v2(path_.c_str(), &db_,
                      SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX, nullptr);
  if (rc != SQLITE_OK) return failure(rc, "cannot open");
  sqlite3_extended_result_codes(db_, 1);
  sqlite3_busy_timeout(db_, kBusyTimeoutMs);

  std::string check;
  rc = run_sql(db_, "PRAGMA quick_check", &check);
  if (rc != SQLITE_OK) return failure(rc, "integrity check");
  if (check != "ok") return OpenError{true, "integrity check: " + check};
  const bool read_only = sqlite3_db_readonly(db_, "main") == 1;

  // Read before writing anything, so a file that turns out not to be a store is moved aside as
  // it was found.
  if (auto error = load()) return error;
  if (auto version = newer_format(*this)) {
    // Closing without a checkpoint leaves the file and its WAL exactly as they were.
    sqlite3_db_config(db_, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);
    return OpenError{false,
                     "it was written by a newer version of the game (save format " +
                         std::to_string(*version) + "; this one reads up to " +
                         std::to_string(kFormatVersion) + ")",
                     true};
  }
  if (read_only) {
    keep_in_memory("the file is read-only");
    return std::nullopt;
  }

  std::string mode;
  rc = run_sql(db_, "PRAGMA journal_mode=WAL", &mode);
  if (rc != SQLITE_OK) return failure(rc, "cannot switch to WAL");
  if (mode != "wal") {
    log_.error("The save file '" + path_ + "' stays in journal mode '" + mode +
               "'; saves remain atomic, but each one is slower.");
  }
  rc = run_sql(db_, durability_ == Durability::Full ? "PRAGMA synchronous=FULL"
                                                    : "PRAGMA synchronous=NORMAL");
  if (rc == SQLITE_OK) rc = run_sql(db_, "PRAGMA wal_autocheckpoint=0");
  // A WAL that grew during a burst of saves is cut back to this size when it starts afresh.
  if (rc == SQLITE_OK) rc = run_sql(db_, "PRAGMA journal_size_limit=4194304");
  if (rc != SQLITE_OK) return failure(rc, "cannot configure");
  rc = run_sql(db_, kCreateTable);
  if (rc != SQLITE_OK) return failure(rc, "cannot create the table");

  const std::pair<sqlite3_stmt**, const char*> statements[] = {
      {&begin_, "BEGIN IMMEDIATE"},
      {&commit_, "COMMIT"},
      {&rollback_, "ROLLBACK"},
      {&upsert_,
       "INSERT INTO entries (key, type, value) VALUES (?1, ?2, ?3) "
       "ON CONFLICT (key) DO UPDATE SET type = excluded.type, value = excluded.value"},
      {&delete_one_, "DELETE FROM entries WHERE key = ?1"},
      {&delete_every_, "DELETE FROM entries"},
  };
  for (auto [stmt, sql] : statements) {
    rc = sqlite3_prepare_v3(db_, sql, -1, SQLITE_PREPARE_PERSISTENT, stmt, nullptr);
    // The table exists, so a statement that does not compile means a table of another shape.
    if (rc != SQLITE_OK)
      return OpenError{true, std::string("unexpected table: ") + sqlite3_errmsg(db_)};
  }

  struct stat st {};
  if (last_backup_ == 0 && ::stat(backup_path(path_, 1).c_str(), &st) == 0)
    last_backup_ = st.st_mtime;
  checkpointer_ = std::make_unique<WalCheckpointer>(path_, durability_);
  sqlite3_wal_hook(db_, &SqliteStore::on_wal_commit, this);
  if (left_wal) checkpointer_->request();
  return std::nullopt;
}

std::optional<SqliteStore::OpenError> SqliteStore::load() {
  sqlite3_stmt* stmt = nullptr;
  int rc = sqlite3_prepare_v2(db_, "SELECT key, type, value, typeof(key) = 'text' FROM entries", -1,
                              &stmt, nullptr);
  if (rc != SQLITE_OK && std::string_view(sqlite3_errmsg(db_)).starts_with("no such table")) {
    return std::nullopt;  // a new file
  }
  if (rc != SQLITE_OK) {
    OpenError error{true, std::string("unexpected table: ") + sqlite3_errmsg(db_)};
    sqlite3_finalize(stmt);
    return error;
  }
  size_t skipped = 0;
  std::string first_skipped;
  // Rows whose key was stored as something other than a text (a blob, a number): the game looks
  // keys up as texts, so each takes the text of its bytes, gives way to a text row of the same
  // key, and is written back as a text row with the next flush.
  std::vector<std::pair<std::string, StoreValue>> foreign;
  while ((rc = sqlite3_step(stmt)) == SQLITE_ROW) {
    const bool text_key = sqlite3_column_int(stmt, 3) != 0;
    if (!text_key) purge_foreign_keys_ = true;
    if (sqlite3_column_type(stmt, 0) == SQLITE_NULL) continue;
    const auto* key_text = reinterpret_cast<const char*>(sqlite3_column_text(stmt, 0));
    std::string_view key(key_text ? key_text : "", sqlite3_column_bytes(stmt, 0));
    const int kind = sqlite3_column_type(stmt, 2);
    std::optional<StoreValue> value;
    switch (sqlite3_column_type(stmt, 1) == SQLITE_INTEGER ? sqlite3_column_int64(stmt, 1) : -1) {
      case static_cast<int>(StoreType::Int): {
        const sqlite3_int64 v = sqlite3_column_int64(stmt, 2);
        if (kind == SQLITE_INTEGER && v >= std::numeric_limits<int32_t>::min() &&
            v <= std::numeric_limits<int32_t>::max())
          value = static_cast<int32_t>(v);
        break;
      }
      case static_cast<int>(StoreType::Float):
        // SQLite keeps a NaN as NULL.
        if (kind == SQLITE_FLOAT || kind == SQLITE_INTEGER || kind == SQLITE_NULL)
          value = kind == SQLITE_NULL ? std::numeric_limits<float>::quiet_NaN()
                                      : static_cast<float>(sqlite3_column_double(stmt, 2));
        break;
      case static_cast<int>(StoreType::Text): {
        const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(stmt, 2));
        if (kind == SQLITE_TEXT)
          value = std::string(text ? text : "", static_cast<size_t>(sqlite3_column_bytes(stmt, 2)));
        break;
      }
      default:
        break;
    }
    if (!value) {
      if (skipped++ == 0) first_skipped = key;
    } else if (!text_key) {
      foreign.emplace_back(std::string(key), std::move(*value));
    } else {
      std::visit(
          [&](auto& v) {
            using T = std::decay_t<decltype(v)>;
            if constexpr (std::is_same_v<T, int32_t>) entries_.set_int(key, v);
            if constexpr (std::is_same_v<T, float>) entries_.set_float(key, v);
            if constexpr (std::is_same_v<T, std::string>) entries_.set_text(key, v);
          },
          *value);
    }
  }
  sqlite3_finalize(stmt);
  for (auto& [key, value] : foreign) {
    if (entries_.has(key)) continue;
    std::visit(
        [&, &k = key](auto& v) {
          using T = std::decay_t<decltype(v)>;
          if constexpr (std::is_same_v<T, int32_t>) mark_dirty(entries_.set_int(k, v));
          if constexpr (std::is_same_v<T, float>) mark_dirty(entries_.set_float(k, v));
          if constexpr (std::is_same_v<T, std::string>) mark_dirty(entries_.set_text(k, v));
        },
        value);
  }
  if (rc != SQLITE_DONE) {
    return OpenError{is_corruption(rc), std::string("cannot read: ") + sqlite3_errmsg(db_)};
  }
  if (skipped > 0) {
    log_.error("The save file '" + path_ + "' has " + std::to_string(skipped) +
               " unreadable entries (the first is key '" + first_skipped + "'); they are ignored.");
  }
  if (purge_foreign_keys_) {
    log_.error("The save file '" + path_ +
               "' has entries whose key is not a text; the next save stores them as texts.");
  }
  return std::nullopt;
}

void SqliteStore::mark_dirty(StoreEntries::Node* node) {
  if (!node) return;  // the same value again
  if (!node->second.dirty) {
    node->second.dirty = true;
    dirty_.push_back(node);
  }
  if (!deleted_.empty()) {
    if (auto it = deleted_.find(node->first); it != deleted_.end()) deleted_.erase(it);
  }
}

void SqliteStore::set_int(std::string_view key, int32_t v) {
  mark_dirty(entries_.set_int(key, v));
}

void SqliteStore::set_float(std::string_view key, float v) {
  mark_dirty(entries_.set_float(key, v));
}

void SqliteStore::set_text(std::string_view key, std::string_view v) {
  mark_dirty(entries_.set_text(key, v));
}

void SqliteStore::delete_key(std::string_view key) {
  StoreEntries::Node* node = entries_.node(key);
  if (!node) return;
  if (node->second.dirty) std::erase(dirty_, node);
  deleted_.emplace(key);
  entries_.erase(key);
}

void SqliteStore::delete_all() {
  entries_.clear();
  dirty_.clear();
  deleted_.clear();
  cleared_ = true;
}

int SqliteStore::write_row(const std::string& key, const StoreValue& value) {
  sqlite3_bind_text(upsert_, 1, key.data(), static_cast<int>(key.size()), SQLITE_STATIC);
  sqlite3_bind_int(upsert_, 2, static_cast<int>(value.index()));
  if (const auto* i = std::get_if<int32_t>(&value)) {
    sqlite3_bind_int(upsert_, 3, *i);
  } else if (const auto* f = std::get_if<float>(&value)) {
    sqlite3_bind_double(upsert_, 3, *f);
  } else {
    const auto& text = std::get<std::string>(value);
    sqlite3_bind_text(upsert_, 3, text.data(), static_cast<int>(text.size()), SQLITE_STATIC);
  }
  return step(upsert_);
}

bool SqliteStore::flush() {
  report_background_errors();
  if (dirty_.empty() && deleted_.empty() && !cleared_ && !purge_foreign_keys_) {
    rows_written_ = 0;
    return true;
  }
  if (read_only_) return false;  // said once, when it began
  if (backup_due_ ||
      std::difftime(std::time(nullptr), static_cast<std::time_t>(last_backup_)) >= backup_interval_)
    make_backup();
  size_t rows = 0;
  int rc = step(begin_);
  if (rc == SQLITE_DONE && purge_foreign_keys_) {
    rc = run_sql(db_, "DELETE FROM entries WHERE typeof(key) != 'text'");
    rows += sqlite3_changes(db_);
    if (rc == SQLITE_OK) rc = SQLITE_DONE;
  }
  if (rc == SQLITE_DONE && cleared_) {
    rc = step(delete_every_);
    rows += sqlite3_changes(db_);
  }
  for (auto it = deleted_.begin(); rc == SQLITE_DONE && it != deleted_.end(); ++it) {
    sqlite3_bind_text(delete_one_, 1, it->data(), static_cast<int>(it->size()), SQLITE_STATIC);
    rc = step(delete_one_);
    rows += sqlite3_changes(db_);
  }
  for (auto it = dirty_.begin(); rc == SQLITE_DONE && it != dirty_.end(); ++it) {
    rc = write_row((*it)->first, (*it)->second.value);
    rows += sqlite3_changes(db_);
  }
  if (rc == SQLITE_DONE) rc = step(commit_);
  sqlite3_clear_bindings(upsert_);
  sqlite3_clear_bindings(delete_one_);
  if (rc != SQLITE_DONE) {
    const std::string reason = sqlite3_errmsg(db_);
    if (!sqlite3_get_autocommit(db_)) step(rollback_);
    if (!may_pass(rc) && !replacing_) return move_to_fresh_file(reason);
    log_.error("Saving to '" + path_ + "' failed: " + reason +
               "; the changes are kept in memory and the next save tries again.");
    return false;
  }
  for (StoreEntries::Node* node : dirty_) node->second.dirty = false;
  dirty_.clear();
  deleted_.clear();
  cleared_ = false;
  purge_foreign_keys_ = false;
  rows_written_ = rows;
  return true;
}

void SqliteStore::make_backup() {
  backup_due_ = false;
  last_backup_ = std::time(nullptr);  // one that fails is tried again after the interval
  std::string rows;
  if (run_sql(db_, "SELECT count(*) FROM entries", &rows) != SQLITE_OK || rows == "0")
    return;  // nothing saved yet: the backups keep what they hold
  const std::string fresh = path_ + ".backup-new";
  std::error_code ec;
  fs::remove(fresh, ec);
  sqlite3_stmt* stmt = nullptr;
  int rc = sqlite3_prepare_v2(db_, "VACUUM INTO ?1", -1, &stmt, nullptr);
  if (rc == SQLITE_OK) {
    sqlite3_bind_text(stmt, 1, fresh.c_str(), static_cast<int>(fresh.size()), SQLITE_STATIC);
    rc = sqlite3_step(stmt);
  }
  sqlite3_finalize(stmt);
  if (rc != SQLITE_DONE) {
    log_.error("Cannot keep a backup of the save file '" + path_ + "': " + sqlite3_errmsg(db_));
    fs::remove(fresh, ec);
    return;
  }
  for (int n = kBackups; n > 1; --n)
    if (fs::exists(backup_path(path_, n - 1), ec))
      fs::rename(backup_path(path_, n - 1), backup_path(path_, n), ec);
  fs::rename(fresh, backup_path(path_, 1), ec);
  if (ec) {
    log_.error("Cannot keep a backup of the save file '" + path_ + "': " + ec.message());
    return;
  }
  ++backups_made_;
}

void SqliteStore::close_connection() {
  if (checkpointer_) {
    checkpointer_->stop();
    report_background_errors();
    checkpointer_.reset();
  }
  for (sqlite3_stmt** stmt :
       {&begin_, &commit_, &rollback_, &upsert_, &delete_one_, &delete_every_}) {
    sqlite3_finalize(*stmt);
    *stmt = nullptr;
  }
  sqlite3_close(db_);
  db_ = nullptr;
}

void SqliteStore::keep_in_memory(const std::string& why) {
  read_only_ = true;
  log_.error("The save file '" + path_ + "' cannot be written (" + why +
             "); progress is kept in memory only and will be lost when the game closes.");
  set_warning(why == "the file is read-only"
                  ? "Your save file is read-only: progress made now is lost when the game closes."
                  : "Your progress cannot be saved: what you do now is lost when the game closes.");
}

bool SqliteStore::move_to_fresh_file(const std::string& reason) {
  // The last connection to close folds the WAL into the file: what is set aside is whole.
  close_connection();
  std::string aside, error;
  if (!move_aside(path_, ".unwritable-", aside, error)) {
    keep_in_memory("saving failed: " + reason +
                   ", and the file could not be moved aside: " + error);
    return false;
  }
  if (auto open_error = connect()) {
    keep_in_memory("saving failed: " + reason +
                   ", and no fresh file could be started: " + open_error->reason);
    return false;
  }
  // Everything in memory goes to the fresh file.
  for (StoreEntries::Node* node : dirty_) node->second.dirty = false;
  dirty_.clear();
  deleted_.clear();
  cleared_ = false;
  for (const auto& entry : entries_.map()) mark_dirty(entries_.node(entry.first));
  replacing_ = true;
  const bool ok = flush();
  replacing_ = false;
  if (!ok) {
    keep_in_memory("saving failed: " + reason);
    return false;
  }
  log_.error("Saving to '" + path_ + "' failed: " + reason + ". That file is kept as '" + aside +
             "' and the progress is saved to a fresh '" + path_ + "'.");
  set_warning(
      "Your save file could not be written. Progress now goes to a new save; the old one is kept "
      "beside it.");
  return true;
}

int SqliteStore::checkpoints_run() const {
  return checkpointer_ ? checkpointer_->done() : 0;
}

void SqliteStore::report_background_errors() {
  if (!checkpointer_) return;
  std::string error = checkpointer_->take_error();
  if (!error.empty()) log_.error("Save file '" + path_ + "': " + error);
}

int SqliteStore::on_wal_commit(void* self, sqlite3*, const char*, int pages) {
  // Ask once per `checkpoint_pages_` of growth: while saves follow each other closely the
  // checkpoint cannot catch up and the WAL keeps growing, and asking after every commit would only
  // keep the disk busy. Once a checkpoint has caught up, the next write starts the WAL afresh.
  auto* store = static_cast<SqliteStore*>(self);
  if (pages < store->wal_pages_at_request_) store->wal_pages_at_request_ = 0;
  if (pages - store->wal_pages_at_request_ >= store->checkpoint_pages_ && store->checkpointer_) {
    store->wal_pages_at_request_ = pages;
    store->checkpointer_->request();
  }
  return SQLITE_OK;
}

std::unique_ptr<KeyValueStore> open_or_memory(const std::string& path, Log& log, Durability d) {
  if (path == ":memory:") return std::make_unique<MemoryStore>();
  std::string refusal;
  if (auto store = SqliteStore::open(path, log, d, &refusal)) return store;
  log.error("Progress is kept in memory only and will be lost when the game closes.");
  auto memory = std::make_unique<MemoryStore>();
  memory->set_warning(refusal.empty()
                          ? "Your save file cannot be used: progress made now is lost when the "
                            "game closes."
                          : refusal);
  return memory;
}

}  // namespace engine
