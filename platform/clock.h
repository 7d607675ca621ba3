// Clocks: the frame clock (scaled game time) and a settable wall clock of local date and time.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace engine {

struct FrameClock {
  float deltaTime = 0;  // scaled seconds of the current frame
  float unscaledDeltaTime = 0;
  float timeScale = 1;
  double time = 0;  // scaled seconds since start
  double unscaledTime = 0;
  double timeSinceLevelLoad = 0;  // scaled seconds since the main scene was loaded
  uint64_t frameCount = 0;
};

// A local date and time to whole seconds.
struct DateTime {
  int year = 1970, month = 1, day = 1, hour = 0, minute = 0, second = 0;

  // Seconds since 1970-01-01T00:00:00 of the same (naive, local) calendar; fields out of their
  // range count on (a 25th hour is the next day), years within +-2^31.
  int64_t to_seconds() const;
  // The moment `s` seconds after 1970-01-01T00:00:00, held between years 1 and 9999.
  static DateTime from_seconds(int64_t s);
  // Parses YYYY-MM-DDTHH:MM:SS; false on a malformed or impossible date.
  static bool parse(std::string_view text, DateTime& out);
  std::string to_string() const;
  bool valid() const;
  bool operator==(const DateTime&) const = default;
};

// The difference of two moments.
struct TimeSpan {
  double totalSeconds = 0;
  int64_t Days() const { return static_cast<int64_t>(totalSeconds / 86400); }
  int64_t Hours() const { return static_cast<int64_t>(totalSeconds / 3600) % 24; }
  int64_t Minutes() const { return static_cast<int64_t>(totalSeconds / 60) % 60; }
  int64_t Seconds() const { return static_cast<int64_t>(totalSeconds) % 60; }
  double TotalHours() const { return totalSeconds / 3600; }
  double TotalMinutes() const { return totalSeconds / 60; }
  double TotalDays() const { return totalSeconds / 86400; }
};

inline TimeSpan operator-(const DateTime& a, const DateTime& b) {
  return {static_cast<double>(a.to_seconds() - b.to_seconds())};
}

// Local wall clock. It starts at a given moment and advances as the host tells it; scripts and
// tests jump it. It stays between the first moment of year 1 and the last of year 9999: a set or
// a jump past either end stops there, and a jump by a non-finite amount is refused; both return
// false so the caller can say so.
class WallClock {
 public:
  WallClock();  // starts at the system's local time
  explicit WallClock(DateTime start) { set(start); }
  bool set(DateTime t) { return place(static_cast<double>(t.to_seconds())); }
  bool advance(double seconds);
  DateTime now() const { return DateTime::from_seconds(static_cast<int64_t>(seconds_)); }
  double seconds() const { return seconds_; }

  static const DateTime kFirst, kLast;

 private:
  bool place(double seconds);
  double seconds_ = 0;
};

}  // namespace engine
