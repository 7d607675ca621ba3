// Termination signals (SIGTERM, SIGINT, SIGHUP) turned into a request to quit, so the game ends
// through its quit path and saves instead of dying where it stands.
#pragma once

namespace app {

// Installs the handlers. A signal then only marks the request; a blocking read it interrupts
// fails instead of resuming.
void install_quit_signals();
// The signal that asked the game to quit, or 0.
int quit_signal();

}  // namespace app
