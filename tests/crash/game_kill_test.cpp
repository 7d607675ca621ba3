// Kills the real game at random moments while it buys, hires and collects on a save file, and
// checks after every kill that the file passes its integrity check and holds at least the last
// save the game reported done. Each run goes on from the file the last one left.
//
// The game runs headless on a script that prints the saved keys after every action that saves;
// a save is reported done once those lines arrive. MENAGERIE_KILL_SEED replays a run and
// MENAGERIE_KILL_COUNT changes the number of kills (scripts/kill_bench.sh runs 1,000).
#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sqlite3.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <random>
#include <string>
#include <thread>
#include <vector>

extern char** environ;

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

// What one save holds of the values that only a save changes: three that only grow (every action
// of the script that saves moves one of them), and the cash.
struct Saved {
  int32_t owned = 0;     // Business_OwnedTotal_Tiger
  double collected = 0;  // Level_AmountCollected_Total
  int32_t hired = 0;     // Upgrade_OwnedTotal_Manager_Tiger
  std::string cash;      // Currency_Cash, as stored
  bool operator==(const Saved&) const = default;
};

const char* const kKeys[] = {"Business_OwnedTotal_Tiger", "Level_AmountCollected_Total",
                             "Upgrade_OwnedTotal_Manager_Tiger", "Currency_Cash"};
constexpr size_t kKeyCount = std::size(kKeys);

std::string script() {
  std::string s = "frames 40\n";
  std::string report;
  for (const char* k : kKeys) report += std::string("store print ") + k + "\n";
  for (int i = 0; i < 20000; ++i) {
    s += "click TIGER:BusinessModule.PurchaseButton\n" + report;
    s += "wait 3\nclick TIGER:BusinessModule.CollectButton\n" + report;
    s += "click UpgradeModule:UpgradeModule.UpgradePurchaseButton\n" + report;  // a hire saves
    s += "frames 20\nclick TIGER:BusinessModule.PurchaseButton\n" + report;
  }
  return s;
}

// "KEY = int 5", "KEY = text \"90\"" or "KEY = none": the value's text, empty for none.
std::optional<std::string> value_of(const std::string& line, const char* key) {
  const std::string head = std::string(key) + " = ";
  if (!line.starts_with(head)) return std::nullopt;
  std::string v = line.substr(head.size());
  if (v == "none") return std::string();
  if (v.starts_with("int ")) return v.substr(4);
  if (v.starts_with("text \"") && v.size() >= 7) return v.substr(6, v.size() - 7);
  return v;
}

struct KillRun {
  std::optional<Saved> last_done;
  int reports = 0;
  double first_report_ms = -1;  // after the start
  std::string error;
};

// Kills the game `delay` after its start, or, with `after_first_save`, that long after its first
// report.
KillRun run_and_kill(const std::string& save, const std::string& script_file,
                     std::chrono::microseconds delay, bool after_first_save = false) {
  KillRun run;
  int out[2];
  if (pipe2(out, O_CLOEXEC) != 0) return {{}, 0, -1, "pipe failed"};
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, out[1], STDOUT_FILENO);
  posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
  std::vector<std::string> args = {
      MENAGERIE_BINARY, "--headless", "--quiet",  "--clock",  "2026-01-01T12:00:00",
      "--store",        save,         "--script", script_file};
  std::vector<char*> argv;
  for (auto& a : args) argv.push_back(a.data());
  argv.push_back(nullptr);
  pid_t pid = 0;
  const auto start = Clock::now();
  const int rc = posix_spawn(&pid, MENAGERIE_BINARY, &actions, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  close(out[1]);
  if (rc != 0) {
    close(out[0]);
    return {{}, 0, -1, "cannot start the game"};
  }
  std::string pending;
  Saved partial;
  size_t next_key = 0;
  auto take_lines = [&] {
    for (size_t nl; (nl = pending.find('\n')) != std::string::npos; pending.erase(0, nl + 1)) {
      const std::string line = pending.substr(0, nl);
      const std::optional<std::string> v = value_of(line, kKeys[next_key]);
      if (!v) {
        if (line.starts_with("error") && run.error.empty()) run.error = line;
        continue;  // notes of clicks that were refused
      }
      if (next_key == 0) partial.owned = v->empty() ? 0 : std::stoi(*v);
      if (next_key == 1) partial.collected = v->empty() ? 0 : std::stod(*v);
      if (next_key == 2) partial.hired = v->empty() ? 0 : std::stoi(*v);
      if (next_key == 3) {
        partial.cash = *v;
        run.last_done = partial;
        if (run.reports++ == 0)
          run.first_report_ms =
              std::chrono::duration<double, std::milli>(Clock::now() - start).count();
      }
      next_key = (next_key + 1) % kKeyCount;
    }
  };
  auto read_until = [&](Clock::time_point until, bool until_report = false) {
    for (;;) {
      const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(until - Clock::now());
      if (left.count() < 0 || (until_report && run.reports > 0)) return true;
      pollfd p{out[0], POLLIN, 0};
      if (poll(&p, 1, static_cast<int>(left.count()) + 1) <= 0) continue;
      char buf[4096];
      const ssize_t n = read(out[0], buf, sizeof buf);
      if (n <= 0) return false;
      pending.append(buf, static_cast<size_t>(n));
      take_lines();
    }
  };
  // Reads while the game runs, so its reports arrive as they are made, then kills it.
  bool alive = true;
  if (after_first_save) alive = read_until(start + std::chrono::seconds(60), true);
  if (alive) alive = read_until((after_first_save ? Clock::now() : start) + delay);
  kill(pid, SIGKILL);
  read_until(Clock::now() + std::chrono::seconds(10));
  close(out[0]);
  int status = 0;
  waitpid(pid, &status, 0);
  if (!alive && run.error.empty()) run.error = "the game ended by itself";
  return run;
}

// The integrity check, then the saved values, read with SQLite alone.
std::optional<Saved> check_file(const std::string& path, std::string& problem) {
  if (!fs::exists(path)) return Saved{};
  sqlite3* db = nullptr;
  if (sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READONLY, nullptr) != SQLITE_OK) {
    problem = std::string("cannot open: ") + sqlite3_errmsg(db);
    sqlite3_close(db);
    return std::nullopt;
  }
  auto first = [&](const std::string& sql) -> std::optional<std::string> {
    sqlite3_stmt* stmt = nullptr;
    std::optional<std::string> out;
    if (sqlite3_prepare_v2(db, sql.c_str(), -1, &stmt, nullptr) == SQLITE_OK) {
      const int rc = sqlite3_step(stmt);
      if (rc == SQLITE_ROW) {
        const auto* t = reinterpret_cast<const char*>(sqlite3_column_text(stmt, 0));
        out = t ? t : "";
      } else if (rc == SQLITE_DONE) {
        out = "";
      }
    }
    if (!out && problem.empty()) problem = sql + ": " + sqlite3_errmsg(db);
    sqlite3_finalize(stmt);
    return out;
  };
  Saved s;
  const std::optional<std::string> integrity = first("PRAGMA integrity_check");
  if (integrity && *integrity != "ok") problem = "integrity check: " + *integrity;
  const bool table = first("SELECT count(*) FROM sqlite_master WHERE name = 'entries'") == "1";
  if (problem.empty() && table) {
    std::optional<std::string> v[kKeyCount];
    for (size_t k = 0; k < kKeyCount; ++k)
      v[k] = first(std::string("SELECT value FROM entries WHERE key = '") + kKeys[k] + "'");
    if (problem.empty()) {
      s.owned = v[0]->empty() ? 0 : std::stoi(*v[0]);
      s.collected = v[1]->empty() ? 0 : std::stod(*v[1]);
      s.hired = v[2]->empty() ? 0 : std::stoi(*v[2]);
      s.cash = *v[3];
    }
  }
  sqlite3_close(db);
  if (!problem.empty()) return std::nullopt;
  return s;
}

uint64_t kill_seed() {
  if (const char* s = std::getenv("MENAGERIE_KILL_SEED")) return std::stoull(s);
  return static_cast<uint64_t>(std::random_device{}()) << 32 | std::random_device{}();
}

int kill_count() {
  const char* s = std::getenv("MENAGERIE_KILL_COUNT");
  return s ? std::max(1, std::atoi(s)) : 200;
}

TEST(GameKillTest, EveryKillLeavesTheLastReportedSaveOrANewerOne) {
  const uint64_t seed = kill_seed();
  const int kills = kill_count();
  std::mt19937_64 rng(seed);
  const fs::path dir = fs::temp_directory_path() / ("menagerie-kill-" + std::to_string(getpid()));
  fs::remove_all(dir);
  fs::create_directories(dir);
  const std::string save = (dir / "save.db").string();
  const std::string script_file = (dir / "play.script").string();
  std::ofstream(script_file) << script();

  // The first run, left to save a while, gives the time the game takes to its first save;
  // the kills then land anywhere from the start to twice the slowest such time seen so far, so
  // that on a machine that grows busier about half of them still fall after a save.
  KillRun first = run_and_kill(save, script_file, std::chrono::milliseconds(100), true);
  ASSERT_EQ(first.error, "");
  ASSERT_TRUE(first.last_done) << "the game reported no save";
  const double first_boot_ms = first.first_report_ms;
  double boot_ms = first_boot_ms;

  Saved floor = *first.last_done;  // no older save may appear
  std::string problem;
  int reports = first.reports, newer = 0, done = 0;
  const auto start = Clock::now();
  for (; done < kills && problem.empty(); ++done) {
    std::uniform_int_distribution<int> delay_us(0, static_cast<int>(boot_ms * 2000));
    const auto delay = std::chrono::microseconds(delay_us(rng));
    const KillRun run = run_and_kill(save, script_file, delay);
    boot_ms = std::clamp(run.first_report_ms, boot_ms, 4 * first_boot_ms);
    const std::string where =
        "kill " + std::to_string(done + 1) + " (" + std::to_string(delay.count()) + " us): ";
    if (!run.error.empty()) {
      problem = where + run.error;
      break;
    }
    reports += run.reports;
    if (run.last_done) floor = *run.last_done;
    std::string why;
    const std::optional<Saved> file = check_file(save, why);
    if (!file) {
      problem = where + why;
    } else if (file->owned < floor.owned || file->collected < floor.collected ||
               file->hired < floor.hired) {
      problem = where + "the file holds an older save (owned " + std::to_string(file->owned) +
                ", collected " + std::to_string(file->collected) + ", hired " +
                std::to_string(file->hired) + ") than the last reported (" +
                std::to_string(floor.owned) + ", " + std::to_string(floor.collected) + ", " +
                std::to_string(floor.hired) + ")";
    } else if (file->owned == floor.owned && file->collected == floor.collected &&
               file->hired == floor.hired && std::stod(file->cash) < std::stod(floor.cash)) {
      // A reward credited at start (welcome back, idle earnings) saves more cash without a
      // report; less cash than the last report means an older save.
      problem = where + "the file's cash " + file->cash + " is below the reported " + floor.cash;
    } else {
      newer += !(*file == floor);
      floor = *file;
    }
  }
  const double seconds = std::chrono::duration<double>(Clock::now() - start).count();
  std::printf(
      "game kills: %d in %.1f s (seed %llu, replay: MENAGERIE_KILL_SEED=%llu), first save after "
      "%.0f ms, %d saves reported, %d kills between a save and its report, last save: %d "
      "bought, %.0f collected\n",
      done, seconds, static_cast<unsigned long long>(seed), static_cast<unsigned long long>(seed),
      boot_ms, reports, newer, floor.owned, floor.collected);
  EXPECT_EQ(problem, "") << "seed " << seed << "; the file is kept in " << dir;
  EXPECT_EQ(done, kills);
  EXPECT_GT(reports, kills / 4) << "the game hardly saved: the kills tested little";
  if (problem.empty()) fs::remove_all(dir);
}

}  // namespace
