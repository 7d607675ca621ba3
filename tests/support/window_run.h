// Runs the game binary, in a real window under a virtual X server when there is one, and keeps
// what it printed.
#pragma once

#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "virtual_display.h"

namespace testing_support {

struct RunResult {
  int status = -1;
  std::string output;
};

// Runs `command` through the shell with its output kept. The shell is killed with the test
// process and anything it left behind in its process group is ended when it returns.
inline RunResult run(const std::string& command) {
  namespace fs = std::filesystem;
  static int serial = 0;
  const std::string out =
      (fs::temp_directory_path() /
       ("menagerie_run_" + std::to_string(getpid()) + "_" + std::to_string(++serial) + ".txt"))
          .string();
  RunResult r;
  const pid_t parent = getpid();
  const pid_t pid = fork();
  if (pid == 0) {
    detach_child(parent, 2);
    int file = open(out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    if (file < 0) _exit(127);
    dup2(file, 1);
    dup2(file, 2);
    close(file);
    execl("/bin/sh", "sh", "-c", command.c_str(), static_cast<char*>(nullptr));
    _exit(127);
  }
  if (pid < 0) return r;
  setpgid(pid, pid);
  int rc = 0;
  while (waitpid(pid, &rc, 0) < 0 && errno == EINTR) {
  }
  kill(-pid, SIGKILL);
  r.status = WIFEXITED(rc) ? WEXITSTATUS(rc) : -1;
  std::ifstream in(out);
  std::stringstream ss;
  ss << in.rdbuf();
  r.output = ss.str();
  fs::remove(out);
  return r;
}

inline bool have_xvfb() {
  return std::system("command -v Xvfb >/dev/null 2>&1") == 0;
}

// The game with `args` in a window of a virtual screen of the given size.
struct WindowedRun {
  std::string args;
  std::string screen;
  std::string environment;  // assignments such as "NAME=value " put before the game
};

// Prefixes environment assignments to the game's command line.
inline WindowedRun operator+(const std::string& environment, WindowedRun game) {
  game.environment = environment + game.environment;
  return game;
}

inline WindowedRun under_xvfb(const std::string& args, const std::string& screen = "1280x720") {
  return {args, screen, ""};
}

// Runs the game on a display of its own, which is stopped when the run ends.
inline RunResult run(const WindowedRun& game) {
  VirtualDisplay display(game.screen);
  if (!display.ready()) return {-1, display.error()};
  return run(game.environment + display.environment() + " " + MENAGERIE_BINARY + " " + game.args);
}

}  // namespace testing_support
