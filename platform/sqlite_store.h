// The shipped store: values kept in memory and written to one SQLite file, one transaction a flush.
#pragma once

#include <cstddef>
#include <memory>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "platform/memory_store.h"
#include "platform/store.h"

struct sqlite3;
struct sqlite3_stmt;

namespace engine {

class Log;
class WalCheckpointer;

// How hard a flush works to outlast a power cut. Both settings survive the process being killed.
enum class Durability {
  Normal,  // synchronous=NORMAL: a power cut may lose the last flushes, never a flush in part
  Full,    // synchronous=FULL: a flush is on the device when it returns
};

// Reads come from memory; flush() writes the keys changed or deleted since the last flush in one
// transaction. The file is in WAL mode with automatic checkpoints off: a background thread with
// its own connection checkpoints once the WAL has grown past a threshold, and once at close, so a
// flush never waits for one. `log` must outlive the store.
class SqliteStore final : public KeyValueStore {
 public:
  // Opens or creates the file at `path`, creating its folder if needed. A file that is not a valid
  // store is moved aside to "<path>.corrupt-<timestamp>" and the newest backup that is one is
  // taken in its place (or, without one, a fresh store started), with a warning() saying which.
  // A read-only file is read, and the store then keeps every change in memory, with a warning().
  // Returns null, with a logged error, when the file cannot be used: it is not a regular file (or
  // its journal is not), cannot be opened, or was written by a newer build (newer_format), which
  // leaves it exactly as it was. `refusal` then gets what to tell the player, when given.
  static std::unique_ptr<SqliteStore> open(const std::string& path, Log& log,
                                           Durability d = Durability::Normal,
                                           std::string* refusal = nullptr);
  ~SqliteStore() override;
  SqliteStore(const SqliteStore&) = delete;
  SqliteStore& operator=(const SqliteStore&) = delete;

  bool has(std::string_view key) const override { return entries_.has(key); }
  std::optional<StoreType> type_of(std::string_view key) const override {
    return entries_.type_of(key);
  }
  int32_t get_int(std::string_view key, int32_t fallback = 0) const override {
    return entries_.get_int(key, fallback);
  }
  float get_float(std::string_view key, float fallback = 0.f) const override {
    return entries_.get_float(key, fallback);
  }
  std::string get_text(std::string_view key, std::string_view fallback = {}) const override {
    return entries_.get_text(key, fallback);
  }
  void set_int(std::string_view key, int32_t v) override;
  void set_float(std::string_view key, float v) override;
  void set_text(std::string_view key, std::string_view v) override;
  void delete_key(std::string_view key) override;
  void delete_all() override;
  void back_up_before_next_flush() override { backup_due_ = true; }
  // A flush refused for good by the file itself (a constraint, a trigger, a file made read-only)
  // leaves that file as it is under "<path>.unwritable-<timestamp>" and writes every value to a
  // fresh file at `path`, with a warning(); when even that fails, changes stay in memory.
  bool flush() override;
  std::vector<std::string> keys() const override { return entries_.keys(); }

  const std::string& path() const { return path_; }
  // Changes are kept in memory only: the file could not be written.
  bool read_only() const { return read_only_; }
  Durability durability() const { return durability_; }

  // Rows inserted, updated or deleted by the last successful flush.
  size_t rows_written_by_last_flush() const { return rows_written_; }
  // WAL size, in pages, past which a flush asks the background thread for a checkpoint.
  void set_checkpoint_threshold(int pages) { checkpoint_pages_ = pages; }
  // Checkpoints the background thread has completed so far.
  int checkpoints_run() const;

  // Backups: before a flush writes, when the newest backup is `interval` seconds old or more (or
  // there is none), the file as last flushed is copied to "<path>.backup-1", the older copies
  // moving on to -2 and -3 and the oldest dropped. A fault that breaks the file is found at the
  // next start, so ten minutes bound what the newest backup lacks, while the save itself, which
  // runs with every purchase, stays one small write.
  static constexpr int kBackups = 3;
  static constexpr double kBackupInterval = 600;
  static std::string backup_path(const std::string& path, int n);
  void set_backup_interval(double seconds) { backup_interval_ = seconds; }
  int backups_made() const { return backups_made_; }

 private:
  struct OpenError {
    bool corrupt;  // the file is not a usable store and may be moved aside
    std::string reason;
    bool newer = false;  // a newer build wrote it: left as it is
  };

  SqliteStore(std::string path, Log& log, Durability d);
  static std::optional<OpenError> special_file(const std::string& path);
  static std::optional<OpenError> foreign_file(const std::string& path);
  std::optional<OpenError> connect();
  std::optional<OpenError> load();
  void mark_dirty(StoreEntries::Node* node);
  int write_row(const std::string& key, const StoreValue& value);
  void report_background_errors();
  void close_connection();
  // Keeps the refusing file aside and starts a fresh one with every value; false when it cannot.
  bool move_to_fresh_file(const std::string& reason);
  void keep_in_memory(const std::string& why);
  // Puts the newest backup that opens as a store at `path_`; false when none does.
  static std::unique_ptr<SqliteStore> restore_backup(const std::string& path, Log& log,
                                                     Durability d, const std::string& aside);
  void make_backup();
  static int on_wal_commit(void* self, sqlite3* db, const char* name, int pages);

  std::string path_;
  Log& log_;
  Durability durability_;
  sqlite3* db_ = nullptr;
  sqlite3_stmt* begin_ = nullptr;
  sqlite3_stmt* commit_ = nullptr;
  sqlite3_stmt* rollback_ = nullptr;
  sqlite3_stmt* upsert_ = nullptr;
  sqlite3_stmt* delete_one_ = nullptr;
  sqlite3_stmt* delete_every_ = nullptr;

  // Since the last flush: the entries changed, the keys deleted, and whether all were deleted.
  StoreEntries entries_;
  std::vector<StoreEntries::Node*> dirty_;
  std::set<std::string, std::less<>> deleted_;
  bool cleared_ = false;
  bool purge_foreign_keys_ = false;  // rows whose key is not a text go with the next flush
  bool read_only_ = false;
  bool replacing_ = false;
  size_t rows_written_ = 0;
  double backup_interval_ = kBackupInterval;
  bool backup_due_ = false;
  int64_t last_backup_ = 0;  // seconds since 1970 of the newest backup, 0 without one
  int backups_made_ = 0;
  int checkpoint_pages_ = 256;
  int wal_pages_at_request_ = 0;  // WAL size when the last checkpoint was asked for
  std::unique_ptr<WalCheckpointer> checkpointer_;
};

// ":memory:" gives a MemoryStore. Any other path gives an SqliteStore, or, when the file cannot be
// used, a MemoryStore after a logged error saying that progress will not be kept.
std::unique_ptr<KeyValueStore> open_or_memory(const std::string& path, Log& log,
                                              Durability d = Durability::Normal);

}  // namespace engine
