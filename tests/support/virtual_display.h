// A private virtual X server for one window run: its own display number, picked by the server
// itself, and its own authorization cookie. The server dies with the test process, however that
// ends, and is stopped when the display goes out of scope.
#pragma once

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <thread>

namespace testing_support {

// Prepares a forked child so it never outlives the test or holds the test's descriptors:
// killed when its parent dies, in a process group of its own, stdin from /dev/null and every
// descriptor above `keep` closed.
inline void detach_child(pid_t parent, int keep) {
  prctl(PR_SET_PDEATHSIG, SIGKILL);
  if (getppid() != parent) _exit(127);
  setpgid(0, 0);
  int null = open("/dev/null", O_RDWR);
  if (null >= 0) dup2(null, 0);
  close_range(static_cast<unsigned>(keep) + 1, ~0U, 0);
}

// Stops a process group started by detach_child: politely first, then for sure.
inline void stop_group(pid_t pid) {
  if (pid <= 0) return;
  kill(-pid, SIGTERM);
  for (int i = 0; i < 100; ++i) {
    if (waitpid(pid, nullptr, WNOHANG) != 0) {
      kill(-pid, SIGKILL);
      return;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  kill(-pid, SIGKILL);
  waitpid(pid, nullptr, 0);
}

class VirtualDisplay {
 public:
  explicit VirtualDisplay(const std::string& screen) {
    namespace fs = std::filesystem;
    std::string dir_template = (fs::temp_directory_path() / "menagerie_x_XXXXXX").string();
    if (mkdtemp(dir_template.data()) == nullptr) {
      error_ = "cannot make a directory for the display";
      return;
    }
    dir_ = dir_template;
    auth_ = (fs::path(dir_) / "auth").string();
    write_cookie();
    for (int attempt = 0; attempt < 3 && display_.empty(); ++attempt) start(screen);
  }

  ~VirtualDisplay() {
    stop_group(server_);
    if (!dir_.empty()) {
      std::error_code ignored;
      std::filesystem::remove_all(dir_, ignored);
    }
  }

  VirtualDisplay(const VirtualDisplay&) = delete;
  VirtualDisplay& operator=(const VirtualDisplay&) = delete;

  bool ready() const { return !display_.empty(); }
  const std::string& error() const { return error_; }
  // The display's name (":N") and its cookie's file, for DISPLAY and XAUTHORITY.
  const std::string& name() const { return display_; }
  const std::string& auth_file() const { return auth_; }
  // Environment assignments that point a command at this display.
  std::string environment() const { return "DISPLAY=" + display_ + " XAUTHORITY=" + auth_; }

 private:
  // One wildcard entry: any address, any display number, so the server and its clients agree
  // on the cookie before the number is known.
  void write_cookie() {
    std::random_device random;
    std::string cookie(16, '\0');
    for (char& c : cookie) c = static_cast<char>(random());
    const std::string name = "MIT-MAGIC-COOKIE-1";
    std::ofstream out(auth_, std::ios::binary);
    auto field = [&out](const std::string& s) {
      out.put(static_cast<char>(s.size() >> 8)).put(static_cast<char>(s.size() & 0xff)) << s;
    };
    out.put(static_cast<char>(0xff)).put(static_cast<char>(0xff));  // FamilyWild
    field("");
    field("");
    field(name);
    field(cookie);
  }

  void start(const std::string& screen) {
    int pipe_fds[2];
    if (pipe(pipe_fds) != 0) {
      error_ = "cannot make a pipe for the display number";
      return;
    }
    const pid_t parent = getpid();
    const pid_t pid = fork();
    if (pid == 0) {
      dup2(pipe_fds[1], 3);
      detach_child(parent, 3);
      int null = open("/dev/null", O_WRONLY);
      dup2(null, 1);
      dup2(null, 2);
      const std::string geometry = screen + "x24";
      execlp("Xvfb", "Xvfb", "-displayfd", "3", "-auth", auth_.c_str(), "-nolisten", "tcp",
             "-screen", "0", geometry.c_str(), static_cast<char*>(nullptr));
      _exit(127);
    }
    close(pipe_fds[1]);
    if (pid < 0) {
      close(pipe_fds[0]);
      error_ = "cannot fork the X server";
      return;
    }
    setpgid(pid, pid);
    std::string number;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(15);
    while (number.find('\n') == std::string::npos) {
      const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
          deadline - std::chrono::steady_clock::now());
      pollfd p{pipe_fds[0], POLLIN, 0};
      if (left.count() <= 0 || poll(&p, 1, static_cast<int>(left.count())) <= 0) break;
      char buf[32];
      const ssize_t n = read(pipe_fds[0], buf, sizeof buf);
      if (n <= 0) break;
      number.append(buf, static_cast<size_t>(n));
    }
    close(pipe_fds[0]);
    if (number.find('\n') == std::string::npos || number.size() < 2) {
      stop_group(pid);
      error_ = "the X server did not start";
      return;
    }
    number.erase(number.find('\n'));
    server_ = pid;
    display_ = ":" + number;
    error_.clear();
  }

  std::string dir_;
  std::string auth_;
  std::string display_;
  std::string error_;
  pid_t server_ = -1;
};

}  // namespace testing_support
