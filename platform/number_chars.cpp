// Floating-point to_chars/from_chars built on snprintf and strtod, byte for byte like <charconv>.
#include "platform/number_chars.h"

#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <string>
#include <system_error>

namespace engine::portable_chars {

namespace {

// Converts floating-point numbers to text and back with snprintf, strtof and strtod. The writers
// build the whole text in a std::string, and put() copies it to the caller's range or reports
// value_too_large without writing a byte. Shortest output prints ever more digits until they read
// back as the same value, holds them as a Decimal, then lays them out as fixed or scientific text.
// The reader finds the number's end by its own scan first and hands the C library just that
// stretch.
std::to_chars_result put(char* first, char* last, const char* text, size_t n) {
  if (static_cast<size_t>(last - first) < n) return {last, std::errc::value_too_large};
  std::memcpy(first, text, n);
  return {first + n, std::errc()};
}

std::to_chars_result put(char* first, char* last, const std::string& text) {
  return put(first, last, text.data(), text.size());
}

// printf of one double with one precision, into a string of any length.
std::string print(const char* spec, int precision, double value) {
  char small[64];
  // snprintf returns the full length without the terminator, so 64 already means cut-off text.
  // 1e300 under "%.*f" with precision 0 needs 301 characters and takes the second pass.
  int n = std::snprintf(small, sizeof small, spec, precision, value);
  if (n < static_cast<int>(sizeof small)) return std::string(small, static_cast<size_t>(n));
  // One byte more for snprintf's terminator; the resize below cuts it off again.
  std::string big(static_cast<size_t>(n) + 1, '\0');
  std::snprintf(big.data(), big.size(), spec, precision, value);
  big.resize(static_cast<size_t>(n));
  return big;
}

// "inf", "-inf", "nan", "-nan" as <charconv> writes them; empty for a finite value.
std::string special(double value) {
  if (std::isinf(value)) return value < 0 ? "-inf" : "inf";
  // A NaN compares false with everything, so its sign has to come from signbit, not from `value <
  // 0`.
  if (std::isnan(value)) return std::signbit(value) ? "-nan" : "nan";
  return {};
}

// A float goes through strtof: strtod followed by a narrowing cast would round twice and could
// land on a neighbouring float.
template <class T>
T read_back(const std::string& text) {
  if constexpr (std::is_same_v<T, float>)
    return std::strtof(text.c_str(), nullptr);
  else
    return std::strtod(text.c_str(), nullptr);
}

// Decimal digits d1 d2 ... dn meaning 0.d1d2...dn * 10^(exp + 1), i.e. d1 sits at 10^exp.
struct Decimal {
  std::string digits;
  int exp = 0;
};

// Takes the output of "%.*e" for a finite value, and needs its 'e' to end the loop. "1.25e-07"
// gives digits "125" and exp -7.
Decimal parse_scientific(const std::string& s) {
  Decimal d;
  size_t e = s.find('e');
  for (size_t i = 0; i < e; ++i)
    if (s[i] != '.') d.digits += s[i];
  d.exp = std::atoi(s.c_str() + e + 1);
  return d;
}

// Writes at least two exponent digits, as printf does: "125" with exp -7 becomes "1.25e-07". A
// single digit gets no point: "5e+00".
std::string scientific_text(const Decimal& d) {
  std::string out(1, d.digits[0]);
  if (d.digits.size() > 1) out += "." + d.digits.substr(1);
  char exp[16];
  std::snprintf(exp, sizeof exp, "e%c%02d", d.exp < 0 ? '-' : '+', std::abs(d.exp));
  return out + exp;
}

// The digits moved one unit of their last place up or down, renormalised.
Decimal step(Decimal d, int dir) {
  std::string& s = d.digits;
  if (dir > 0) {
    size_t i = s.size();
    while (i > 0 && s[i - 1] == '9') s[--i] = '0';
    // Every digit was a 9 and is now 0. "99" at exp 0 becomes "100", is cut back to "10" at exp 1,
    // and ends as "1": 9.9 moved up to 10.
    if (i == 0) {
      s.insert(s.begin(), '1');
      s.pop_back();
      ++d.exp;
    } else {
      ++s[i - 1];
    }
  } else {
    size_t i = s.size();
    while (i > 0 && s[i - 1] == '0') s[--i] = '9';
    // Needs a digit other than 0 somewhere, which a positive value's digits have; otherwise i
    // would be 0 here.
    --s[i - 1];
    // The borrow used up the leading 1. "10" at exp 0 becomes "09", then "9" at exp -1: 1.0 moved
    // down to 0.9.
    if (s[0] == '0') {
      s.erase(s.begin());
      --d.exp;
      if (s.empty()) s = "0";
    }
  }
  while (s.size() > 1 && s.back() == '0') s.pop_back();
  return d;
}

// The shortest digits that read back as `value` (finite, positive); of those, the nearest.
template <class T>
Decimal shortest_digits(T value) {
  // 9 digits for float and 17 for double are enough to read back any value, so the loop finds a
  // match by its last pass.
  constexpr int kMax = std::numeric_limits<T>::max_digits10;
  Decimal d;
  // p counts digits after the point, so pass p tries p + 1 digits, and the first pass that reads
  // back is the shortest.
  for (int p = 0; p < kMax; ++p) {
    const std::string s = print("%.*e", p, static_cast<double>(value));
    d = parse_scientific(s);
    if (read_back<T>(s) == value) break;
    // The nearest candidate misses; the one on the other side of the value may still read back.
    const Decimal other = step(d, read_back<T>(s) < value ? 1 : -1);
    // This happens at powers of two, where the gap to the value below is half the gap to the one
    // above.
    if (read_back<T>(scientific_text(other)) == value) {
      d = other;
      break;
    }
  }
  while (d.digits.size() > 1 && d.digits.back() == '0') d.digits.pop_back();
  return d;
}

// Three layouts by where the point falls: "12" at exp -3 is "0.0012", "12" at exp 4 is "12000",
// and "1234" at exp 1 is "12.34".
std::string fixed_text(const Decimal& d) {
  const int n = static_cast<int>(d.digits.size());
  if (d.exp < 0) return "0." + std::string(static_cast<size_t>(-d.exp - 1), '0') + d.digits;
  if (d.exp >= n - 1) return d.digits + std::string(static_cast<size_t>(d.exp - n + 1), '0');
  return d.digits.substr(0, static_cast<size_t>(d.exp + 1)) + "." +
         d.digits.substr(static_cast<size_t>(d.exp + 1));
}

template <class T>
std::to_chars_result shortest(char* first, char* last, T value, bool plain, std::chars_format fmt) {
  std::string text = special(value);
  if (text.empty()) {
    // signbit also sees the sign of negative zero, which is written as "-0". The digits are worked
    // out from the absolute value.
    const bool neg = std::signbit(value);
    const T ax = std::fabs(value);
    // Zero skips the digit search, whose step() needs a nonzero digit.
    Decimal d{"0", 0};
    if (ax != 0) d = shortest_digits(ax);
    const std::string sci = scientific_text(d);
    std::string fixed = fixed_text(d);
    // A whole number wider than its shortest digits is written with all of its own digits.
    if (d.exp >= static_cast<int>(d.digits.size())) fixed = print("%.*f", 0, ax);
    // On equal length the fixed form wins. 1000 stays "1000" against "1e+03", while 100000 becomes
    // "1e+05", one character shorter.
    if (plain)
      text = fixed.size() <= sci.size() ? fixed : sci;
    else if (fmt == std::chars_format::general)  // printf's %g choice at its default precision
      text = d.exp < -4 || d.exp >= 6 ? sci : fixed_text(d);
    else
      text = fmt == std::chars_format::fixed ? fixed : sci;
    if (neg) text.insert(text.begin(), '-');
  }
  return put(first, last, text);
}

template <class T>
std::to_chars_result with_precision(char* first, char* last, T value, std::chars_format fmt,
                                    int precision) {
  std::string text = special(value);
  if (text.empty()) {
    // The same meaning printf gives to a negative precision: as if none was given.
    if (precision < 0) precision = 6;
    const char* spec = fmt == std::chars_format::fixed        ? "%.*f"
                       : fmt == std::chars_format::scientific ? "%.*e"
                                                              : "%.*g";
    text = print(spec, precision, static_cast<double>(value));
  }
  return put(first, last, text);
}

// Unlike std::isdigit, takes negative char values too and ignores the locale.
bool is_digit(char c) {
  return c >= '0' && c <= '9';
}

// A prefix test without regard to case: `word` must be lower-case letters, and text after it is
// not looked at. It stops at `last`, so the input needs no terminator.
bool same_word(const char* p, const char* last, const char* word) {
  for (; *word; ++p, ++word)
    if (p == last || (*p | 0x20) != *word) return false;
  return true;
}

// `value` is written on success only. A malformed number returns `first`; one out of range returns
// the position after it. Leading spaces and a '+' are refused, though strtod would take them.
template <class T>
std::from_chars_result parse(const char* first, const char* last, T& value, std::chars_format fmt) {
  const char* p = first;
  const bool neg = p != last && *p == '-';
  if (neg) ++p;
  // inf, infinity, nan, nan(chars)
  if (same_word(p, last, "inf")) {
    // Without the test for the long word, "infinity" would stop after "inf" and leave "inity"
    // unread.
    p += same_word(p, last, "infinity") ? 8 : 3;
    value = neg ? -std::numeric_limits<T>::infinity() : std::numeric_limits<T>::infinity();
    return {p, std::errc()};
  }
  if (same_word(p, last, "nan")) {
    p += 3;
    if (p != last && *p == '(') {
      const char* q = p + 1;
      while (q != last && (is_digit(*q) || *q == '_' || ((*q | 0x20) >= 'a' && (*q | 0x20) <= 'z')))
        ++q;
      // The bracket counts only when it is closed: "nan(ab" ends after "nan".
      if (q != last && *q == ')') p = q + 1;
    }
    value = neg ? -std::numeric_limits<T>::quiet_NaN() : std::numeric_limits<T>::quiet_NaN();
    return {p, std::errc()};
  }
  const char* digits = p;
  bool any = false;
  while (p != last && is_digit(*p)) ++p, any = true;
  if (p != last && *p == '.') {
    ++p;
    while (p != last && is_digit(*p)) ++p, any = true;
  }
  // One digit on either side of the point is enough: "5." and ".5" pass, "." fails.
  if (!any) return {first, std::errc::invalid_argument};
  const char* mantissa_end = p;
  bool has_exp = false;
  if (fmt != std::chars_format::fixed && p != last && (*p == 'e' || *p == 'E')) {
    const char* q = p + 1;
    if (q != last && (*q == '+' || *q == '-')) ++q;
    // An 'e' belongs to the number only if a digit follows: "1e+" reads as 1 and stops at the 'e'.
    if (q != last && is_digit(*q)) {
      while (q != last && is_digit(*q)) ++q;
      p = q;
      has_exp = true;
    }
  }
  if (fmt == std::chars_format::scientific && !has_exp) return {first, std::errc::invalid_argument};
  (void)mantissa_end;
  // strtod needs a terminator, which the caller's range may lack. The copy also keeps it from
  // reading on: of "0x1" it sees just "0".
  const std::string text(digits, p);
  errno = 0;
  T v;
  if constexpr (std::is_same_v<T, float>)
    v = std::strtof(text.c_str(), nullptr);
  else
    v = std::strtod(text.c_str(), nullptr);
  // Tells a true zero from an underflow: "1e-999" has a nonzero digit before its exponent and is
  // out of range, "0e5" has none and is a plain 0.
  const bool nonzero = text.find_first_of("123456789") < text.find_first_of("eE");
  if (std::isinf(v) || (v == 0 && nonzero)) return {p, std::errc::result_out_of_range};
  value = neg ? -v : v;
  return {p, std::errc()};
}

}  // namespace

std::to_chars_result to_chars(char* first, char* last, double value) {
  // With `plain` true the format argument is not looked at.
  return shortest(first, last, value, true, std::chars_format::general);
}
std::to_chars_result to_chars(char* first, char* last, float value) {
  return shortest(first, last, value, true, std::chars_format::general);
}
std::to_chars_result to_chars(char* first, char* last, double value, std::chars_format fmt) {
  return shortest(first, last, value, false, fmt);
}
std::to_chars_result to_chars(char* first, char* last, float value, std::chars_format fmt) {
  return shortest(first, last, value, false, fmt);
}
std::to_chars_result to_chars(char* first, char* last, double value, std::chars_format fmt,
                              int precision) {
  return with_precision(first, last, value, fmt, precision);
}
std::to_chars_result to_chars(char* first, char* last, float value, std::chars_format fmt,
                              int precision) {
  return with_precision(first, last, value, fmt, precision);
}
std::from_chars_result from_chars(const char* first, const char* last, double& value,
                                  std::chars_format fmt) {
  return parse(first, last, value, fmt);
}
std::from_chars_result from_chars(const char* first, const char* last, float& value,
                                  std::chars_format fmt) {
  return parse(first, last, value, fmt);
}

}  // namespace engine::portable_chars
