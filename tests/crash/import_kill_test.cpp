// Kills the real program at random moments while it imports a save code over a save file, and
// checks after every kill that the file opens cleanly and holds either the game it had or the
// code's game, whole. MENAGERIE_KILL_SEED replays a run.
#include <gtest/gtest.h>
#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <thread>

#include "platform/log.h"
#include "platform/sqlite_store.h"
#include "platform/store_code.h"

// Two saved games are first read into entry lists, and those lists are the only yardstick for the
// rest of the test. Each round puts the fresh save back, spawns the program on it, ends it, and
// reopens the file through the engine's own store to compare its entries with both lists. Round 0
// must come first, since its measured time sets the range of the later delays.
extern char** environ;

namespace {

namespace fs = std::filesystem;

engine::SaveCodeContents Contents(const std::string& path) {
  engine::Log log;
  log.set_echo(false);
  auto store = engine::SqliteStore::open(path, log);
  EXPECT_TRUE(store) << path;
  // A store can open and still have logged an error, so both are checked. A failed open returns
  // empty contents, which then go into the caller's comparison.
  EXPECT_EQ(log.count(engine::LogLevel::Error), 0u)
      << (log.lines().empty() ? "" : log.lines().back().text);
  return store ? engine::store_contents(*store) : engine::SaveCodeContents{};
}

TEST(ImportKillTest, AKilledImportLeavesTheOldGameOrTheNewOneWhole) {
  const fs::path dir =
      fs::temp_directory_path() / ("menagerie-import-kill-" + std::to_string(::getpid()));
  fs::remove_all(dir);
  fs::create_directories(dir);
  const fs::path saves = fs::path(MENAGERIE_SOURCE_DIR) / "tests/saves";
  const std::string save = (dir / "save.db").string(), code = (dir / "code.txt").string();
  // The mid game's code over the fresh game.
  fs::copy_file(saves / "mid.db", dir / "mid.db");
  // Opened as a copy, so the file under tests/saves stays untouched.
  const engine::SaveCodeContents mid = Contents((dir / "mid.db").string());
  // The temporary stream closes at the end of this statement, so the code is on disk before a
  // child reads it.
  std::ofstream(code) << engine::make_save_code(mid) << "\n";
  fs::copy_file(saves / "fresh.db", save);
  const engine::SaveCodeContents fresh = Contents(save);
  // If the two games were equal, every outcome would match and the kills would prove nothing.
  ASSERT_FALSE(mid.entries == fresh.entries);

  const char* seed_text = std::getenv("MENAGERIE_KILL_SEED");
  const uint64_t seed = seed_text ? std::strtoull(seed_text, nullptr, 10) : 20261225;
  std::mt19937_64 rng(seed);
  int old_game = 0, new_game = 0;
  // Kill number 0 comes when the run has ended: it measures how long a whole import takes, and
  // the kills after it spread over that time.
  int64_t run_us = 0;
  for (int kill = 0; kill < 41; ++kill) {
    SCOPED_TRACE("kill " + std::to_string(kill) + ", seed " + std::to_string(seed));
    // The prefix also catches SQLite's side files, such as save.db-wal; one left from the last
    // round must not sit beside a fresh copy.
    for (const auto& e : fs::directory_iterator(dir))
      if (e.path().filename().string().starts_with("save.db")) fs::remove(e.path());
    fs::copy_file(saves / "fresh.db", save);
    const std::string args[] = {MENAGERIE_BINARY, "--import-save", code, "--store", save, "--yes"};
    char* argv[] = {const_cast<char*>(args[0].c_str()),
                    const_cast<char*>(args[1].c_str()),
                    const_cast<char*>(args[2].c_str()),
                    const_cast<char*>(args[3].c_str()),
                    const_cast<char*>(args[4].c_str()),
                    const_cast<char*>(args[5].c_str()),
                    nullptr};
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    pid_t pid = 0;
    ASSERT_EQ(posix_spawn(&pid, argv[0], &actions, nullptr, argv, environ), 0);
    posix_spawn_file_actions_destroy(&actions);
    const auto start = std::chrono::steady_clock::now();
    int status = 0;
    if (kill == 0) {
      ::waitpid(pid, &status, 0);
      run_us = std::chrono::duration_cast<std::chrono::microseconds>(
                   std::chrono::steady_clock::now() - start)
                   .count();
      ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    } else {
      // The remainder gives 0 to run_us inclusive: for 50000, a delay of 0 to 50000 us. The same
      // seed gives other delays when the measured time differs. A child that has already finished
      // stays a zombie until waitpid, so its pid is still valid for the kill.
      std::this_thread::sleep_for(
          std::chrono::microseconds(rng() % static_cast<uint64_t>(run_us + 1)));
      ::kill(pid, SIGKILL);
      ::waitpid(pid, &status, 0);
    }
    const engine::SaveCodeContents after = Contents(save);
    const bool is_old = after.entries == fresh.entries, is_new = after.entries == mid.entries;
    EXPECT_TRUE(is_old || is_new) << after.entries.size() << " values";
    if (kill == 0) {
      EXPECT_TRUE(is_new);
      continue;
    }
    // These counts are only printed; kills that all land on one side still pass.
    old_game += is_old;
    new_game += is_new;
  }
  std::printf("import kills over a run of %lld us: %d left the old game, %d the new one\n",
              static_cast<long long>(run_us), old_game, new_game);
  fs::remove_all(dir);
}

}  // namespace
