// Termination signals as a request to quit.
#include "app/lib/quit_signal.h"

#include <csignal>
#include <initializer_list>

namespace app {

namespace {
// Written by the handler only; a signal handler can reach nothing but a flag of this type.
volatile std::sig_atomic_t g_signal = 0;

extern "C" void on_quit_signal(int sig) {
  g_signal = sig;
}
}  // namespace

void install_quit_signals() {
  struct sigaction sa {};
  sa.sa_handler = on_quit_signal;
  sigemptyset(&sa.sa_mask);
  sa.sa_flags = 0;  // no SA_RESTART: a read of the script from a pipe returns and the run ends
  for (int sig : {SIGTERM, SIGINT, SIGHUP}) sigaction(sig, &sa, nullptr);
}

int quit_signal() {
  return g_signal;
}

}  // namespace app
