// Runs a command on a private virtual X server, the one the window tests use: its own display and
// cookie, stopped when the command ends.
//   on_virtual_display WIDTHxHEIGHT COMMAND [ARG...]
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "tests/support/virtual_display.h"

int main(int argc, char** argv) {
  int w = 0, h = 0;
  char x = 0, rest = 0;
  if (argc < 3 || std::sscanf(argv[1], "%d%c%d%c", &w, &x, &h, &rest) != 3 || x != 'x' || w < 64 ||
      h < 64 || w > 8192 || h > 8192) {
    std::fprintf(stderr,
                 "usage: on_virtual_display WIDTHxHEIGHT COMMAND [ARG...] (64 to 8192 pixels)\n");
    return 2;
  }
  testing_support::VirtualDisplay display(argv[1]);
  if (!display.ready()) {
    std::fprintf(stderr, "on_virtual_display: %s (is Xvfb installed?)\n", display.error().c_str());
    return 2;
  }
  const pid_t pid = fork();
  if (pid == 0) {
    setenv("DISPLAY", display.name().c_str(), 1);
    setenv("XAUTHORITY", display.auth_file().c_str(), 1);
    execvp(argv[2], argv + 2);
    std::fprintf(stderr, "on_virtual_display: cannot run %s: %s\n", argv[2], std::strerror(errno));
    _exit(127);
  }
  if (pid < 0) {
    std::fprintf(stderr, "on_virtual_display: cannot start %s\n", argv[2]);
    return 2;
  }
  int status = 0;
  while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
  }
  if (WIFSIGNALED(status)) return 128 + WTERMSIG(status);
  return WIFEXITED(status) ? WEXITSTATUS(status) : 1;
}
