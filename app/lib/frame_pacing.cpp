// The window's drawing and stepping rates.
#include "app/lib/frame_pacing.h"

#include <algorithm>

namespace app {

// Starts from the gap the cap gives, 1/60 s at a cap of 60, then lets later cases overwrite it:
// hidden or unfocused goes before low power, which counts only while not busy.
Pace DecidePace(const PaceInput& in) {
  constexpr double kIdleGap = 1.0 / 30;
  Pace p;
  const double cap_gap = in.frameRateCap > 0 ? 1.0 / in.frameRateCap : 0;
  p.drawGap = p.tick = cap_gap;
  p.onChangeOnly = !in.busy && in.frameRateCap > 0;
  if (p.onChangeOnly) p.drawGap = std::max(p.drawGap, kIdleGap);
  if (!in.shown || !in.focused) {
    p.drawGap = 3;
    p.tick = 0.25;
    p.onChangeOnly = true;
  } else if (in.lowPower && !in.busy) {
    p.drawGap = 0.5;
    p.tick = 0.1;
  }
  p.draws = in.shown;
  return p;
}

}  // namespace app
