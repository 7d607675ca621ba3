// Number cultures: exact rounding of doubles into "N", "F" and "G" texts, and parsing them back.
#include "platform/culture.h"

#include <algorithm>
#include <array>
#include <atomic>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <system_error>

#include "platform/bit_cast.h"
#include "platform/number_chars.h"

namespace engine {
namespace {

// Turns doubles into text and back using the separators of a culture. A format string is read into
// a FormatCode first. Fixed formats then go through put_fixed or append_fixed, which scale modest
// values into a 64-bit integer and leave the rest to to_chars; general formats take their digits
// from to_chars and are laid out by put_general. parse_number goes the other way, rewriting the
// text as plain digits and an exponent for from_chars. The put_ helpers write no terminator and
// rely on the caller for room. The only shared state is the atomic pointer to the current culture,
// which formatting and parsing do not read.
__extension__ typedef unsigned __int128 u128;

// Indexed by the number of decimals, 0 to 9. It has as many entries as kFastLimit, so a check
// against that table also covers the index here.
constexpr uint64_t kPow10[] = {1ull,      10ull,      100ull,      1000ull,      10000ull,
                               100000ull, 1000000ull, 10000000ull, 100000000ull, 1000000000ull};

// 5^k for k where 5^k can divide a 53-bit significand.
constexpr uint64_t kPow5[] = {1ull,
                              5ull,
                              25ull,
                              125ull,
                              625ull,
                              3125ull,
                              15625ull,
                              78125ull,
                              390625ull,
                              1953125ull,
                              9765625ull,
                              48828125ull,
                              244140625ull,
                              1220703125ull,
                              6103515625ull,
                              30517578125ull,
                              152587890625ull,
                              762939453125ull,
                              3814697265625ull,
                              19073486328125ull,
                              95367431640625ull,
                              476837158203125ull,
                              2384185791015625ull};

// Magnitudes below which the decimal-scaled value fits a uint64 for d = 0..9 decimals.
constexpr double kFastLimit[] = {1e18, 1e17, 1e16, 1e15, 1e14, 1e13, 1e12, 1e11, 1e10, 1e9};

struct FormatCode {
  char kind;   // 'N', 'F' or 'G'
  int digits;  // decimals for N/F, significant digits for G (0 = default)
  // Makes the exponent letter 'e' in general formats; N and F ignore it.
  bool lower;
};

// Reads a letter and up to two digits, so "n1" gives {'N', 1, true}. On false, `code` is left as
// it was.
bool parse_format_code(std::string_view f, FormatCode& code) {
  if (f.empty()) {
    code = {'G', 0, false};
    return true;
  }
  char c = f[0];
  bool lower = c >= 'a' && c <= 'z';
  if (lower) c = static_cast<char>(c - 'a' + 'A');
  if (c != 'N' && c != 'F' && c != 'G') return false;
  // Two digits at most keep the count at 99 or below, which the fixed buffers of put_g and
  // put_fixed depend on.
  if (f.size() > 3) return false;
  int digits = 0;
  for (size_t i = 1; i < f.size(); ++i) {
    if (f[i] < '0' || f[i] > '9') return false;
    digits = digits * 10 + (f[i] - '0');
  }
  // A bare "N" or "F" means two decimals, while a bare "G" keeps 0, which write() turns into 15.
  if (f.size() == 1 && c != 'G') digits = 2;
  code = {c, digits, lower};
  return true;
}

// Significand and binary exponent of a finite non-negative double: value = m * 2^e.
void decompose(double ax, uint64_t& m, int& e) {
  uint64_t bits = engine::bit_cast<uint64_t>(ax);
  int biased = static_cast<int>(bits >> 52) & 0x7ff;
  m = bits & ((1ull << 52) - 1);
  if (biased == 0) {
    // Zero and subnormals have no implicit leading bit and share the exponent of the smallest
    // normal numbers.
    e = -1074;
  } else {
    m |= 1ull << 52;
    // 1075 is the exponent bias 1023 plus the 52 fraction bits, since m is taken as an integer:
    // 1.0 becomes 2^52 * 2^-52.
    e = biased - 1075;
  }
}

// True when the exact value of ax > 0 lies halfway between two multiples of 10^-d. With
// ax = M * 2^E and M odd, the exact expansion ends in a 5 at 10^-(d+1) only if E == -(d+1); for
// d < 0 the integer must also be a multiple of 5^-d.
bool is_tie(double ax, int d) {
  uint64_t m;
  int e;
  decompose(ax, m, e);
  // Zero has no odd part, and countr_zero would return 64, a shift as wide as the type.
  if (m == 0) return false;
  int tz = std::countr_zero(m);
  m >>= tz;
  e += tz;
  // 0.125 is 1 * 2^-3, so it is a tie at d = 2, between 0.12 and 0.13, and at no other d.
  if (e != -d - 1) return false;
  if (d >= 0) return true;
  int k = -d;
  // For d = -2, 250 is 125 * 2^1 and 125 is a multiple of 25, so it lies halfway between 200 and
  // 300. Powers of five past the table exceed 53 bits and cannot divide m.
  return k < static_cast<int>(std::size(kPow5)) && m % kPow5[k] == 0;
}

// round-half-away(ax * 10^d) for ax < kFastLimit[d], exact.
uint64_t scaled_round(double ax, int d) {
  uint64_t m;
  int e;
  decompose(ax, m, e);
  // At most 53 + 30 bits, so neither the product nor the half added below overflows 128 bits.
  u128 p = static_cast<u128>(m) * kPow10[d];
  if (e >= 0) return static_cast<uint64_t>(p << e);
  int sh = -e;
  // The product is below 2^83, so after such a shift it is far less than a half and rounds to 0.
  // Shifting by 128 or more would also be undefined.
  if (sh >= 128) return 0;
  // Adding half of the divisor before the shift rounds ties up. For 0.125 and d = 2 the quotient
  // is 12.5, and the result 13.
  return static_cast<uint64_t>((p + (static_cast<u128>(1) << (sh - 1))) >> sh);
}

// Writes the integer digits [first, last) with a group separator every three digits.
char* put_grouped(char* out, const char* first, const char* last, char group) {
  ptrdiff_t n = last - first;
  for (ptrdiff_t i = 0; i < n; ++i) {
    // The distance to the end decides where a separator goes, so 1234567 is split before the 2 and
    // the 5. A group of 0 means no grouping.
    if (group && i > 0 && (n - i) % 3 == 0) *out++ = group;
    *out++ = first[i];
  }
  return out;
}

// The three digits of each number below 1000.
constexpr auto kTriples = [] {
  std::array<char, 3000> t{};
  for (int i = 0; i < 1000; ++i) {
    t[3 * i] = static_cast<char>('0' + i / 100);
    t[3 * i + 1] = static_cast<char>('0' + i / 10 % 10);
    t[3 * i + 2] = static_cast<char>('0' + i % 10);
  }
  return t;
}();

// Room put_fixed_u64 needs: 20 digits, 6 group separators, the decimal separator and a sign.
constexpr size_t kFixedRoom = 32;

// Fixed text of n / 10^d with d decimals, written backwards so that it ends at `end`; returns
// its first character.
char* put_fixed_u64(char* end, uint64_t n, int d, bool neg, char dec, char group) {
  char* p = end;
  int k = d;
  // Decimals are taken off the low end even after n has run out, which pads with zeros: n = 5 with
  // d = 2 gives "05" here and "0.05" in the end.
  for (; k >= 3; k -= 3) {
    const uint64_t q = n / 1000;
    p -= 3;
    std::memcpy(p, &kTriples[3 * (n - q * 1000)], 3);
    n = q;
  }
  for (; k > 0; --k) {
    *--p = static_cast<char>('0' + n % 10);
    n /= 10;
  }
  if (d > 0) *--p = dec;
  while (n >= 1000) {
    const uint64_t q = n / 1000;
    p -= 3;
    std::memcpy(p, &kTriples[3 * (n - q * 1000)], 3);
    // A separator is written only while n was at least 1000, so at least one more digit follows to
    // its left.
    if (group) *--p = group;
    n = q;
  }
  if (n >= 100) {
    p -= 3;
    std::memcpy(p, &kTriples[3 * n], 3);
  } else if (n >= 10) {
    // The leading group must not show padding: 42 is stored as "042", and the offset of 1 skips
    // its zero.
    p -= 2;
    std::memcpy(p, &kTriples[3 * n + 1], 2);
  } else {
    *--p = static_cast<char>('0' + n);
  }
  if (neg) *--p = '-';
  return p;
}

size_t put_text(char* buf, std::string_view text) {
  std::memcpy(buf, text.data(), text.size());
  return text.size();
}

// Expects a value that is not finite; whatever is not NaN prints as an infinity.
size_t put_special(char* buf, double value) {
  if (std::isnan(value)) return put_text(buf, "NaN");
  return put_text(buf, value < 0 ? "-Infinity" : "Infinity");
}

// General layout of the significant digits `digits` (no trailing zeros) with decimal exponent x:
// exponent form when x >= sci_from or x < -4, at least two exponent digits.
size_t put_general(char* buf, bool neg, const char* digits, int ndig, int x, int sci_from, char dec,
                   char exp_char) {
  char* out = buf;
  if (neg) *out++ = '-';
  if (x >= sci_from || x < -4) {
    *out++ = digits[0];
    if (ndig > 1) {
      *out++ = dec;
      std::memcpy(out, digits + 1, static_cast<size_t>(ndig - 1));
      out += ndig - 1;
    }
    *out++ = exp_char;
    *out++ = x < 0 ? '-' : '+';
    int ax = x < 0 ? -x : x;
    if (ax >= 100) *out++ = static_cast<char>('0' + ax / 100);
    *out++ = static_cast<char>('0' + ax / 10 % 10);
    *out++ = static_cast<char>('0' + ax % 10);
  } else if (x >= 0) {
    int whole = x + 1;
    // Places past the last significant digit are filled with zeros: digits "12" with x = 3 give
    // "1200".
    for (int i = 0; i < whole; ++i) *out++ = i < ndig ? digits[i] : '0';
    if (ndig > whole) {
      *out++ = dec;
      std::memcpy(out, digits + whole, static_cast<size_t>(ndig - whole));
      out += ndig - whole;
    }
  } else {
    *out++ = '0';
    *out++ = dec;
    // The first digit stands at decimal place -x, so x = -3 needs two zeros: "12" becomes
    // "0.0012".
    for (int i = 0; i < -x - 1; ++i) *out++ = '0';
    std::memcpy(out, digits, static_cast<size_t>(ndig));
    out += ndig;
  }
  return static_cast<size_t>(out - buf);
}

// Splits to_chars scientific output "d.ddde+xx" into digits (trailing zeros dropped) and exponent.
int split_scientific(const char* first, const char* last, char* digits, int& x) {
  int n = 0;
  const char* p = first;
  for (; p != last && *p != 'e'; ++p)
    if (*p != '.') digits[n++] = *p;
  x = 0;
  // Steps over the 'e' and a '+', while a '-' is left for from_chars to read as the sign.
  num::from_chars(p + 1 + (p[1] == '+'), last, x);
  while (n > 1 && digits[n - 1] == '0') --n;
  return n;
}

// Needs n of at least 1, because to_chars is given n - 1 digits after the first; write() replaces
// 0 before calling.
size_t put_g(char* buf, double value, int n, char dec, char exp_char) {
  bool neg = std::signbit(value);
  double ax = std::fabs(value);
  // Zero leaves before the sign is used, so negative zero prints as "0".
  if (ax == 0) return put_text(buf, "0");
  char sci[160];
  auto r = num::to_chars(sci, sci + sizeof(sci), ax, std::chars_format::scientific, n - 1);
  char digits[128];
  int x;
  int ndig = split_scientific(sci, r.ptr, digits, x);
  // to_chars breaks exact ties to even; ties go away from zero here. When the rounding carried
  // into a new decade, the value already went up, so testing at the shifted place is harmless.
  if (is_tie(ax, n - 1 - x)) {
    // The next double up is just past the tie, so to_chars now rounds upward. With n = 1, 2.5
    // first gives 2 and on the second pass 3.
    r = num::to_chars(sci, sci + sizeof(sci), std::nextafter(ax, HUGE_VAL),
                      std::chars_format::scientific, n - 1);
    ndig = split_scientific(sci, r.ptr, digits, x);
  }
  return put_general(buf, neg, digits, ndig, x, n, dec, exp_char);
}

// Expects a finite value. The sign is decided after rounding, so -0.001 with two decimals prints
// "0.00".
size_t put_fixed(char* buf, double value, int d, char dec, char group) {
  bool neg = value < 0;
  double ax = std::fabs(value);
  if (d < static_cast<int>(std::size(kFastLimit)) && ax < kFastLimit[d]) {
    uint64_t n = scaled_round(ax, d);
    char tmp[kFixedRoom];
    char* end = tmp + sizeof(tmp);
    char* first = put_fixed_u64(end, n, d, neg && n != 0, dec, group);
    const size_t len = static_cast<size_t>(end - first);
    std::memcpy(buf, first, len);
    return len;
  }
  // The same step past a tie as in put_g. With d = 10, 2^-11 = 0.00048828125 gives 0.0004882813,
  // where rounding to even would end in 2.
  double y = is_tie(ax, d) ? std::nextafter(ax, HUGE_VAL) : ax;
  // The largest double has 309 integer digits; with a point and 99 decimals that makes 409
  // characters.
  char text[448];
  auto r = num::to_chars(text, text + sizeof(text), y, std::chars_format::fixed, d);
  const char* point = std::find(text, r.ptr, '.');
  bool zero = std::all_of(text, r.ptr, [](char c) { return c == '0' || c == '.'; });
  char* out = buf;
  if (neg && !zero) *out++ = '-';
  out = put_grouped(out, text, point, group);
  if (point != r.ptr) {
    *out++ = dec;
    size_t frac = static_cast<size_t>(r.ptr - point - 1);
    std::memcpy(out, point + 1, frac);
    out += frac;
  }
  return static_cast<size_t>(out - buf);
}

bool is_blank(char c) {
  return c == ' ' || (c >= '\t' && c <= '\r');
}
bool is_digit(char c) {
  return c >= '0' && c <= '9';
}

bool iequals(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i) {
    char x = a[i], y = b[i];
    if (x >= 'A' && x <= 'Z') x = static_cast<char>(x - 'A' + 'a');
    if (y >= 'A' && y <= 'Z') y = static_cast<char>(y - 'A' + 'a');
    if (x != y) return false;
  }
  return true;
}

// Collects the digits as one integer in buf while exp10 tracks the decimal point, so "12.50"
// becomes "1250" with exponent -2. The whole trimmed text must be used up, and `out` is written
// only on success.
template <class T>
bool parse_number(std::string_view text, char dec, char group, T& out) {
  size_t b = 0, e = text.size();
  while (b < e && is_blank(text[b])) ++b;
  while (e > b && is_blank(text[e - 1])) --e;
  std::string_view s = text.substr(b, e - b);
  if (s.empty()) return false;
  bool neg = false;
  size_t p = 0;
  if (s[0] == '+' || s[0] == '-') {
    neg = s[0] == '-';
    p = 1;
  }
  std::string_view word = s.substr(p);
  if (iequals(word, "Infinity")) {
    out = neg ? -std::numeric_limits<T>::infinity() : std::numeric_limits<T>::infinity();
    return true;
  }
  if (iequals(word, "NaN")) {
    out = std::numeric_limits<T>::quiet_NaN();
    return true;
  }

  // Significant digits beyond kKeep only matter as a nonzero tail, kept as one sticky digit.
  constexpr int kKeep = 800;
  char buf[kKeep + 32];
  int nd = 0;
  long exp10 = 0;
  bool any = false, point = false, sticky = false;
  for (; p < s.size(); ++p) {
    char c = s[p];
    if (is_digit(c)) {
      any = true;
      // Leading zeros are not stored, but those after the point still lower the exponent: "0.05"
      // is kept as "5" with exponent -2.
      if (nd == 0 && c == '0') {
        if (point) --exp10;
      } else if (nd < kKeep) {
        buf[nd++] = c;
        if (point) --exp10;
      } else {
        sticky |= c != '0';
        // A dropped integer digit still counts as a power of ten; a dropped decimal changes
        // nothing.
        if (!point) ++exp10;
      }
    } else if (c == group && any && !point) {
      // Only the position between the first digit and the decimal separator matters, not the size
      // of the groups: "1,2" reads as 12 in en-US.
      continue;
    } else if (c == dec && !point) {
      point = true;
    } else {
      break;
    }
  }
  if (!any) return false;
  if (p < s.size() && (s[p] == 'e' || s[p] == 'E')) {
    size_t q = p + 1;
    bool eneg = false;
    if (q < s.size() && (s[q] == '+' || s[q] == '-')) eneg = s[q++] == '-';
    // Without a digit here p stays on the 'e', so the check for leftover text rejects "1e" and
    // "1e+".
    if (q < s.size() && is_digit(s[q])) {
      long ev = 0;
      // Further digits are read but no longer added, which keeps ev below 10^9 and within a 32-bit
      // long.
      for (; q < s.size() && is_digit(s[q]); ++q)
        if (ev < 100000000) ev = ev * 10 + (s[q] - '0');
      exp10 += eneg ? -ev : ev;
      p = q;
    }
  }
  if (p != s.size()) return false;

  T value = 0;
  if (nd > 0) {
    if (sticky) {
      // The extra digit puts the number just above the kept digits, so a value slightly past a
      // rounding midpoint is not taken for the midpoint itself.
      buf[nd++] = '1';
      --exp10;
    }
    char* end = buf + nd;
    *end++ = 'e';
    end = num::to_chars(end, buf + sizeof(buf), exp10).ptr;
    auto r = num::from_chars(buf, end, value, std::chars_format::scientific);
    if (r.ec == std::errc::result_out_of_range) {
      // from_chars leaves value alone when out of range, so the side is worked out here. The
      // number is 0.ddd * 10^(nd + exp10): 1e400 gives 401 and infinity, 1e-400 gives -399 and
      // zero.
      value = nd + exp10 > 0 ? std::numeric_limits<T>::infinity() : T(0);
    } else if (r.ec != std::errc() || r.ptr != end) {
      return false;
    }
  }
  // Negating a zero keeps its sign, so the "-0" written by shortest() reads back as negative zero.
  out = neg ? -value : value;
  return true;
}

// Shortest round-trip text laid out like the general format.
template <class T>
std::string shortest(T value, int precision) {
  char buf[64];
  size_t n;
  if (!std::isfinite(value)) {
    n = put_special(buf, static_cast<double>(value));
  } else if (value == 0) {
    n = put_text(buf, std::signbit(value) ? "-0" : "0");
  } else {
    char sci[48];
    auto r = num::to_chars(sci, sci + sizeof(sci), std::fabs(value), std::chars_format::scientific);
    char digits[32];
    int x;
    int ndig = split_scientific(sci, r.ptr, digits, x);
    // Taking the larger of the two avoids padding with zeros past the precision: 1e14 prints in
    // full, while 1e15 becomes "1E+15".
    n = put_general(buf, value < 0, digits, ndig, x, std::max(ndig, precision), '.', 'E');
  }
  return std::string(buf, n);
}

}  // namespace

// Picks the table entry with suffixes, so a notation chosen earlier has to be set again
// afterwards. Relaxed order is enough because the table is constant.
void Culture::set_current(CultureId id) {
  current_.store(&get(id), std::memory_order_relaxed);
}

void Culture::set_notation(NumberNotation n) {
  current_.store(&get(current().id(), n), std::memory_order_relaxed);
}

// The text is normalized in a small local buffer, so longer names are refused first. `out` changes
// only on a match.
bool Culture::from_name(std::string_view name, CultureId& out) {
  char norm[16];
  if (name.size() >= sizeof(norm)) return false;
  for (size_t i = 0; i < name.size(); ++i) norm[i] = name[i] == '_' ? '-' : name[i];
  std::string_view n(norm, name.size());
  for (CultureId id : {CultureId::en_US, CultureId::de_DE, CultureId::invariant}) {
    if (iequals(n, get(id).name())) {
      out = id;
      return true;
    }
  }
  return false;
}

int Culture::fixed_decimals(std::string_view format) {
  FormatCode code;
  if (!parse_format_code(format, code) || code.kind == 'G') return -1;
  return code.digits;
}

// `known` reports on the format alone, even for NaN and infinities. An unknown format still writes
// the text of "G".
size_t Culture::write(char* buf, double value, std::string_view format, bool& known) const {
  FormatCode code;
  known = parse_format_code(format, code);
  if (!known) code = {'G', 0, false};
  if (!std::isfinite(value)) return put_special(buf, value);
  switch (code.kind) {
    case 'N':
      return put_fixed(buf, value, code.digits, decimal_, group_);
    case 'F':
      return put_fixed(buf, value, code.digits, decimal_, 0);
    default:
      return put_g(buf, value, code.digits == 0 ? 15 : code.digits, decimal_,
                   code.lower ? 'e' : 'E');
  }
}

bool Culture::fixed_format(std::string_view format, int& decimals, bool& grouped) {
  FormatCode code;
  if (!parse_format_code(format, code) || code.kind == 'G') return false;
  decimals = code.digits;
  grouped = code.kind == 'N';
  return true;
}

// `decimals` indexes the limit table, so it must not be negative; fixed_format() yields 0 to 99.
void Culture::append_fixed(std::string& out, double value, int decimals, bool grouped,
                           std::string_view suffix) const {
  const char group = grouped ? group_ : 0;
  const double ax = std::fabs(value);
  // The common case, modest values, is put together with its suffix and appended at once.
  constexpr size_t kSuffixRoom = 24;
  if (std::isfinite(value) && decimals < static_cast<int>(std::size(kFastLimit)) &&
      ax < kFastLimit[decimals] && suffix.size() <= kSuffixRoom) {
    const uint64_t n = scaled_round(ax, decimals);
    char tmp[kFixedRoom + kSuffixRoom];
    // Digits grow backwards from `end` and the suffix is copied forwards from it, so the two meet
    // without a gap and need one append.
    char* end = tmp + kFixedRoom;
    const char* first = put_fixed_u64(end, n, decimals, value < 0 && n != 0, decimal_, group);
    if (!suffix.empty()) std::memcpy(end, suffix.data(), suffix.size());
    out.append(first, static_cast<size_t>(end - first) + suffix.size());
    return;
  }
  char buf[kMaxText];
  const size_t n = std::isfinite(value) ? put_fixed(buf, value, decimals, decimal_, group)
                                        : put_special(buf, value);
  out.append(buf, n);
  out.append(suffix);
}

bool Culture::append(std::string& out, double value, std::string_view format) const {
  int decimals;
  bool grouped;
  if (fixed_format(format, decimals, grouped)) {
    append_fixed(out, value, decimals, grouped);
    return true;
  }
  char buf[kMaxText];
  bool known;
  size_t n = write(buf, value, format, known);
  out.append(buf, n);
  return known;
}

// Drops the result of append(), so an unknown format silently gives the "G" text.
std::string Culture::format(double value, std::string_view format) const {
  std::string out;
  append(out, value, format);
  return out;
}

// Goes through a local buffer of the longest size, so `buf` is untouched when 0 is returned.
size_t Culture::format_to(char* buf, size_t cap, double value, std::string_view format) const {
  char tmp[kMaxText];
  bool known;
  size_t n = write(tmp, value, format, known);
  if (!known || n > cap) return 0;
  std::memcpy(buf, tmp, n);
  return n;
}

std::string Culture::default_text(double value) const {
  return format(value, "G15");
}

// Widening to double is exact, and seven digits hide the digits a float cannot hold: 0.1f prints
// "0.1".
std::string Culture::default_text(float value) const {
  return format(static_cast<double>(value), "G7");
}

bool Culture::parse(std::string_view text, double& out) const {
  return parse_number(text, decimal_, group_, out);
}

// Converts straight to float, so the value is rounded once and not first to a double.
bool Culture::parse(std::string_view text, float& out) const {
  return parse_number(text, decimal_, group_, out);
}

std::string shortest_text(double value) {
  return shortest(value, 15);
}

// Kept apart from the double version because the shortest digits depend on the type: 0.1f gives
// "0.1", but widened it would need many more digits.
std::string shortest_text(float value) {
  return shortest(value, 7);
}

}  // namespace engine
