// The game in a window: the main scene on the player's save, drawn and played with mouse, touch
// and keys; optionally scripted, with a screenshot at the end and frame-time figures.
#pragma once

#include <string>

#include "app/lib/session.h"

namespace app {

struct WindowArgs {
  std::string screenshot;  // write a PNG of the last frame here, then exit
  int frames = 0;          // frames to run before the script (0: until the window closes, or 120
                           // with a screenshot)
  std::string script;      // scenario lines run after those frames
  int width = 1280, height = 720;
  bool stats = false;  // print frame-time and memory figures at exit
};

// Runs the game in a window. A script may use, besides the scenario runner's commands, input
// that goes through the window's own event path:
//   pointer click EXPR   a mouse click at the centre of the widget EXPR names, as drawn now
//   pointer tap EXPR     the same as a one-finger tap
//   pointer at X Y       a click at a pixel (origin top-left)
//   key NAME             a key press and release ("space", "w", "left")
// and input queued as the window's own events, taken by the next frame (`frames N` runs it):
//   key hold NAME | key release NAME             a key held down or let go
//   touch down|move|up FINGER X Y                a finger's change at a pixel (origin top-left)
//   mouse move X Y | mouse down|up left|right|middle X Y
//   wheel STEPS                                  positive: away from the player (zoom in)
//   screenshot FILE      one frame, written as a PNG
//   close                the window's close button: the game quits (and saves) after this frame
// Returns 0, 1 when a script line failed or the screenshot could not be written, 2 when the data
// cannot be read, 3 without a display.
int run_window_app(SessionOptions opts, const WindowArgs& args);

}  // namespace app

using app::run_window_app;
using app::WindowArgs;
