// Runs the game binary, in a real window under a virtual X server when there is one, and keeps
// what it printed.
#pragma once

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

namespace testing_support {

struct RunResult {
  int status = -1;
  std::string output;
};

inline RunResult run(const std::string& command) {
  namespace fs = std::filesystem;
  static int serial = 0;
  const std::string out =
      (fs::temp_directory_path() /
       ("menagerie_run_" + std::to_string(getpid()) + "_" + std::to_string(++serial) + ".txt"))
          .string();
  RunResult r;
  int rc = std::system((command + " > " + out + " 2>&1").c_str());
  r.status = WIFEXITED(rc) ? WEXITSTATUS(rc) : -1;
  std::ifstream in(out);
  std::stringstream ss;
  ss << in.rdbuf();
  r.output = ss.str();
  fs::remove(out);
  return r;
}

inline bool have_xvfb() {
  return std::system("command -v xvfb-run >/dev/null 2>&1") == 0;
}

// The game with `args` in a window of a virtual screen of the given size.
inline std::string under_xvfb(const std::string& args, const std::string& screen = "1280x720") {
  // A server number of its own, so parallel test runs do not race for one.
  return "xvfb-run -a -n " + std::to_string(100 + getpid() % 800) + " -s '-screen 0 " + screen +
         "x24' " + MENAGERIE_BINARY + " " + args;
}

}  // namespace testing_support
