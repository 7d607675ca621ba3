// Kills a saving process at random moments and checks that the store always holds one complete
// save no older than the last one reported done; the same checks must catch broken writers.
//
// The test binary runs itself as the child: "<exe> --store-crash-child MODE PATH" saves in a loop
// and is recognised before main() runs. MENAGERIE_CRASH_SEED replays a run, MENAGERIE_CRASH_KILLS
// changes the number of kills.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sqlite3.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <optional>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "platform/log.h"
#include "platform/memory_store.h"
#include "platform/sqlite_store.h"

extern char** environ;

namespace engine {
namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

constexpr const char* kChildFlag = "--store-crash-child";

// --- The save ----------------------------------------------------------------------------------

struct Row {
  std::string key;
  StoreValue value;
};

// Save number k of a zoo: every value is derived from k, so rows of two saves never agree, and
// a few keys exist only in odd saves, so deletions are part of a save too.
std::vector<Row> zoo_save(int32_t k) {
  std::vector<Row> rows;
  const std::string n = std::to_string(k);
  for (int b = 0; b < 30; ++b) {
    const std::string id = std::to_string(b);
    rows.push_back({"Business_OwnedTotal_" + id, k * 100 + b});
    rows.push_back({"Business_Progress_" + id, static_cast<float>(k) + b / 64.f});
  }
  for (int u = 0; u < 40; ++u) {
    const std::string id = std::to_string(u);
    rows.push_back({"Upgrade_IsOwned_" + id, (k + u) % 2});
    rows.push_back({"Upgrade_OwnedTotal_" + id, k * 3 + u});
    rows.push_back({"Upgrade_Level_" + id, k + u});
    rows.push_back({"Upgrade_LevelProgress_" + id, static_cast<float>(k) * 0.5f + u});
  }
  rows.push_back({"Currency_Money", n + "123456789.25"});
  rows.push_back({"Currency_Gems", n + "E+20"});
  rows.push_back({"Level_UserLevel", static_cast<float>(k)});
  rows.push_back({"Level_AmountCollected_Total", n + ".5"});
  rows.push_back({"Level_AmountCollected", n + ".25"});
  rows.push_back({"Level_ProgressBar", "0." + n});
  rows.push_back({"Hourly_Timer", static_cast<float>(k) / 8.f});
  rows.push_back({"Daily_Timer", static_cast<float>(k) / 4.f});
  rows.push_back({"DaysPlayed", k});
  for (const char* part : {"Year", "Month", "Day", "Hours", "Minutes", "Seconds"})
    rows.push_back({std::string("LastPlayed_") + part, k + part[0]});
  for (int s = 0; s < 10; ++s) rows.push_back({"Stat_Counter_" + std::to_string(s), k * 10 + s});
  if (k % 2 == 1) {
    for (int s = 0; s < 5; ++s)
      rows.push_back({"Stat_OddSave_" + std::to_string(s), "odd save " + n});
  }
  rows.push_back({"save_counter", k});
  return rows;
}

std::vector<std::string> odd_only_keys() {
  std::vector<std::string> keys;
  for (int s = 0; s < 5; ++s) keys.push_back("Stat_OddSave_" + std::to_string(s));
  return keys;
}

// --- The child ---------------------------------------------------------------------------------

void say(const std::string& line) {
  const std::string out = line + "\n";
  for (size_t done = 0; done < out.size();) {
    ssize_t n = write(STDOUT_FILENO, out.data() + done, out.size() - done);
    if (n <= 0) _exit(3);
    done += static_cast<size_t>(n);
  }
}

[[noreturn]] void die(const std::string& why) {
  say("error " + why);
  _exit(2);
}

// With `done_too_early` the save is reported done before it is flushed: wrong on purpose.
[[noreturn]] void save_through_store(const std::string& path, Durability d,
                                     bool done_too_early = false) {
  Log log;
  auto store = SqliteStore::open(path, log, d);
  if (!store) die("cannot open the store");
  store->set_checkpoint_threshold(8);  // checkpoint often, so kills land in checkpoints too
  say("ready");
  for (int32_t k = store->get_int("save_counter") + 1;; ++k) {
    for (const Row& row : zoo_save(k)) {
      std::visit(
          [&](const auto& v) {
            using T = std::decay_t<decltype(v)>;
            if constexpr (std::is_same_v<T, int32_t>) store->set_int(row.key, v);
            if constexpr (std::is_same_v<T, float>) store->set_float(row.key, v);
            if constexpr (std::is_same_v<T, std::string>) store->set_text(row.key, v);
          },
          row.value);
    }
    if (k % 2 == 0)
      for (const auto& key : odd_only_keys()) store->delete_key(key);
    if (done_too_early) say("done " + std::to_string(k));
    if (!store->flush()) die("flush failed");
    if (!done_too_early) say("done " + std::to_string(k));
    // Saves come in bursts, as purchases do, so checkpoints catch up and the WAL starts afresh.
    if (k % 8 == 0) std::this_thread::sleep_for(std::chrono::milliseconds(4));
  }
}

void must(sqlite3* db, const char* sql) {
  if (sqlite3_exec(db, sql, nullptr, nullptr, nullptr) != SQLITE_OK)
    die(std::string(sql) + ": " + sqlite3_errmsg(db));
}

// Writers that are wrong on purpose, straight through SQLite, into the same table.
[[noreturn]] void save_broken(const std::string& path, const std::string& mode) {
  const bool journal_off = mode == "journal-off";
  sqlite3* db = nullptr;
  if (sqlite3_open(path.c_str(), &db) != SQLITE_OK) die("cannot open");
  if (journal_off) {
    // No journal: what reaches the file mid-transaction (the small cache spills pages early, and
    // the commit writes page by page) cannot be rolled back.
    must(db, "PRAGMA page_size=512");
    must(db, "PRAGMA journal_mode=OFF");
    must(db, "PRAGMA synchronous=OFF");
    must(db, "PRAGMA cache_size=10");
  } else {
    // A journal, but no transaction: every row is its own commit.
    must(db, "PRAGMA journal_mode=WAL");
    must(db, "PRAGMA synchronous=NORMAL");
  }
  must(db,
       "CREATE TABLE IF NOT EXISTS entries (key TEXT PRIMARY KEY NOT NULL, type INTEGER NOT NULL, "
       "value) WITHOUT ROWID");
  int32_t k = 0;
  sqlite3_stmt* stmt = nullptr;
  sqlite3_prepare_v2(db, "SELECT value FROM entries WHERE key = 'save_counter'", -1, &stmt,
                     nullptr);
  if (sqlite3_step(stmt) == SQLITE_ROW) k = sqlite3_column_int(stmt, 0);
  sqlite3_finalize(stmt);

  sqlite3_stmt* upsert = nullptr;
  sqlite3_stmt* erase = nullptr;
  sqlite3_prepare_v2(db,
                     "INSERT INTO entries VALUES (?1, ?2, ?3) ON CONFLICT (key) DO UPDATE SET "
                     "type = excluded.type, value = excluded.value",
                     -1, &upsert, nullptr);
  sqlite3_prepare_v2(db, "DELETE FROM entries WHERE key = ?1", -1, &erase, nullptr);
  say("ready");
  for (++k;; ++k) {
    if (journal_off) must(db, "BEGIN");
    for (const Row& row : zoo_save(k)) {
      sqlite3_bind_text(upsert, 1, row.key.c_str(), -1, SQLITE_STATIC);
      sqlite3_bind_int(upsert, 2, static_cast<int>(row.value.index()));
      if (auto* i = std::get_if<int32_t>(&row.value)) sqlite3_bind_int(upsert, 3, *i);
      if (auto* f = std::get_if<float>(&row.value)) sqlite3_bind_double(upsert, 3, *f);
      if (auto* t = std::get_if<std::string>(&row.value))
        sqlite3_bind_text(upsert, 3, t->c_str(), -1, SQLITE_STATIC);
      if (sqlite3_step(upsert) != SQLITE_DONE) die(sqlite3_errmsg(db));
      sqlite3_reset(upsert);
    }
    if (k % 2 == 0) {
      for (const auto& key : odd_only_keys()) {
        sqlite3_bind_text(erase, 1, key.c_str(), -1, SQLITE_TRANSIENT);
        if (sqlite3_step(erase) != SQLITE_DONE) die(sqlite3_errmsg(db));
        sqlite3_reset(erase);
      }
    }
    if (journal_off) must(db, "COMMIT");
    say("done " + std::to_string(k));
  }
}

std::vector<std::string> own_arguments() {
  std::vector<std::string> args;
  int fd = ::open("/proc/self/cmdline", O_RDONLY);
  if (fd < 0) return args;
  std::string all;
  char buf[4096];
  for (ssize_t n; (n = read(fd, buf, sizeof buf)) > 0;) all.append(buf, static_cast<size_t>(n));
  close(fd);
  for (size_t start = 0; start < all.size();) {
    size_t end = all.find('\0', start);
    if (end == std::string::npos) end = all.size();
    args.push_back(all.substr(start, end - start));
    start = end + 1;
  }
  return args;
}

// Runs before main(): a process started with the child flag saves until it is killed.
[[maybe_unused]] const bool kRunsAsChild = [] {
  const std::vector<std::string> args = own_arguments();
  if (args.size() != 4 || args[1] != kChildFlag) return false;
  const std::string& mode = args[2];
  if (mode == "store-normal") save_through_store(args[3], Durability::Normal);
  if (mode == "store-full") save_through_store(args[3], Durability::Full);
  if (mode == "done-before-flush") save_through_store(args[3], Durability::Normal, true);
  if (mode == "no-transaction" || mode == "journal-off") save_broken(args[3], mode);
  die("unknown mode " + mode);
}();

// --- The parent --------------------------------------------------------------------------------

std::string own_executable() {
  std::error_code ec;
  return fs::read_symlink("/proc/self/exe", ec).string();
}

struct Run {
  std::optional<int32_t> last_done;  // the last save the child reported done
  std::string error;                 // the child failed by itself
};

// Starts a child, lets it save for `delay` after it is ready, and kills it.
Run run_and_kill(const std::string& mode, const std::string& path,
                 std::chrono::microseconds delay) {
  Run run;
  int out[2];
  if (pipe2(out, O_CLOEXEC) != 0) return {{}, "pipe failed"};
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, out[1], STDOUT_FILENO);
  const std::string exe = own_executable();
  std::vector<std::string> args = {exe, kChildFlag, mode, path};
  std::vector<char*> argv;
  for (auto& a : args) argv.push_back(a.data());
  argv.push_back(nullptr);
  pid_t pid = 0;
  const int rc = posix_spawn(&pid, exe.c_str(), &actions, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  close(out[1]);
  if (rc != 0) {
    close(out[0]);
    return {{}, "cannot start " + exe};
  }

  std::string pending;
  bool ready = false;
  auto take_lines = [&] {
    for (size_t nl; (nl = pending.find('\n')) != std::string::npos; pending.erase(0, nl + 1)) {
      const std::string line = pending.substr(0, nl);
      if (line == "ready") {
        ready = true;
      } else if (line.starts_with("done ")) {
        run.last_done = std::stoi(line.substr(5));
      } else if (run.error.empty()) {
        run.error = line;
      }
    }
  };
  // Reads what the child says until `until` passes; false once its output has ended.
  auto read_until = [&](Clock::time_point until, bool stop_when_ready) {
    for (;;) {
      const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(until - Clock::now());
      if (left.count() < 0 || (stop_when_ready && ready)) return true;
      pollfd p{out[0], POLLIN, 0};
      if (poll(&p, 1, static_cast<int>(left.count()) + 1) <= 0) continue;
      char buf[4096];
      const ssize_t n = read(out[0], buf, sizeof buf);
      if (n <= 0) return false;
      pending.append(buf, static_cast<size_t>(n));
      take_lines();
    }
  };
  const bool alive = read_until(Clock::now() + std::chrono::seconds(30), true);
  // Sleep rather than read: waking up on the child's output would kill it right after each "done".
  if (alive && ready) std::this_thread::sleep_for(delay);
  kill(pid, SIGKILL);
  read_until(Clock::now() + std::chrono::seconds(10), false);  // drain to the end of output
  close(out[0]);
  int status = 0;
  waitpid(pid, &status, 0);
  if (!ready && run.error.empty()) run.error = "the child never got ready";
  if (!(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL) && run.error.empty())
    run.error = "the child ended by itself";
  return run;
}

struct Check {
  std::optional<int32_t> save;  // the save the file holds; none before the first
  std::string problem;
};

// Opens the file read-only with SQLite alone, runs the integrity check and tells which save the
// file holds, or what is wrong with it.
Check check_file(const std::string& path) {
  Check check;
  sqlite3* db = nullptr;
  if (sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READONLY, nullptr) != SQLITE_OK) {
    check.problem = std::string("cannot open: ") + sqlite3_errmsg(db);
    sqlite3_close(db);
    return check;
  }
  auto fail = [&](const std::string& why) {
    if (check.problem.empty()) check.problem = why;
  };
  sqlite3_stmt* stmt = nullptr;
  std::string integrity;
  if (sqlite3_prepare_v2(db, "PRAGMA integrity_check", -1, &stmt, nullptr) == SQLITE_OK) {
    int rc;
    while ((rc = sqlite3_step(stmt)) == SQLITE_ROW) {
      const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(stmt, 0));
      integrity += integrity.empty() ? "" : "; ";
      integrity += text ? text : "";
    }
    if (rc != SQLITE_DONE) integrity = std::string("error: ") + sqlite3_errmsg(db);
  } else {
    integrity = std::string("error: ") + sqlite3_errmsg(db);
  }
  sqlite3_finalize(stmt);
  if (integrity != "ok") fail("integrity check: " + integrity.substr(0, 300));

  std::map<std::string, StoreValue> found;
  bool table = false;
  if (check.problem.empty()) {
    int rc = sqlite3_prepare_v2(db, "SELECT key, type, value FROM entries", -1, &stmt, nullptr);
    table = rc == SQLITE_OK;
    if (!table && std::string(sqlite3_errmsg(db)).find("no such table") == std::string::npos)
      fail(std::string("cannot read: ") + sqlite3_errmsg(db));
    while (table && (rc = sqlite3_step(stmt)) == SQLITE_ROW) {
      const std::string key = reinterpret_cast<const char*>(sqlite3_column_text(stmt, 0));
      switch (sqlite3_column_int(stmt, 1)) {
        case 0:
          found[key] = static_cast<int32_t>(sqlite3_column_int64(stmt, 2));
          break;
        case 1:
          found[key] = static_cast<float>(sqlite3_column_double(stmt, 2));
          break;
        default:
          found[key] = std::string(reinterpret_cast<const char*>(sqlite3_column_text(stmt, 2)));
      }
    }
    if (table && rc != SQLITE_DONE) fail(std::string("cannot read: ") + sqlite3_errmsg(db));
    sqlite3_finalize(stmt);
  }
  sqlite3_close(db);
  if (!check.problem.empty() || found.empty()) return check;

  auto counter = found.find("save_counter");
  if (counter == found.end() || !std::holds_alternative<int32_t>(counter->second)) {
    fail("no save_counter among " + std::to_string(found.size()) + " rows");
    return check;
  }
  const int32_t k = std::get<int32_t>(counter->second);
  check.save = k;
  std::map<std::string, StoreValue> want;
  for (Row& row : zoo_save(k)) want.emplace(std::move(row.key), std::move(row.value));
  for (const auto& [key, value] : want) {
    auto it = found.find(key);
    if (it == found.end()) {
      fail("save " + std::to_string(k) + " lacks " + key);
    } else if (it->second != value) {
      fail("save " + std::to_string(k) + " has " + key + " of another save");
    }
  }
  for (const auto& [key, value] : found)
    if (!want.contains(key)) fail("save " + std::to_string(k) + " has a stray " + key);
  return check;
}

uint64_t crash_seed() {
  static const uint64_t seed = []() -> uint64_t {
    if (const char* s = std::getenv("MENAGERIE_CRASH_SEED")) return std::stoull(s);
    return static_cast<uint64_t>(std::random_device{}()) << 32 | std::random_device{}();
  }();
  return seed;
}

int crash_kills() {
  const char* s = std::getenv("MENAGERIE_CRASH_KILLS");
  return s ? std::max(1, std::atoi(s)) : 200;
}

struct Outcome {
  int kills = 0;        // kills made
  int32_t newest = 0;   // the newest save seen in the file
  int unreported = 0;   // kills that hit between a save's commit and its "done"
  std::string problem;  // the first wrong state found, with where it was found
  fs::path dir;         // the folder of the file, kept when there is a problem
};

// Kills children, each of a mode picked from `modes`, on one file up to `kills` times, checking
// the file after each kill; stops at the first problem.
Outcome kill_repeatedly(const std::vector<std::string>& modes, int kills, uint64_t seed) {
  std::mt19937_64 rng(seed);
  std::uniform_int_distribution<int> delay_us(0, 30000);
  const fs::path dir =
      fs::temp_directory_path() / ("menagerie-crash-" + std::to_string(getpid()) + "-" + modes[0]);
  fs::remove_all(dir);
  fs::create_directories(dir);
  const std::string path = (dir / "save.db").string();
  Outcome out;
  out.dir = dir;
  int32_t floor = 0;  // no save older than this may appear
  for (; out.kills < kills && out.problem.empty(); ++out.kills) {
    const std::string& mode = modes[rng() % modes.size()];
    const auto delay = std::chrono::microseconds(delay_us(rng));
    const Run run = run_and_kill(mode, path, delay);
    const std::string where = "kill " + std::to_string(out.kills + 1) + " (" + mode + ", " +
                              std::to_string(delay.count()) + " us): ";
    if (!run.error.empty()) {
      out.problem = where + "child failed: " + run.error;
      break;
    }
    if (run.last_done) floor = std::max(floor, *run.last_done);
    const Check check = check_file(path);
    const int32_t save = check.save.value_or(0);
    if (!check.problem.empty()) {
      out.problem = where + check.problem;
    } else if (save < floor || save > floor + 1) {
      out.problem = where + "the file holds save " + std::to_string(save) + ", expected " +
                    std::to_string(floor) + " or the one after it";
    }
    out.unreported += save > floor;
    floor = std::max(floor, save);
    out.newest = save;
  }
  if (out.problem.empty()) fs::remove_all(dir);
  return out;
}

TEST(StoreCrashTest, EveryKillLeavesOneCompleteSave) {
  const uint64_t seed = crash_seed();
  const int kills = crash_kills();
  std::printf("store crash seed %llu (replay: MENAGERIE_CRASH_SEED=%llu), %d kills\n",
              static_cast<unsigned long long>(seed), static_cast<unsigned long long>(seed), kills);
  RecordProperty("seed", std::to_string(seed));
  const auto start = Clock::now();
  // One kill in four hits a store that syncs every flush.
  const Outcome out =
      kill_repeatedly({"store-normal", "store-normal", "store-normal", "store-full"}, kills, seed);
  const double seconds = std::chrono::duration<double>(Clock::now() - start).count();
  std::printf("%d kills in %.1f s, %d saves completed, %d kills between a commit and its report\n",
              out.kills, seconds, out.newest, out.unreported);
  EXPECT_EQ(out.problem, "") << "seed " << seed << "; the file is kept in " << out.dir;
  EXPECT_EQ(out.kills, kills);
  EXPECT_GE(out.newest, kills / 2) << "the children hardly saved: the kills tested little";
}

TEST(StoreCrashTest, CatchesBrokenWriters) {
  const uint64_t seed = crash_seed();
  std::printf("store crash seed %llu (replay: MENAGERIE_CRASH_SEED=%llu)\n",
              static_cast<unsigned long long>(seed), static_cast<unsigned long long>(seed));
  for (const char* mode : {"no-transaction", "journal-off", "done-before-flush"}) {
    SCOPED_TRACE(mode);
    const Outcome out = kill_repeatedly({mode}, 30, seed);
    std::printf("%s: %s\n", mode, out.problem.empty() ? "not caught" : out.problem.c_str());
    EXPECT_NE(out.problem, "") << "30 kills of a broken writer went unnoticed; seed " << seed;
    fs::remove_all(out.dir);
  }
}

}  // namespace
}  // namespace engine
