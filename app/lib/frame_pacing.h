// How often the window draws and steps the world, decided from its state and the player's settings.
#pragma once

namespace app {

struct PaceInput {
  int frameRateCap = 60;  // frames a second; 0 or less for unlimited
  bool lowPower = false;
  bool busy = false;  // the player gave input in the last half second
  bool shown = true;  // neither hidden nor minimised
  bool focused = true;
};

struct Pace {
  bool draws = true;          // a hidden window never draws
  double drawGap = 0;         // least seconds between two drawn frames
  bool onChangeOnly = false;  // draw only when what the window shows changed
  double tick = 0;            // seconds a pass of the loop takes at least (it waits the rest)
};

// - while the player is at it: at the frame-rate cap;
// - otherwise on a change, at the cap but at most 30 times a second (an idle zoo's progress bars
//   move every frame, and a software renderer pays for each), or at most twice a second in
//   low-power mode; the world is stepped at the cap (ten times a second in low power);
// - unfocused: on a change at most every three seconds, the world stepped four times a second;
// - hidden or minimised: never, the world stepped four times a second.
// An unlimited cap draws every pass, as fast as the display allows.
Pace DecidePace(const PaceInput& in);

}  // namespace app
