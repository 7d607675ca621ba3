// The wall clock and its calendar: jumps of any size stay between years 1 and 9999.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "platform/clock.h"

namespace {

using engine::DateTime;
using engine::WallClock;

// Each case starts a fresh clock at noon on 1 January 2026, jumps it, and checks the returned
// flag, the resulting date and its validity. A finite jump past an end returns false yet still
// moves the clock to that end, while an infinite or NaN jump returns false and leaves it where it
// was. The second test checks the seconds conversion that such dates go through, including its own
// clamping of extreme counts.
TEST(ClockTest, JumpsStopAtTheEndsOfTheCalendarAndNonFiniteOnesAreRefused) {
  const DateTime start{2026, 1, 1, 12, 0, 0};
  const double inf = std::numeric_limits<double>::infinity();
  struct Case {
    double jump;
    bool accepted;
    DateTime after;
  };
  const Case cases[] = {
      {90061, true, {2026, 1, 2, 13, 1, 1}},
      {-86400.0 * 365, true, {2025, 1, 1, 12, 0, 0}},
      {1e300, false, WallClock::kLast},
      {-1e300, false, WallClock::kFirst},
      {9.3e18, false, WallClock::kLast},  // past the 64-bit seconds as well
      {inf, false, start},
      {-inf, false, start},
      {std::nan(""), false, start},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.jump);
    WallClock clock(start);
    EXPECT_EQ(clock.advance(c.jump), c.accepted);
    EXPECT_EQ(clock.now(), c.after);
    EXPECT_TRUE(clock.now().valid());
  }
  // From an end, a jump back in moves again.
  WallClock clock(start);
  // The return value is false here, but the clock now stands at 23:59:59 on the last day, so going
  // back 59 seconds gives 23:59:00.
  clock.advance(1e300);
  EXPECT_TRUE(clock.advance(-59));
  EXPECT_EQ(clock.now(), (DateTime{9999, 12, 31, 23, 59, 0}));
}

TEST(ClockTest, SecondsAndDatesConvertBothWaysAndStayInTheCalendar) {
  for (const DateTime& t : {DateTime{1970, 1, 1, 0, 0, 0}, DateTime{2024, 2, 29, 23, 59, 59},
                            DateTime{1, 1, 1, 0, 0, 0}, DateTime{9999, 12, 31, 23, 59, 59},
                            DateTime{1600, 3, 1, 6, 7, 8}}) {
    SCOPED_TRACE(t.to_string());
    EXPECT_EQ(DateTime::from_seconds(t.to_seconds()), t);
  }
  EXPECT_EQ(DateTime::from_seconds(std::numeric_limits<int64_t>::max()), WallClock::kLast);
  EXPECT_EQ(DateTime::from_seconds(std::numeric_limits<int64_t>::min()), WallClock::kFirst);
  // Fields out of range, as a tampered save holds them, count on without overflowing.
  EXPECT_EQ((DateTime{2026, 13, 1, 24, 0, 0}).to_seconds(),
            (DateTime{2027, 1, 2, 0, 0, 0}).to_seconds());
  // Month 0 counts as the month before January, so day 31 of it is 31 December of the previous
  // year.
  EXPECT_EQ((DateTime{2026, 0, 31, 0, 0, 0}).to_seconds(),
            (DateTime{2025, 12, 31, 0, 0, 0}).to_seconds());
  const int big = std::numeric_limits<int>::max(), small = std::numeric_limits<int>::min();
  for (const DateTime& t :
       {DateTime{big, big, big, big, big, big}, DateTime{small, small, small, small, small, small}})
    EXPECT_TRUE(DateTime::from_seconds(t.to_seconds()).valid());
}

}  // namespace
