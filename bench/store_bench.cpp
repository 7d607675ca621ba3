// Cost of a save through SqliteStore next to a raw SQLite transaction writing the same rows.
//
// Every iteration makes three saves, in turn order: all rows through a raw transaction, all rows
// through the store, and the rows one purchase changes through a second store. Counters give the
// median and the longest of each (the commit included) and the ratios of the medians; the label
// states the durability setting. Running the three side by side keeps the load of the machine
// out of the ratios. MENAGERIE_BENCH_DIR picks the folder for the files (default: the system's
// temporary folder).
#include <benchmark/benchmark.h>
#include <sqlite3.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <variant>
#include <vector>

#include "platform/log.h"
#include "platform/sqlite_store.h"

namespace {

namespace fs = std::filesystem;
using engine::Durability;
using engine::StoreValue;
using Clock = std::chrono::steady_clock;

struct Row {
  std::string key;
  StoreValue value;
};

// A zoo's full save: 30 businesses x 2 keys, 40 upgrades x 4 keys and 30 keys of the game
// manager, every value different from the last iteration's.
std::vector<Row> full_save(int i) {
  std::vector<Row> rows;
  for (int b = 0; b < 30; ++b) {
    rows.push_back({"Business_OwnedTotal_" + std::to_string(b), i + b});
    rows.push_back({"Business_Progress_" + std::to_string(b), i * 0.01f + b});
  }
  for (int u = 0; u < 40; ++u) {
    rows.push_back({"Upgrade_IsOwned_" + std::to_string(u), (i + u) % 2});
    rows.push_back({"Upgrade_OwnedTotal_" + std::to_string(u), i + u});
    rows.push_back({"Upgrade_Level_" + std::to_string(u), i * 2 + u});
    rows.push_back({"Upgrade_LevelProgress_" + std::to_string(u), i * 0.5f + u});
  }
  for (const char* key : {"Currency_Money", "Currency_Gems", "Level_AmountCollected_Total",
                          "Level_AmountCollected", "Level_ProgressBar"})
    rows.push_back({key, std::to_string(i * 1234567.891) + "E+3"});
  for (const char* key : {"Level_UserLevel", "Hourly_Timer", "Daily_Timer"})
    rows.push_back({key, static_cast<float>(i) * 0.25f});
  for (const char* key :
       {"LastPlayed_Year", "LastPlayed_Month", "LastPlayed_Day", "LastPlayed_Hours",
        "LastPlayed_Minutes", "LastPlayed_Seconds", "LastOpened_Year", "LastOpened_Month",
        "LastOpened_Day", "LastOpened_Hours", "LastOpened_Minutes", "LastOpened_Seconds",
        "DaysPlayed", "HasJustLeveledUp", "COLLECTEDX2"})
    rows.push_back({key, i % 60});
  for (int s = 0; s < 7; ++s) rows.push_back({"Stat_Counter_" + std::to_string(s), i * 7 + s});
  return rows;
}

// What changes after one purchase: the money, the business's count and a statistics counter.
std::vector<Row> purchase(int i) {
  return {{"Currency_Money", std::to_string(i * 1234567.891) + "E+3"},
          {"Business_OwnedTotal_3", i},
          {"Stat_Counter_0", i}};
}

void remove_file(const std::string& path) {
  for (const char* suffix : {"", "-wal", "-shm"}) fs::remove(path + suffix);
}

std::string bench_file(const char* name) {
  const char* dir = std::getenv("MENAGERIE_BENCH_DIR");
  fs::path path = fs::path(dir ? dir : fs::temp_directory_path().string()) /
                  ("menagerie-bench-" + std::to_string(getpid()) + "-" + name + ".db");
  for (const char* suffix : {"", "-wal", "-shm"}) fs::remove(path.string() + suffix);
  return path.string();
}

void put(engine::KeyValueStore& store, const Row& row) {
  if (auto* i = std::get_if<int32_t>(&row.value)) store.set_int(row.key, *i);
  if (auto* f = std::get_if<float>(&row.value)) store.set_float(row.key, *f);
  if (auto* t = std::get_if<std::string>(&row.value)) store.set_text(row.key, *t);
}

// The same table written in one transaction with one prepared statement, straight through
// SQLite with the store's journal and sync settings and SQLite's own automatic checkpoint.
class RawWriter {
 public:
  RawWriter(const std::string& path, Durability d) : path_(path) {
    sqlite3_open(path.c_str(), &db_);
    sqlite3_exec(db_, "PRAGMA journal_mode=WAL", nullptr, nullptr, nullptr);
    sqlite3_exec(db_,
                 d == Durability::Full ? "PRAGMA synchronous=FULL" : "PRAGMA synchronous=NORMAL",
                 nullptr, nullptr, nullptr);
    sqlite3_exec(db_,
                 "CREATE TABLE entries (key TEXT PRIMARY KEY NOT NULL, type INTEGER NOT NULL, "
                 "value) WITHOUT ROWID",
                 nullptr, nullptr, nullptr);
    sqlite3_prepare_v2(db_, "BEGIN IMMEDIATE", -1, &begin_, nullptr);
    sqlite3_prepare_v2(db_, "COMMIT", -1, &commit_, nullptr);
    sqlite3_prepare_v2(db_,
                       "INSERT INTO entries (key, type, value) VALUES (?1, ?2, ?3) ON CONFLICT "
                       "(key) DO UPDATE SET type = excluded.type, value = excluded.value",
                       -1, &upsert_, nullptr);
  }
  ~RawWriter() {
    for (sqlite3_stmt* stmt : {begin_, commit_, upsert_}) sqlite3_finalize(stmt);
    sqlite3_close(db_);
    remove_file(path_);
  }

  bool write(const std::vector<Row>& rows) {
    sqlite3_step(begin_);
    sqlite3_reset(begin_);
    for (const Row& row : rows) {
      sqlite3_bind_text(upsert_, 1, row.key.data(), static_cast<int>(row.key.size()),
                        SQLITE_STATIC);
      sqlite3_bind_int(upsert_, 2, static_cast<int>(row.value.index()));
      if (auto* i = std::get_if<int32_t>(&row.value)) sqlite3_bind_int(upsert_, 3, *i);
      if (auto* f = std::get_if<float>(&row.value)) sqlite3_bind_double(upsert_, 3, *f);
      if (auto* t = std::get_if<std::string>(&row.value))
        sqlite3_bind_text(upsert_, 3, t->data(), static_cast<int>(t->size()), SQLITE_STATIC);
      sqlite3_step(upsert_);
      sqlite3_reset(upsert_);
    }
    const bool ok = sqlite3_step(commit_) == SQLITE_DONE;
    sqlite3_reset(commit_);
    return ok;
  }

 private:
  std::string path_;
  sqlite3* db_ = nullptr;
  sqlite3_stmt* begin_ = nullptr;
  sqlite3_stmt* commit_ = nullptr;
  sqlite3_stmt* upsert_ = nullptr;
};

// A store on its own file; the sets and the flush make one save.
class StoreWriter {
 public:
  StoreWriter(const std::string& path, Durability d)
      : path_(path), store_(engine::SqliteStore::open(path, log_, d)) {}
  ~StoreWriter() {
    store_.reset();
    remove_file(path_);
  }
  bool write(const std::vector<Row>& rows) {
    for (const Row& row : rows) put(*store_, row);
    return store_->flush();
  }

 private:
  std::string path_;
  engine::Log log_;
  std::unique_ptr<engine::SqliteStore> store_;
};

struct Timings {
  std::vector<double> seconds;

  template <typename F>
  double time(F&& save) {
    const auto start = Clock::now();
    save();
    const double s = std::chrono::duration<double>(Clock::now() - start).count();
    seconds.push_back(s);
    return s;
  }
  double median() {
    std::sort(seconds.begin(), seconds.end());
    return seconds[seconds.size() / 2];
  }
  double longest() const { return *std::max_element(seconds.begin(), seconds.end()); }
};

// Arg: 0 for synchronous=NORMAL (the game's setting), 1 for synchronous=FULL.
void BM_SaveSideBySide(benchmark::State& state) {
  const Durability d = state.range(0) ? Durability::Full : Durability::Normal;
  RawWriter raw(bench_file("raw"), d);
  StoreWriter full(bench_file("full"), d);
  StoreWriter bought(bench_file("purchase"), d);
  bool ok = raw.write(full_save(0)) && full.write(full_save(0)) && bought.write(full_save(0));
  Timings raw_times, full_times, purchase_times;
  int i = 1;
  for (auto _ : state) {
    const std::vector<Row> rows = full_save(i);
    const std::vector<Row> changed = purchase(i);
    double store_seconds = 0;
    for (int turn = 0; turn < 3; ++turn) {
      switch ((i + turn) % 3) {
        case 0:
          raw_times.time([&] { ok &= raw.write(rows); });
          break;
        case 1:
          store_seconds = full_times.time([&] { ok &= full.write(rows); });
          break;
        default:
          purchase_times.time([&] { ok &= bought.write(changed); });
      }
    }
    state.SetIterationTime(store_seconds);
    ++i;
  }
  if (!ok) state.SkipWithError("a save failed");
  const double raw_median = raw_times.median();
  const double full_median = full_times.median();
  const double purchase_median = purchase_times.median();
  state.counters["raw_med_us"] = raw_median * 1e6;
  state.counters["raw_max_us"] = raw_times.longest() * 1e6;
  state.counters["store_med_us"] = full_median * 1e6;
  state.counters["store_max_us"] = full_times.longest() * 1e6;
  state.counters["buy_med_us"] = purchase_median * 1e6;
  state.counters["buy_max_us"] = purchase_times.longest() * 1e6;
  state.counters["store/raw"] = full_median / raw_median;
  state.counters["buy/store"] = purchase_median / full_median;
  state.SetLabel(d == Durability::Full ? "synchronous=FULL" : "synchronous=NORMAL");
}

BENCHMARK(BM_SaveSideBySide)
    ->Arg(0)
    ->Iterations(3000)
    ->UseManualTime()
    ->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_SaveSideBySide)
    ->Arg(1)
    ->Iterations(300)
    ->UseManualTime()
    ->Unit(benchmark::kMicrosecond);

}  // namespace
