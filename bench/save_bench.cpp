// Saving the full zoo into the SQLite store, side by side with a raw SQLite transaction that
// writes the same rows, and a save after one purchase against a save of everything.
#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "bench/support/full_zoo.h"
#include "business/BusinessModule.h"
#include "core/GameManager.h"
#include "platform/culture.h"
#include "platform/sqlite_store.h"
#include "platform/store.h"
#include "upgrades/UpgradeModule.h"
#include "upgrades/UpgradeProfile.h"
#include "platform/world.h"

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

namespace {

struct Samples {
  std::vector<double> us;
  void add(Clock::time_point a, Clock::time_point b) {
    us.push_back(std::chrono::duration<double, std::micro>(b - a).count());
  }
  void report(benchmark::State& state, const char* name) {
    if (us.empty()) return;
    std::sort(us.begin(), us.end());
    state.counters[std::string(name) + "_median_us"] = us[us.size() / 2];
    state.counters[std::string(name) + "_max_us"] = us.back();
  }
};

// The raw writer: the same rows in one transaction with a prepared statement, same settings.
struct RawWriter {
  sqlite3* db = nullptr;
  sqlite3_stmt* upsert = nullptr;
  explicit RawWriter(const std::string& path) {
    sqlite3_open(path.c_str(), &db);
    sqlite3_exec(db,
                 "PRAGMA journal_mode=WAL; PRAGMA synchronous=NORMAL;"
                 "CREATE TABLE IF NOT EXISTS entries(key TEXT PRIMARY KEY NOT NULL, type INTEGER "
                 "NOT NULL, value) WITHOUT ROWID;",
                 nullptr, nullptr, nullptr);
    sqlite3_prepare_v2(
        db,
        "INSERT INTO entries(key, type, value) VALUES(?1, ?2, ?3) "
        "ON CONFLICT(key) DO UPDATE SET type = excluded.type, value = excluded.value",
        -1, &upsert, nullptr);
  }
  ~RawWriter() {
    sqlite3_finalize(upsert);
    sqlite3_close(db);
  }
  void write(const engine::KeyValueStore& store, const std::vector<std::string>& keys) {
    sqlite3_exec(db, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr);
    for (const auto& k : keys) {
      sqlite3_reset(upsert);
      sqlite3_bind_text(upsert, 1, k.c_str(), static_cast<int>(k.size()), SQLITE_STATIC);
      auto t = store.type_of(k);
      if (*t == engine::StoreType::Int) {
        sqlite3_bind_int(upsert, 2, 0);
        sqlite3_bind_int(upsert, 3, store.get_int(k));
      } else if (*t == engine::StoreType::Float) {
        sqlite3_bind_int(upsert, 2, 1);
        sqlite3_bind_double(upsert, 3, store.get_float(k));
      } else {
        std::string v = store.get_text(k);
        sqlite3_bind_int(upsert, 2, 2);
        sqlite3_bind_text(upsert, 3, v.c_str(), static_cast<int>(v.size()), SQLITE_TRANSIENT);
      }
      sqlite3_step(upsert);
    }
    sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr);
  }
};

// A session of the full zoo, saved once; `store_path` empty keeps the store in memory. Null
// (and the benchmark skipped) when the zoo does not load.
std::unique_ptr<app::Session> start_full_zoo(benchmark::State& state,
                                             const std::string& store_path = {}) {
  app::SessionOptions opts;
  opts.data_dir = std::string(MENAGERIE_SOURCE_DIR) + "/data";
  opts.echo_log = false;
  opts.clock = "2026-01-01T12:00:00";
  if (!store_path.empty()) opts.store_path = store_path;
  auto s = std::make_unique<app::Session>(opts);
  if (s->start() != 0 || !bench_support::own_full_zoo(*s)) {
    state.SkipWithError("the zoo did not load");
    return nullptr;
  }
  Morvik::GameManager::Instance->Save();
  return s;
}

void BM_SaveFullZoo(benchmark::State& state) {
  fs::path dir = fs::temp_directory_path() / ("menagerie_save_bench_" + std::to_string(::getpid()));
  fs::remove_all(dir);
  fs::create_directories(dir);
  std::unique_ptr<app::Session> session = start_full_zoo(state, (dir / "save.db").string());
  if (!session) return;
  app::Session& s = *session;
  Morvik::GameManager& gm = *Morvik::GameManager::Instance;
  engine::KeyValueStore& store = *s.host().store;
  std::vector<std::string> keys = store.keys();
  RawWriter raw((dir / "raw.db").string());
  Samples full, raw_full, one;
  int round = 0;
  double rows_all = 0, rows_one = 0;
  for (auto _ : state) {
    ++round;
    // Everything changes: every business level, every cycle, the amounts.
    for (auto& entry : gm.Business)
      if (Morvik::BusinessModule* b = Morvik::BusinessModule::Of(entry))
        b->OwnedTotal = 40 + round % 50;
    for (auto& entry : gm.Upgrade)
      if (Morvik::UpgradeModule* u = Morvik::UpgradeModule::Of(entry)) {
        u->OwnedTotal = 1 + round % 7;
        u->Upgrade_Profile->Level_Current = 1 + round % 9;
        u->Upgrade_Profile->LevelUp_Progress = round % 4;
      }
    gm.Currency[0]->Amount += 1;
    gm.Currency[1]->Amount += 1;
    gm.TotalAmountCollected += 1;
    gm.LevelAmountCollected += 1;
    s.frame(1.f / 60);
    auto a = Clock::now();
    gm.Save();
    auto b = Clock::now();
    full.add(a, b);
    if (auto* sq = dynamic_cast<engine::SqliteStore*>(&store))
      rows_all += static_cast<double>(sq->rows_written_by_last_flush());
    a = Clock::now();
    raw.write(store, keys);
    b = Clock::now();
    raw_full.add(a, b);
    // One purchase: one business level, the amount, one frame of cycles.
    Morvik::BusinessModule::Of(gm.Business[static_cast<size_t>(round) % gm.Business.size()])
        ->OwnedTotal += 1;
    gm.Currency[0]->Amount -= 1;
    s.frame(1.f / 60);
    a = Clock::now();
    gm.Save();
    b = Clock::now();
    one.add(a, b);
    if (auto* sq = dynamic_cast<engine::SqliteStore*>(&store))
      rows_one += static_cast<double>(sq->rows_written_by_last_flush());
  }
  state.counters["rows_per_save_all"] = rows_all / round;
  state.counters["rows_per_save_one"] = rows_one / round;
  full.report(state, "save_all");
  raw_full.report(state, "raw_all");
  one.report(state, "save_one_purchase");
  state.counters["rows"] = static_cast<double>(keys.size());
  fs::remove_all(dir);
}
BENCHMARK(BM_SaveFullZoo)->Iterations(600)->Unit(benchmark::kMicrosecond);

// The work of the game's own save after one purchase, into the store in memory (as the simulator
// runs it): no disk, so what is timed is what the game does to hand its values to the store.
void BM_SaveOnePurchaseInMemory(benchmark::State& state) {
  std::unique_ptr<app::Session> session = start_full_zoo(state);
  if (!session) return;
  app::Session& s = *session;
  Morvik::GameManager& gm = *Morvik::GameManager::Instance;
  size_t round = 0;
  for (auto _ : state) {
    state.PauseTiming();
    Morvik::BusinessModule::Of(gm.Business[++round % gm.Business.size()])->OwnedTotal += 1;
    gm.Currency[0]->Amount -= 1;
    s.frame(1.f / 60);
    state.ResumeTiming();
    gm.Save();
  }
}
BENCHMARK(BM_SaveOnePurchaseInMemory)->Unit(benchmark::kMicrosecond);

}  // namespace
