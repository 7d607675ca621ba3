// Calendar arithmetic of the wall clock.
#include "platform/clock.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <ctime>

namespace engine {

namespace {
// Days since 1970-01-01 of a proleptic Gregorian date.
int64_t days_from_civil(int64_t y, unsigned m, unsigned d) {
  // Years run from March here, so January and February belong to the year before and a leap day
  // comes last.
  y -= m <= 2;
  // Division truncates towards zero, so negative years are shifted to round down: year -1 falls in
  // era -1, not 0.
  const int64_t era = (y >= 0 ? y : y - 399) / 400;
  const unsigned yoe = static_cast<unsigned>(y - era * 400);
  // Day within the March-based year. March counts as 0 and April as 1, so 1 April is (153 + 2) / 5
  // = 31.
  const unsigned doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
  const unsigned doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
  // 400 years hold 146097 days. 1970-01-01 gives 4 * 146097 + 135080 - 719468 = 0.
  return era * 146097 + static_cast<int64_t>(doe) - 719468;
}

// Undoes days_from_civil, with the same eras and March-based years.
void civil_from_days(int64_t z, int& y, int& m, int& d) {
  z += 719468;
  const int64_t era = (z >= 0 ? z : z - 146096) / 146097;
  const unsigned doe = static_cast<unsigned>(z - era * 146097);
  // Leap days are taken out before dividing by 365, so the last day of a leap year does not spill
  // into the next.
  const unsigned yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
  const int64_t yy = static_cast<int64_t>(yoe) + era * 400;
  const unsigned doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
  const unsigned mp = (5 * doy + 2) / 153;
  d = static_cast<int>(doy - (153 * mp + 2) / 5 + 1);
  m = static_cast<int>(mp < 10 ? mp + 3 : mp - 9);
  y = static_cast<int>(yy + (m <= 2));
}

// m must be 1 to 12, since it indexes the table.
int days_in_month(int y, int m) {
  static const int days[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  bool leap = (y % 4 == 0 && y % 100 != 0) || y % 400 == 0;
  return m == 2 && leap ? 29 : days[m - 1];
}
}  // namespace

int64_t DateTime::to_seconds() const {
  // Months beyond 1..12 count on into other years, days beyond a month into other months, all
  // in 64 bits, so no stored field can overflow the sum.
  const int64_t m0 = static_cast<int64_t>(month) - 1;
  // Rounds down to whole years: month 0 of 2024 becomes December 2023, and month 14 becomes
  // February 2025.
  const int64_t y = year + (m0 >= 0 ? m0 / 12 : (m0 - 11) / 12);
  const unsigned m = static_cast<unsigned>(m0 - (y - year) * 12) + 1;
  return (days_from_civil(y, m, 1) + static_cast<int64_t>(day) - 1) * 86400 +
         static_cast<int64_t>(hour) * 3600 + static_cast<int64_t>(minute) * 60 + second;
}

const DateTime WallClock::kFirst{1, 1, 1, 0, 0, 0};
const DateTime WallClock::kLast{9999, 12, 31, 23, 59, 59};

namespace {
// The clock's range in seconds, worked out once.
int64_t FirstSeconds() {
  static const int64_t s = WallClock::kFirst.to_seconds();
  return s;
}
int64_t LastSeconds() {
  static const int64_t s = WallClock::kLast.to_seconds();
  return s;
}
}  // namespace

// Both set and advance end here, which keeps seconds_ in range. True means the value was taken
// unchanged.
bool WallClock::place(double seconds) {
  const double lo = static_cast<double>(FirstSeconds());
  const double hi = static_cast<double>(LastSeconds());
  // The negated test also catches NaN, which fails every comparison.
  if (!(seconds >= lo)) {
    if (seconds != seconds) return false;  // NaN: stay
    seconds_ = lo;
    return false;
  }
  if (seconds > hi) {
    seconds_ = hi;
    return false;
  }
  seconds_ = seconds;
  return true;
}

bool WallClock::advance(double seconds) {
  // Without this, an infinite jump would move the clock to an end of its range.
  if (!std::isfinite(seconds)) return false;
  return place(seconds_ + seconds);
}

DateTime DateTime::from_seconds(int64_t s) {
  // Clamping first lets the year fit an int and keeps -s from overflowing.
  s = std::clamp(s, FirstSeconds(), LastSeconds());
  // Rounds down before 1970: s = -1 gives day -1 and rem 86399, which is 1969-12-31T23:59:59.
  int64_t days = s >= 0 ? s / 86400 : -((-s + 86399) / 86400);
  int64_t rem = s - days * 86400;
  DateTime t;
  civil_from_days(days, t.year, t.month, t.day);
  t.hour = static_cast<int>(rem / 3600);
  t.minute = static_cast<int>(rem / 60 % 60);
  t.second = static_cast<int>(rem % 60);
  return t;
}

// The month test must come before days_in_month, which indexes by it.
bool DateTime::valid() const {
  return year >= 1 && year <= 9999 && month >= 1 && month <= 12 && day >= 1 &&
         day <= days_in_month(year, month) && hour >= 0 && hour < 24 && minute >= 0 &&
         minute < 60 && second >= 0 && second < 60;
}

bool DateTime::parse(std::string_view text, DateTime& out) {
  DateTime t;
  char tail = 0;
  std::string s(text);
  // The final %c catches trailing text by raising the count to 7, and the length test refuses
  // short fields such as 2024-1-5. out is written only on success.
  if (std::sscanf(s.c_str(), "%4d-%2d-%2dT%2d:%2d:%2d%c", &t.year, &t.month, &t.day, &t.hour,
                  &t.minute, &t.second, &tail) != 6 ||
      s.size() != 19 || !t.valid())
    return false;
  out = t;
  return true;
}

std::string DateTime::to_string() const {
  char buf[32];
  std::snprintf(buf, sizeof buf, "%04d-%02d-%02dT%02d:%02d:%02d", year, month, day, hour, minute,
                second);
  return buf;
}

WallClock::WallClock() {
  std::time_t now = std::time(nullptr);
  std::tm local{};
  // tm counts years from 1900 and months from 0, hence the additions below.
  localtime_r(&now, &local);
  set(DateTime{local.tm_year + 1900, local.tm_mon + 1, local.tm_mday, local.tm_hour, local.tm_min,
               local.tm_sec});
}

}  // namespace engine
