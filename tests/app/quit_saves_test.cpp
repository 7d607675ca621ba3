// Quitting the real program saves: a termination signal to the headless runner, and the close
// button of the window, each leave what was played since the last save in the store.
#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "app/lib/scenario.h"
#include "app/lib/session.h"
#include "tests/support/window_run.h"

namespace fs = std::filesystem;

namespace {

fs::path TempFile(const std::string& name, const std::string& ext) {
  fs::path f = fs::temp_directory_path() /
               ("menagerie_quit_" + name + "_" + std::to_string(::getpid()) + ext);
  for (const char* suffix : {"", "-wal", "-shm"}) fs::remove(f.string() + suffix);
  return f;
}

// What a fresh game on the store file shows for the script's prints.
std::string Reopen(const fs::path& store, const std::string& script) {
  app::SessionOptions opts;
  opts.data_dir = std::string(MENAGERIE_SOURCE_DIR) + "/data";
  opts.echo_log = false;
  opts.store_path = store.string();
  app::Session session(opts);
  EXPECT_EQ(session.start(), 0) << session.error();
  std::ostringstream out;
  app::Scenario runner(session, out);
  std::istringstream in("frames 30\n" + script);
  runner.run(in);
  return out.str();
}

const char* kPlayed =
    "click TIGER:BusinessModule.PurchaseButton\n"
    "set GameManager.Currency[0].Amount = 1234\n";
const char* kCheck =
    "print GameManager.Currency[0].Amount\nprint TIGER:BusinessModule.OwnedTotal\n";
const char* kSaved = "GameManager.Currency[0].Amount = 1234\nTIGER:BusinessModule.OwnedTotal = 1\n";

// The runner reads its script from a pipe that stays open; the signal comes once it has played.
class SignalTest : public ::testing::TestWithParam<int> {};

TEST_P(SignalTest, ASignalEndsTheRunThroughItsQuitAndSaves) {
  const fs::path store = TempFile("signal" + std::to_string(GetParam()), ".db");
  int to_child[2], from_child[2];
  ASSERT_EQ(pipe(to_child), 0);
  ASSERT_EQ(pipe(from_child), 0);
  const pid_t pid = fork();
  ASSERT_GE(pid, 0);
  if (pid == 0) {
    dup2(to_child[0], 0);
    dup2(from_child[1], 1);
    close(to_child[1]);
    close(from_child[0]);
    execl(MENAGERIE_BINARY, MENAGERIE_BINARY, "--headless", "--quiet", "--data",
          MENAGERIE_SOURCE_DIR "/data", "--store", store.c_str(), "--script", "-",
          static_cast<char*>(nullptr));
    _exit(127);
  }
  close(to_child[0]);
  close(from_child[1]);
  const std::string script = std::string("frames 10\n") + kPlayed + "print GameManager.HasLoaded\n";
  ASSERT_EQ(write(to_child[1], script.data(), script.size()), static_cast<ssize_t>(script.size()));
  // Waits for the last line's answer: then everything before it has been played.
  std::string out;
  char buf[256];
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
  while (out.find("HasLoaded = true") == std::string::npos &&
         std::chrono::steady_clock::now() < deadline) {
    pollfd ready{from_child[0], POLLIN, 0};
    if (poll(&ready, 1, 100) <= 0) continue;
    const ssize_t n = read(from_child[0], buf, sizeof buf);
    if (n <= 0) break;
    out.append(buf, static_cast<size_t>(n));
  }
  ASSERT_NE(out.find("HasLoaded = true"), std::string::npos) << out;
  kill(pid, GetParam());
  int status = 0;
  ASSERT_EQ(waitpid(pid, &status, 0), pid);
  close(to_child[1]);
  close(from_child[0]);
  ASSERT_TRUE(WIFEXITED(status)) << "the signal killed the program instead of ending its run";
  EXPECT_EQ(WEXITSTATUS(status), 128 + GetParam());
  EXPECT_EQ(Reopen(store, kCheck), kSaved);
  for (const char* suffix : {"", "-wal", "-shm"}) fs::remove(store.string() + suffix);
}

INSTANTIATE_TEST_SUITE_P(Signals, SignalTest, ::testing::Values(SIGTERM, SIGINT, SIGHUP),
                         [](const auto& info) { return std::string(sigabbrev_np(info.param)); });

#ifdef MENAGERIE_HAS_WINDOW
TEST(WindowQuitTest, ClosingTheWindowSaves) {
  if (!testing_support::have_xvfb()) GTEST_SKIP() << "Xvfb is not installed";
  const fs::path store = TempFile("window", ".db");
  const fs::path script = TempFile("window", ".script");
  std::ofstream(script) << kPlayed << "close\nframes 5\nset GameManager.Currency[0].Amount = 9\n";
  const testing_support::RunResult r = testing_support::run(
      testing_support::under_xvfb("--frames 20 --data " MENAGERIE_SOURCE_DIR "/data --store " +
                                  store.string() + " --script " + script.string()));
  EXPECT_EQ(r.status, 0) << r.output;
  // The close ends the run: the lines after it are not played.
  EXPECT_EQ(Reopen(store, kCheck), kSaved);
  fs::remove(script);
  for (const char* suffix : {"", "-wal", "-shm"}) fs::remove(store.string() + suffix);
}
#endif

}  // namespace
