// The portable floating-point to_chars/from_chars give the same bytes and values as <charconv>.
#include "platform/number_chars.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <random>
#include <string>
#include <vector>

#include "platform/bit_cast.h"

#if defined(__cpp_lib_to_chars) && __cpp_lib_to_chars >= 201611L
// Holds the portable number conversions against the standard library's, text for text and bit for
// bit. When the library offers floating-point charconv, this switch compiles the comparing tests:
// sample values go through both writers, and odd or freshly written texts through both parsers.
// Without it, a single test checks that random doubles survive being written and read back. The
// random generators have fixed seeds, so a failure comes back with the same values on the next
// run.
#define MENAGERIE_HAVE_FLOAT_CHARCONV 1
#endif

namespace engine {
namespace {

#ifdef MENAGERIE_HAVE_FLOAT_CHARCONV

// Values where shortest texts, rounding and the choice of fixed or scientific are easy to get
// wrong, followed by many random bit patterns.
template <class T>
std::vector<T> sample_values(size_t random_count) {
  using L = std::numeric_limits<T>;
  // Picked by hand: both zeros, halves that round either way, sizes around the switch to
  // scientific notation, and the limits of the type down to its smallest subnormal.
  std::vector<T> v = {0,
                      -T(0),
                      T(1),
                      T(-1),
                      T(0.1),
                      T(0.5),
                      T(1.5),
                      T(2.5),
                      T(100),
                      T(1e15),
                      T(1e16),
                      T(1e17),
                      T(1e20),
                      T(1e21),
                      T(1e22),
                      T(1e23),
                      T(1e-4),
                      T(1e-5),
                      T(123456),
                      T(1234567),
                      T(12345678),
                      T(0.000123),
                      T(9.5),
                      T(999.9995),
                      T(1234.5),
                      T(2.675),
                      L::max(),
                      L::min(),
                      L::lowest(),
                      L::denorm_min(),
                      L::epsilon(),
                      L::infinity(),
                      -L::infinity(),
                      L::quiet_NaN()};
  // Powers of ten from 1e-40 to 1e40 and powers of two from 2^-120 to 2^120. For float, 1e-40 is
  // already subnormal, while the powers of two stay in range even when tripled.
  for (int e = -40; e <= 40; ++e) {
    v.push_back(std::pow(T(10), T(e)));
    v.push_back(std::ldexp(T(1), e * 3));
    v.push_back(std::ldexp(T(1), e * 3) * T(3));
  }
  for (double money : {0.01, 19.99, 1e6 + 0.5, 4.2e9, 7.77e12, 1.5e15, 3.3e33, 9.99e99})
    v.push_back(static_cast<T>(money));
  std::mt19937_64 rng(20261225);
  using Bits = std::conditional_t<sizeof(T) == 8, uint64_t, uint32_t>;
  // The count is a target for the whole list including the picked values, not a number to add; the
  // loop below then appends 4000 more, so 20000 asked for gives 24000.
  while (v.size() < random_count) {
    // Random bits rather than random numbers spread the samples over all exponents, subnormals
    // included.
    T x = bit_cast<T>(static_cast<Bits>(rng()));
    if (!std::isnan(x)) v.push_back(x);
  }
  // Whole numbers and short decimals, as money amounts are.
  for (int i = 0; i < 2000; ++i) {
    // Up to 99999999, which is more than a float holds exactly, so some of these are rounded on
    // the way in.
    v.push_back(static_cast<T>(static_cast<int64_t>(rng() % 100000000)));
    v.push_back(static_cast<T>(static_cast<double>(rng() % 1000000) / 100));
  }
  return v;
}

template <class T>
std::string describe(T x) {
  char buf[64];
  // Seventeen significant digits tell any two doubles apart, and printf keeps the message
  // independent of the converters being compared.
  std::snprintf(buf, sizeof buf, "%.17g", static_cast<double>(x));
  return buf;
}

template <class T, class Std, class Ours>
void expect_same_text(T x, const char* what, Std std_fn, Ours our_fn) {
  // Roomy enough for the longest case: the smallest double written in fixed form takes 326
  // characters.
  char a[512], b[512];
  const std::to_chars_result ra = std_fn(a, a + sizeof a);
  const std::to_chars_result rb = our_fn(b, b + sizeof b);
  // A failed assertion leaves only this helper, so the caller's loop goes on with the next value.
  ASSERT_EQ(ra.ec, rb.ec) << what << " of " << describe(x);
  // The writers add no terminating zero, so the text has to be cut at the returned pointer.
  ASSERT_EQ(std::string(a, ra.ptr), std::string(b, rb.ptr)) << what << " of " << describe(x);
}

template <class T>
void check_texts(size_t random_count) {
  for (T x : sample_values<T>(random_count)) {
    expect_same_text(
        x, "shortest", [&](char* f, char* l) { return std::to_chars(f, l, x); },
        [&](char* f, char* l) { return portable_chars::to_chars(f, l, x); });
    for (auto fmt :
         {std::chars_format::scientific, std::chars_format::fixed, std::chars_format::general}) {
      // Very large values, infinities among them, are left out in fixed form; a NaN passes this
      // test and is compared.
      if (fmt == std::chars_format::fixed && std::fabs(x) > T(1e40)) continue;
      expect_same_text(
          x, "shortest in a format", [&](char* f, char* l) { return std::to_chars(f, l, x, fmt); },
          [&](char* f, char* l) { return portable_chars::to_chars(f, l, x, fmt); });
    }
    // From no decimals to 20, more digits than a double needs to be told apart, so exact digits
    // beyond the shortest text are compared too.
    for (int p : {0, 1, 2, 3, 5, 8, 16, 20}) {
      for (auto fmt :
           {std::chars_format::scientific, std::chars_format::fixed, std::chars_format::general}) {
        if (fmt == std::chars_format::fixed && std::fabs(x) > T(1e40)) continue;
        expect_same_text(
            x, "with a precision", [&](char* f, char* l) { return std::to_chars(f, l, x, fmt, p); },
            [&](char* f, char* l) { return portable_chars::to_chars(f, l, x, fmt, p); });
      }
    }
  }
}

TEST(PortableChars, DoubleTextsMatchTheStandardOnes) {
  check_texts<double>(20000);
}

TEST(PortableChars, FloatTextsMatchTheStandardOnes) {
  check_texts<float>(20000);
}

TEST(PortableChars, ShortBuffersAreRefusedAlike) {
  // Too small for each value: 123456 needs six characters and -0.25 needs five. Error code and
  // returned pointer must still agree.
  char a[4], b[4];
  for (double x : {123456.0, 1.5e300, -0.25}) {
    auto ra = std::to_chars(a, a + sizeof a, x);
    auto rb = portable_chars::to_chars(b, b + sizeof b, x);
    EXPECT_EQ(ra.ec, rb.ec) << x;
    EXPECT_EQ(ra.ptr - a, rb.ptr - b) << x;
  }
}

template <class T>
void expect_same_parse(const std::string& text, std::chars_format fmt) {
  using Bits = std::conditional_t<sizeof(T) == 8, uint64_t, uint32_t>;
  // Both start from the same odd value because a failed parse leaves its target untouched; a
  // parser that wrote something anyway would show in the comparison below.
  T a = T(42), b = T(42);
  const char* f = text.data();
  const char* l = f + text.size();
  auto ra = std::from_chars(f, l, a, fmt);
  auto rb = portable_chars::from_chars(f, l, b, fmt);
  ASSERT_EQ(ra.ec, rb.ec) << "'" << text << "' format " << static_cast<int>(fmt);
  ASSERT_EQ(ra.ptr - f, rb.ptr - f) << "'" << text << "'";
  // A NaN equals nothing, itself included, so it is only checked for being one. The rest are
  // compared by bits, which also tells -0 from 0.
  if (std::isnan(a))
    EXPECT_TRUE(std::isnan(b)) << text;
  else
    EXPECT_EQ(bit_cast<Bits>(a), bit_cast<Bits>(b)) << "'" << text << "'";
}

TEST(PortableChars, ParsingMatchesTheStandard) {
  // Besides broken and half-finished texts, these include near ties: one lies exactly halfway
  // between 1 and the next double, the following one just above it, and 2.4703282292062327e-324
  // and its neighbour ending in 8 straddle half the smallest double.
  const char* odd[] = {"",
                       "-",
                       "+1",
                       " 1",
                       "1e",
                       "1e+",
                       "1E5",
                       ".5",
                       "5.",
                       ".",
                       "-.5e-3",
                       "1e400",
                       "-1e400",
                       "1e-400",
                       "2e-324",
                       "3e-324",
                       "1e-310",
                       "1e-45",
                       "1e-39",
                       "3.4e38",
                       "3.5e38",
                       "inf",
                       "-Infinity",
                       "INFx",
                       "nan",
                       "nan(123)",
                       "nan(",
                       "0x1p3",
                       "1.5e3x",
                       "00012.50",
                       "1,5",
                       "12a",
                       "e5",
                       "-0",
                       "0.000",
                       "123456789012345678901234567890",
                       "1.00000000000000011102230246251565404236316680908203125",
                       "1.0000000000000001110223024625156540423631668090820312500001",
                       "4.9406564584124654e-324",
                       "2.4703282292062327e-324",
                       "2.4703282292062328e-324",
                       "1.17549435e-38",
                       "7.0064923e-46"};
  // The format changes how far a text is read: in fixed form "1E5" gives 1 and stops before the E,
  // while scientific form requires the exponent.
  for (auto fmt :
       {std::chars_format::general, std::chars_format::scientific, std::chars_format::fixed}) {
    for (const char* t : odd) {
      expect_same_parse<double>(t, fmt);
      expect_same_parse<float>(t, fmt);
    }
  }
  // Every shortest text reads back alike.
  for (double x : sample_values<double>(20000)) {
    char buf[64];
    // Written by the standard library, so a fault in the portable writer cannot hide one in the
    // portable parser.
    auto r = std::to_chars(buf, buf + sizeof buf, x);
    expect_same_parse<double>(std::string(buf, r.ptr), std::chars_format::general);
    // The same double text read as a float brings in more digits than a float needs and values
    // outside its range.
    expect_same_parse<float>(std::string(buf, r.ptr), std::chars_format::general);
  }
}

#else

TEST(PortableChars, StandardLibraryWithoutFloatingCharconvRoundTrips) {
  // Nothing to compare with here; the portable texts still read back as the same values.
  std::mt19937_64 rng(7);
  for (int i = 0; i < 20000; ++i) {
    double x = bit_cast<double>(static_cast<uint64_t>(rng()));
    // Random bits also produce infinities and NaNs; a NaN could never pass the equality below.
    if (!std::isfinite(x)) continue;
    char buf[64];
    auto r = num::to_chars(buf, buf + sizeof buf, x);
    double y = 0;
    auto back = num::from_chars(buf, r.ptr, y);
    // The parser must have consumed the whole text, not just a leading part that happens to give a
    // value.
    ASSERT_EQ(back.ptr, r.ptr);
    ASSERT_EQ(x, y) << std::string(buf, r.ptr);
  }
}

#endif

}  // namespace
}  // namespace engine
