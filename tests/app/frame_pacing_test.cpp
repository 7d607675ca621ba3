// The window's pacing: how often it draws and steps in each state, and that it never spins.
#include "app/lib/frame_pacing.h"

#include <gtest/gtest.h>

namespace app {
namespace {

struct PaceCase {
  const char* name;
  PaceInput in;
  bool draws;
  double drawGap;
  bool onChangeOnly;
  double tick;
};

TEST(FramePacing, EachStateDrawsAndStepsAtItsRate) {
  const PaceCase cases[] = {
      // cap, lowPower, busy, shown, focused
      {"played at the cap of 60", {60, false, true, true, true}, true, 1.0 / 60, false, 1.0 / 60},
      {"played at the cap of 30", {30, false, true, true, true}, true, 1.0 / 30, false, 1.0 / 30},
      {"left alone: on a change, at most 30 a second",
       {60, false, false, true, true},
       true,
       1.0 / 30,
       true,
       1.0 / 60},
      {"unlimited: every pass", {0, false, false, true, true}, true, 0, false, 0},
      {"low power left alone: twice a second", {60, true, false, true, true}, true, 0.5, true, 0.1},
      {"low power while played: at the cap",
       {60, true, true, true, true},
       true,
       1.0 / 60,
       false,
       1.0 / 60},
      {"unfocused: on a change every 3 s", {60, false, true, true, false}, true, 3, true, 0.25},
      {"unfocused, unlimited and low power", {0, true, false, true, false}, true, 3, true, 0.25},
      {"hidden: never drawn", {60, false, false, false, true}, false, 3, true, 0.25},
      {"hidden while played at an unlimited cap",
       {0, false, true, false, true},
       false,
       3,
       true,
       0.25},
  };
  for (const PaceCase& c : cases) {
    SCOPED_TRACE(c.name);
    const Pace p = DecidePace(c.in);
    EXPECT_EQ(p.draws, c.draws);
    EXPECT_DOUBLE_EQ(p.drawGap, c.drawGap);
    EXPECT_EQ(p.onChangeOnly, c.onChangeOnly);
    EXPECT_DOUBLE_EQ(p.tick, c.tick);
  }
}

// Whatever the settings, a window the player is not looking at waits between passes instead of
// spinning, and one left alone never draws faster than 30 times a second.
TEST(FramePacing, NoStateOutsidePlaySpins) {
  for (int cap : {0, 30, 60, 240})
    for (bool low : {false, true})
      for (bool shown : {false, true})
        for (bool focused : {false, true}) {
          SCOPED_TRACE(testing::Message() << "cap " << cap << " low " << low << " shown " << shown
                                          << " focused " << focused);
          const Pace p = DecidePace({cap, low, false, shown, focused});
          if (!shown || !focused) {
            EXPECT_GE(p.tick, 0.25);
          }
          if (cap > 0 || !shown || !focused || low) {
            EXPECT_GE(p.drawGap, 1.0 / 30);
          }
        }
}

}  // namespace
}  // namespace app
