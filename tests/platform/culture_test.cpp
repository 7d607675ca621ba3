// Tests of culture number texts: standard formats, default texts, parsing and shortest texts.
#include "platform/culture.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>
#include <random>
#include <string>

#include "platform/bit_cast.h"

namespace engine {
namespace {

// These tests pin down how numbers turn into text and back. Formatting is checked against tables
// of exact texts per culture, parsing against accepted and rejected texts, and the two are then
// joined in round trips over random values. Two kinds of text are kept apart: default texts are
// rounded and follow a culture's separators, while shortest texts take no culture and must give
// back the very same bits. The last tests cover culture lookup and the process-wide current
// culture, which has to be put back after a change.
constexpr double kInf = std::numeric_limits<double>::infinity();
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr double kMax = std::numeric_limits<double>::max();

struct FormatCase {
  CultureId culture;
  double value;
  const char* format;
  const char* text;
};

// Each row formats one value and compares the whole text. N groups digits and F does not, and both
// use two decimals when no count is given. G counts significant digits, 15 by default, and turns
// to an exponent when the decimal exponent reaches that count or falls below -4: 1234.5 has
// exponent 3, so G3 gives 1.23E+03, while 0.0001 stays plain. The minus sign is dropped when
// rounding leaves only zeros, so -0.4 as N0 is 0.
TEST(CultureFormat, StandardFormats) {
  const CultureId en = CultureId::en_US, de = CultureId::de_DE, inv = CultureId::invariant;
  const FormatCase cases[] = {
      // Exact ties round away from zero; near-ties follow the exact binary value.
      {en, 0.5, "F0", "1"},
      {en, 1.5, "F0", "2"},
      {en, 2.5, "F0", "3"},
      {en, -2.5, "F0", "-3"},
      {en, 0.125, "F2", "0.13"},
      {en, 0.375, "N2", "0.38"},
      {en, 1.005, "N2", "1.00"},  // 1.00499999999999989...
      {en, 2.675, "F2", "2.67"},  // 2.67499999999999982...
      {en, 999999.5, "N0", "1,000,000"},
      {en, 1.0 / 2048, "F10", "0.0004882813"},  // tie past the 64-bit path
      {en, 1.0 / 2048, "N12", "0.000488281250"},
      // Grouping and signs.
      {en, 123, "N0", "123"},
      {en, 1234, "N0", "1,234"},
      {en, 1234567.891, "N2", "1,234,567.89"},
      {en, -1234.5678, "N3", "-1,234.568"},
      {en, -1234.5678, "F2", "-1234.57"},
      {en, 1234.5, "N", "1,234.50"},
      {en, 1234.5, "F", "1234.50"},
      {en, 1234.5, "n1", "1,234.5"},
      {en, -0.4, "N0", "0"},
      {en, -0.0, "N2", "0.00"},
      {en, -0.0, "G", "0"},
      {en, 0, "F3", "0.000"},
      // Leading groups of one, two and three digits, and every decimal count of the 64-bit path.
      {en, 7, "N0", "7"},
      {en, 42, "N0", "42"},
      {en, 999, "N0", "999"},
      {en, 1000, "N0", "1,000"},
      {en, 12345, "N0", "12,345"},
      {en, 100000, "N0", "100,000"},
      {en, 1001001, "N0", "1,001,001"},
      {en, -1000, "N0", "-1,000"},
      {en, 1e17, "N0", "100,000,000,000,000,000"},
      {en, 1234.0625, "N1", "1,234.1"},
      {en, 1234.0625, "N4", "1,234.0625"},
      {en, 12.5, "N5", "12.50000"},
      {en, 3.25, "N6", "3.250000"},
      {en, 1.75, "F7", "1.7500000"},
      {en, 0.001953125, "F8", "0.00195313"},
      {en, 123456789.125, "N9", "123,456,789.125000000"},
      {en, 0.001, "F3", "0.001"},
      {en, -0.0004, "N3", "0.000"},
      {en, -999.9996, "N3", "-1,000.000"},
      {en, 1234567.25, "F1", "1234567.3"},
      {de, 1234567.25, "N1", "1.234.567,3"},
      {de, 999.5, "N3", "999,500"},
      // Large magnitudes print their exact digits.
      {en, 1e20, "N0", "100,000,000,000,000,000,000"},
      {en, 1e18, "N0", "1,000,000,000,000,000,000"},
      {en, 1e23, "F0", "99999999999999991611392"},
      {en, 123456789012345678.0, "N0", "123,456,789,012,345,680"},
      {en, 4.5e15, "F1", "4500000000000000.0"},
      // General format.
      {en, 0.1, "G", "0.1"},
      {en, 1234.5, "G", "1234.5"},
      {en, 1e20, "G", "1E+20"},
      {en, 1e20, "g", "1e+20"},
      {en, 123456789012345678.0, "G", "1.23456789012346E+17"},
      {en, 123456789012345.0, "G", "123456789012345"},
      {en, 1e15, "G", "1E+15"},
      {en, 999999999999999.9, "G", "1E+15"},  // rounding carries into the next decade
      {en, 0.0001, "G", "0.0001"},
      {en, 0.00001, "G", "1E-05"},
      {en, -1.5e-300, "G", "-1.5E-300"},
      {en, 5e-324, "G", "4.94065645841247E-324"},
      {en, 0.1, "G17", "0.10000000000000001"},
      {en, 1234.5, "G3", "1.23E+03"},
      {en, 125, "G2", "1.3E+02"},  // integer tie at the tens
      {en, 0.25, "G1", "0.3"},
      {en, 0.15, "G1", "0.1"},  // 0.1499999999999999944...
      {en, -0.125, "G2", "-0.13"},
      {en, 100, "G", "100"},
      {en, 1234.5, "", "1234.5"},
      // Other cultures.
      {de, 1234.5, "N2", "1.234,50"},
      {de, 1234567.891, "N0", "1.234.568"},
      {de, -999999.5, "N0", "-1.000.000"},
      {de, 0.5, "F2", "0,50"},
      {de, 1234.5, "G", "1234,5"},
      {de, 1.5e-7, "G", "1,5E-07"},
      {de, 1e20, "G", "1E+20"},
      {inv, 1234.5, "N2", "1,234.50"},
      {inv, 1234.5, "G", "1234.5"},
      // Infinities and NaN read the same in every culture and format.
      {en, kInf, "N2", "Infinity"},
      {en, -kInf, "F0", "-Infinity"},
      {en, kNaN, "G", "NaN"},
      {de, kInf, "G", "Infinity"},
      {de, -kInf, "N0", "-Infinity"},
      {de, kNaN, "N3", "NaN"},
      {inv, kNaN, "F2", "NaN"},
  };
  for (const auto& c : cases) {
    const Culture& culture = Culture::get(c.culture);
    EXPECT_EQ(culture.format(c.value, c.format), c.text)
        << culture.name() << " " << c.format << " of " << c.value;
  }
}

// The largest double has 309 integer digits, which take (309 - 1) / 3 = 102 group separators. The
// digits checked go beyond the 17 that identify a double, so they must come from its exact value
// and not from zero padding.
TEST(CultureFormat, LargestValues) {
  const Culture& en = Culture::get(CultureId::en_US);
  std::string text = en.format(kMax, "N0");
  EXPECT_EQ(text.size(), 309u + 102u);
  EXPECT_EQ(text.substr(0, 27), "179,769,313,486,231,570,814");
  // The longest possible text still fits.
  EXPECT_EQ(en.format(-kMax, "N99").size(), 1u + 309 + 102 + 1 + 99);
  // A sign, 309 digits, 102 separators, a decimal point and 99 decimals make 512 characters, and
  // kMaxText must not be smaller than that. Two-digit counts are the largest accepted, as N100 is
  // refused below.
  EXPECT_LE(en.format(-kMax, "N99").size(), Culture::kMaxText);
  // With 99 digits asked for, the smallest subnormal shows its exact expansion, where plain G
  // stops after 15 digits.
  EXPECT_EQ(en.format(-5e-324, "G99").substr(0, 20), "-4.94065645841246544");
}

// The two calls report a bad format differently. append returns false but still adds the general
// text, so a caller that ignores the result gets a readable number; format_to returns 0, the same
// result it gives for a buffer that is too small.
TEST(CultureFormat, UnknownFormatsFallBackToGeneral) {
  const Culture& en = Culture::get(CultureId::en_US);
  for (const char* bad : {"X2", "N100", "N-1", "Q", " N2", "F2 ", "NN"}) {
    // Starting with a prefix shows that the fallback adds to the string and does not replace it.
    std::string out = "v=";
    EXPECT_FALSE(en.append(out, 1234.5, bad)) << bad;
    EXPECT_EQ(out, "v=1234.5") << bad;
    char buf[32];
    EXPECT_EQ(en.format_to(buf, sizeof(buf), 1234.5, bad), 0u) << bad;
  }
}

TEST(CultureFormat, AppendAndFormatTo) {
  const Culture& de = Culture::get(CultureId::de_DE);
  std::string out;
  // Both texts together take 12 characters, well within the reserved 64, so the data pointer taken
  // here must still hold after the two appends.
  out.reserve(64);
  const char* data = out.data();
  EXPECT_TRUE(de.append(out, 1234.5, "N2"));
  EXPECT_TRUE(de.append(out, -7, "F1"));
  EXPECT_EQ(out, "1.234,50-7,0");
  EXPECT_EQ(out.data(), data) << "appending within capacity reallocated";

  char buf[16] = {};
  // The text is exactly 8 characters and a limit of 8 is enough, so no room is needed for a
  // terminating null. The caller must use the returned length to find the end.
  EXPECT_EQ(de.format_to(buf, 8, 1234.5, "N2"), 8u);
  EXPECT_EQ(std::string(buf, 8), "1.234,50");
  EXPECT_EQ(de.format_to(buf, 7, 1234.5, "N2"), 0u);
}

// A default text keeps 15 significant digits for a double and 7 for a float. That hides binary
// noise: 0.1 + 0.2 is stored as 0.30000000000000004 but reads 0.3. It also means that 16777216.f,
// with eight digits, is rounded to 1.677722E+07, while the seven digits of 1234567.f stay plain.
TEST(CultureFormat, DefaultTexts) {
  const Culture& en = Culture::get(CultureId::en_US);
  const Culture& de = Culture::get(CultureId::de_DE);
  const struct {
    double value;
    const char* en;
    const char* de;
  } doubles[] = {
      {0.1, "0.1", "0,1"},
      {0.1 + 0.2, "0.3", "0,3"},
      {1234.5, "1234.5", "1234,5"},
      {-2.5, "-2.5", "-2,5"},
      {0, "0", "0"},
      {1e20, "1E+20", "1E+20"},
      {123456789012345678.0, "1.23456789012346E+17", "1,23456789012346E+17"},
      {1e-5, "1E-05", "1E-05"},
      {6.688314614784526, "6.68831461478453", "6,68831461478453"},
      {kInf, "Infinity", "Infinity"},
  };
  for (const auto& c : doubles) {
    EXPECT_EQ(en.default_text(c.value), c.en);
    EXPECT_EQ(de.default_text(c.value), c.de);
  }
  const struct {
    float value;
    const char* en;
  } floats[] = {
      {3.4f, "3.4"},
      {0.1f, "0.1"},
      {16777216.f, "1.677722E+07"},
      {1234567.f, "1234567"},
      {12345678.f, "1.234568E+07"},
      {-0.5f, "-0.5"},
  };
  for (const auto& c : floats) EXPECT_EQ(en.default_text(c.value), c.en);
  EXPECT_EQ(de.default_text(3.4f), "3,4");
}

struct ParseCase {
  CultureId culture;
  const char* text;
  double value;
};

// Group separators between digits are skipped without checking that groups have three digits, so
// 1,5 is 15 in en-US and 1.5 is 15 in de-DE. Overflow and underflow are not errors: 1e400 is
// accepted as infinity and 1e-400 as zero.
TEST(CultureParse, AcceptedTexts) {
  const CultureId en = CultureId::en_US, de = CultureId::de_DE, inv = CultureId::invariant;
  const std::string many_zeros(850, '0');
  // 9007199254740993 is 2^53 + 1, halfway between two doubles, and alone it rounds down to the
  // even one. The 1 after 850 zeros puts the value just above the middle, so a parser that cuts
  // off long digit strings would return ...992 in place of ...994.
  const std::string above_tie = "9007199254740993." + many_zeros + "1";
  const ParseCase cases[] = {
      {en, "1234.5", 1234.5},
      {en, "  -1,234.5  ", -1234.5},
      {en, "+42", 42},
      {en, "\t7\n", 7},
      {en, "1,234,567", 1234567},
      {en, "1,5", 15},  // a group separator, not a decimal one
      {en, "1E+20", 1e20},
      {en, "1.23456789012346E+17", 1.23456789012346e17},
      {en, "1e-5", 1e-5},
      {en, "2.5E-310", 2.5e-310},
      {en, ".5", 0.5},
      {en, "5.", 5},
      {en, "000.000", 0},
      {en, "Infinity", kInf},
      {en, "-Infinity", -kInf},
      {en, "infinity", kInf},
      {en, "1e400", kInf},
      {en, "-1e400", -kInf},
      {en, "1e-400", 0},
      {en, "9007199254740993", 9007199254740992.0},  // tie to even
      {en, above_tie.c_str(), 9007199254740994.0},   // a far nonzero digit breaks the tie
      {de, "1.234,5", 1234.5},
      {de, "1234,5", 1234.5},
      {de, "1,5E-07", 1.5e-7},
      {de, "1.5", 15},
      {de, "-1.000.000", -1e6},
      {inv, "1,234.5", 1234.5},
  };
  for (const auto& c : cases) {
    const Culture& culture = Culture::get(c.culture);
    // No row expects -123, so a parse that returned true without writing its result would fail the
    // comparison.
    double out = -123;
    ASSERT_TRUE(culture.parse(c.text, out)) << culture.name() << " '" << c.text << "'";
    EXPECT_EQ(out, c.value) << culture.name() << " '" << c.text << "'";
  }
  const Culture& en_c = Culture::get(en);
  double out = 0;
  // These need their own checks, since -0 compares equal to 0 and NaN compares equal to nothing,
  // not even itself.
  EXPECT_TRUE(en_c.parse("-0", out));
  EXPECT_TRUE(std::signbit(out));
  EXPECT_TRUE(en_c.parse("NaN", out));
  EXPECT_TRUE(std::isnan(out));
  EXPECT_TRUE(en_c.parse(" -nan ", out));
  EXPECT_TRUE(std::isnan(out));
}

// The whole text has to be a number apart from outer white space. A sign must touch what follows,
// an exponent needs digits on both sides, and a group separator cannot come first, although 1,5 is
// accepted.
TEST(CultureParse, RejectedTexts) {
  const Culture& en = Culture::get(CultureId::en_US);
  for (const char* bad : {"", "   ", "abc", "1.2.3", "12abc", "1e", "1e+", "e5", "--1", "+-1",
                          "- 1", "1-", "1 000", ",5", "Infinityx", "NaN1", "0x10", "."}) {
    // The starting value shows that a failed parse leaves the caller's double as it was.
    double d = 99;
    EXPECT_FALSE(en.parse(bad, d)) << "'" << bad << "'";
    EXPECT_EQ(d, 99) << "'" << bad << "' changed the output";
    float f = 99;
    EXPECT_FALSE(en.parse(bad, f)) << "'" << bad << "'";
  }
  double d = 0;
  // In de-DE the comma is the decimal separator, so a second one is an error, where en-US would
  // skip it as grouping.
  EXPECT_FALSE(Culture::get(CultureId::de_DE).parse("1,2,3", d));
}

// 3.5e38 lies above the largest float, about 3.4e38, and becomes infinity even though a double
// could hold it. 1e-46 is below half the smallest subnormal float and becomes zero.
TEST(CultureParse, Floats) {
  const Culture& en = Culture::get(CultureId::en_US);
  const struct {
    const char* text;
    float value;
  } cases[] = {
      {"3.4", 3.4f},
      {"1.677722E+07", 16777220.f},
      {"3.5e38", std::numeric_limits<float>::infinity()},
      {"1e-46", 0.f},
      // Just above the midpoint of 1 and its successor: rounding through a double would tie.
      {"1.00000005960464477539062500001", 1.00000012f},
  };
  for (const auto& c : cases) {
    float out = -1;
    ASSERT_TRUE(en.parse(c.text, out)) << c.text;
    EXPECT_EQ(out, c.value) << c.text;
  }
  float out = 0;
  ASSERT_TRUE(Culture::get(CultureId::de_DE).parse("1,5", out));
  EXPECT_EQ(out, 1.5f);
}

// A random finite double: log-uniform magnitudes across the whole range, either sign.
double random_double(std::mt19937_64& rng) {
  // Exponents within 307 either way keep the power finite and above the subnormal range, where a
  // double would have too few bits for 15 digits.
  std::uniform_real_distribution<double> exponent(-307, 307);
  double v = std::pow(10.0, exponent(rng));
  return rng() & 1 ? -v : v;
}

// Default texts drop digits, so parsing one need not give back the same number. What must hold is
// that the result is close and that formatting it again gives the same text, so repeated saving
// and loading does not drift.
TEST(CultureParse, DefaultTextsRoundTrip) {
  std::mt19937_64 rng(20240611);
  std::uniform_real_distribution<double> float_exponent(-37, 38);
  for (CultureId id : {CultureId::en_US, CultureId::de_DE, CultureId::invariant}) {
    const Culture& culture = Culture::get(id);
    for (int n = 0; n < 2000; ++n) {
      double v = random_double(rng);
      std::string text = culture.default_text(v);
      double back = 0;
      ASSERT_TRUE(culture.parse(text, back)) << culture.name() << " " << text;
      // Rounding to 15 significant digits is off by at most half a unit in the last one. That is
      // relatively largest for a leading 1, where it comes to 5e-15.
      EXPECT_NEAR(back, v, std::fabs(v) * 5e-15) << culture.name() << " " << text;
      EXPECT_EQ(culture.default_text(back), text) << culture.name();

      float f = static_cast<float>(std::pow(10.0, float_exponent(rng)));
      std::string ftext = culture.default_text(f);
      float fback = 0;
      ASSERT_TRUE(culture.parse(ftext, fback)) << culture.name() << " " << ftext;
      EXPECT_NEAR(fback, f, std::fabs(f) * 1e-6) << culture.name() << " " << ftext;
      EXPECT_EQ(culture.default_text(fback), ftext) << culture.name();
    }
  }
}

// The text has as many digits as are needed to tell the value from its neighbours:
// 6.688314614784526 keeps its 16th digit, and 3.4f is 3.4 although the same value as a double is
// 3.4000000953674316. The choice of an exponent depends on more than size, since 16777216.f stays
// plain while the smaller 1e7f becomes 1E+07. Unlike the culture formats, negative zero keeps its
// sign.
TEST(ShortestText, Examples) {
  const struct {
    double value;
    const char* text;
  } doubles[] = {
      {6.688314614784526, "6.688314614784526"},
      {2.746535142479284, "2.746535142479284"},
      {3.4000000953674316, "3.4000000953674316"},
      {1e20, "1E+20"},
      {1e15, "1E+15"},
      {123456789012345.0, "123456789012345"},
      {123456789012345678.0, "1.2345678901234568E+17"},
      {12345678901234568.0, "12345678901234568"},
      {1e-5, "1E-05"},
      {0.0001, "0.0001"},
      {-60, "-60"},
      {0, "0"},
      {-0.0, "-0"},
      {5e-324, "5E-324"},
      {kMax, "1.7976931348623157E+308"},
      {kInf, "Infinity"},
      {-kInf, "-Infinity"},
      {kNaN, "NaN"},
  };
  for (const auto& c : doubles) EXPECT_EQ(shortest_text(c.value), c.text);
  const struct {
    float value;
    const char* text;
  } floats[] = {
      {0.5f, "0.5"},   {3.4f, "3.4"},          {16777216.f, "16777216"},
      {1e7f, "1E+07"}, {-1.5e-7f, "-1.5E-07"},
  };
  for (const auto& c : floats) EXPECT_EQ(shortest_text(c.value), c.text);
}

TEST(ShortestText, RoundTripsRandomBits) {
  const Culture& inv = Culture::get(CultureId::invariant);
  std::mt19937_64 rng(7);
  for (int n = 0; n < 4000; ++n) {
    // Random bit patterns reach subnormals and every exponent, and also infinities and NaN, which
    // are skipped because NaN bits need not survive a trip through text.
    double v = engine::bit_cast<double>(rng());
    if (!std::isfinite(v)) continue;
    std::string text = shortest_text(v);
    double back = 0;
    ASSERT_TRUE(inv.parse(text, back)) << text;
    // Comparing bits also catches a lost sign on zero, which == would let through.
    EXPECT_EQ(engine::bit_cast<uint64_t>(back), engine::bit_cast<uint64_t>(v)) << text;
    // The invariant parser skips group commas, so the round trip alone would not notice one in the
    // text.
    EXPECT_EQ(text.find(','), std::string::npos) << text;

    float f = engine::bit_cast<float>(static_cast<uint32_t>(rng()));
    if (!std::isfinite(f)) continue;
    std::string ftext = shortest_text(f);
    float fback = 0;
    ASSERT_TRUE(inv.parse(ftext, fback)) << ftext;
    EXPECT_EQ(engine::bit_cast<uint32_t>(fback), engine::bit_cast<uint32_t>(f)) << ftext;
  }
}

// Lookup ignores case and takes an underscore for a hyphen, so de_de finds de-DE. An unknown,
// empty or overlong name returns false and leaves the id that was passed in.
TEST(CultureRegistry, NamesAndCurrent) {
  const struct {
    const char* name;
    bool ok;
    CultureId id;
  } names[] = {
      {"en-US", true, CultureId::en_US},
      {"de-DE", true, CultureId::de_DE},
      {"invariant", true, CultureId::invariant},
      {"de_de", true, CultureId::de_DE},
      {"fr-FR", false, CultureId::en_US},
      {"", false, CultureId::en_US},
      {"en-US-extra-long-name", false, CultureId::en_US},
  };
  for (const auto& c : names) {
    CultureId id = CultureId::en_US;
    EXPECT_EQ(Culture::from_name(c.name, id), c.ok) << c.name;
    EXPECT_EQ(id, c.id) << c.name;
  }
  for (CultureId id : {CultureId::en_US, CultureId::de_DE, CultureId::invariant})
    EXPECT_EQ(Culture::get(id).id(), id);
  EXPECT_EQ(Culture::get(CultureId::de_DE).decimal_separator(), ',');
  EXPECT_EQ(Culture::get(CultureId::de_DE).group_separator(), '.');

  // The current culture is shared by the whole process, so it is saved here and restored at the
  // end. The checks between are EXPECT and not ASSERT, so a failed one does not return before the
  // restore.
  const CultureId before = Culture::current().id();
  Culture::set_current(CultureId::de_DE);
  EXPECT_EQ(Culture::current().name(), "de-DE");
  EXPECT_EQ(Culture::current().format(1.5, "F1"), "1,5");
  Culture::set_current(before);
}

// Only N and F, in either case, have a fixed number of decimals, and it is 2 when none is given.
// The result is -1 for G, although G is a valid format, just as for an unknown letter.
TEST(CultureRegistry, FixedDecimals) {
  EXPECT_EQ(Culture::fixed_decimals("N3"), 3);
  EXPECT_EQ(Culture::fixed_decimals("F0"), 0);
  EXPECT_EQ(Culture::fixed_decimals("N"), 2);
  EXPECT_EQ(Culture::fixed_decimals("f12"), 12);
  EXPECT_EQ(Culture::fixed_decimals("G"), -1);
  EXPECT_EQ(Culture::fixed_decimals("X"), -1);
}

}  // namespace
}  // namespace engine
