// Tests of the thousands-step texts of large amounts and their suffix table.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <optional>
#include <random>
#include <set>
#include <string>
#include <vector>

#include "core/NumberFormat.h"

namespace Morvik {
namespace {

using engine::Culture;
using engine::CultureId;

constexpr double kInf = std::numeric_limits<double>::infinity();

// The algorithm step by step, for comparison with the fast path.
std::optional<std::string> literal(std::span<const std::string_view> notations, double target,
                                   std::string_view low, std::string_view fmt,
                                   const Culture& culture) {
  // Infinity has to leave here: divided by 1000 it stays infinity, and the loop below would never
  // end.
  if (target == kInf) return culture.default_text(target);
  // Written as a negated comparison so that NaN takes the low format too, along with negative
  // amounts of whatever size.
  if (!(target >= 1000000)) return culture.format(target, low);
  double v = target / 1000;
  size_t i = 1;
  // The test uses the rounded value, so 999.5 counts as 1000 and moves on, while 999.4 stays. For
  // 999,999,999 the value 999.999999 is divided once more and gives "1.000 B" instead of
  // "1,000.000 M". The index i equals the number of divisions made.
  while (std::nearbyint(v) >= 1000) {
    v /= 1000;
    ++i;
  }
  if (i >= notations.size()) {
    // The last suffix stays, with the value divided only that far.
    if (notations.size() <= 2) return std::nullopt;
    i = notations.size() - 1;
    // The loop has divided further than the last suffix allows, so the value is computed again
    // from the target. With three entries, 1.5e9 is divided twice and becomes 1,500 of the last
    // unit.
    v = target;
    for (size_t k = 0; k < i; ++k) v /= 1000;
  }
  return culture.format(v, fmt) + std::string(notations[i]);
}

// Returns the text, or nullopt when the formatter reports failure. The buffer starts with old
// text, so the check below shows that a failed call empties it instead of leaving it untouched.
std::optional<std::string> run(
    double target, std::string_view low, std::string_view fmt, CultureId culture,
    std::span<const std::string_view> notations = NumberFormat::shortNotation()) {
  std::string out = "stale";
  if (!NumberFormat::FormatEveryThirdPower(notations, target, low, fmt, out,
                                           &Culture::get(culture))) {
    EXPECT_TRUE(out.empty()) << "none left text behind: " << out;
    return std::nullopt;
  }
  return out;
}

TEST(NumberFormat, ShortNotationTable) {
  const auto& table = NumberFormat::shortNotation();
  EXPECT_EQ(&table, &NumberFormat::shortNotation());
  EXPECT_EQ(table[0], " ");
  EXPECT_EQ(table[1], " ");
  EXPECT_EQ(table[2], " M");
  EXPECT_EQ(table[3], " B");
  EXPECT_EQ(table[4], " T");
  EXPECT_EQ(table[15], " QUATT");
  EXPECT_EQ(table[35], " QUATT");
  EXPECT_EQ(table[41], " QUADT");
  EXPECT_EQ(table[100], " NOVNON");
  EXPECT_EQ(table[101], " CENTI");
  std::set<std::string_view> seen;
  // An entry's index is its power of a thousand. The search starts at 2 because the first two
  // entries are both a single space and amounts from a million up do not use them.
  for (size_t i = 2; i < table.size(); ++i) {
    ASSERT_GE(table[i].size(), 2u) << i;
    EXPECT_EQ(table[i][0], ' ') << i;
    for (char c : table[i].substr(1)) EXPECT_TRUE(c >= 'A' && c <= 'Z') << i << table[i];
    // Entry 35 repeats the suffix of entry 15, so amounts around 1e45 and 1e105 carry the same
    // one. It is the single repeat the table may have.
    if (i != 35) {
      EXPECT_TRUE(seen.insert(table[i]).second) << "repeated " << table[i];
    }
  }
}

struct Case {
  double target;
  const char* low;
  const char* fmt;
  CultureId culture;
  std::optional<std::string> text;
};

TEST(NumberFormat, EdgeValues) {
  const CultureId en = CultureId::en_US, de = CultureId::de_DE;
  // The million limit is tested on the unrounded amount: 999,999.5 still takes the low format,
  // which then rounds it to "1,000,000". At the other end, 9.9951e302 rounds to 1000 of entry 100
  // and becomes "1.000 CENTI", but 9.9951e305 has no entry left to move to and stays at 999.510.
  const Case cases[] = {
      // Below a million: the low format, no suffix.
      {999999.4, "N0", "N3", en, "999,999"},
      {999999.5, "N0", "N3", en, "1,000,000"},
      {-5e9, "N0", "N3", en, "-5,000,000,000"},
      {-1e12, "N2", "N3", en, "-1,000,000,000,000.00"},
      {std::nan(""), "N0", "N3", en, "NaN"},
      {-kInf, "N0", "N3", en, "-Infinity"},
      {kInf, "N0", "N3", en, "Infinity"},
      // The rounded test moves 1000 of one unit to the next.
      {1e6, "N0", "N3", en, "1.000 M"},
      {1.5e6, "N0", "N3", en, "1.500 M"},
      {999999999, "N0", "N3", en, "1.000 B"},
      {999499999, "N0", "N3", en, "999.500 M"},
      {999999999.9, "N0", "N3", en, "1.000 B"},
      {999500000, "N0", "N3", en, "1.000 B"},  // v = 999.5 rounds to even 1000
      {999499999.99, "N0", "N3", en, "999.500 M"},
      {std::nextafter(1e9, 0), "N0", "N3", en, "1.000 B"},
      {1e9, "N0", "N3", en, "1.000 B"},
      {123456789012.0, "N0", "N3", en, "123.457 B"},
      // The end of the table.
      {9.9949e302, "N0", "N3", en, "999.490 NOVNON"},
      {9.9951e302, "N0", "N3", en, "1.000 CENTI"},
      {9.9949e305, "N0", "N3", en, "999.490 CENTI"},
      // Past the last suffix every finite amount still has a text.
      {9.9951e305, "N0", "N3", en, "999.510 CENTI"},
      {std::numeric_limits<double>::max(), "N0", "N3", en, "179,769.313 CENTI"},
      // Other formats.
      {1234567, "N2", "N3", en, "1.235 M"},
      {1.5e6, "N0", "N0", en, "2 M"},
      {2.5e6, "N0", "F1", en, "2.5 M"},
      {1234567890, "N0", "G", en, "1.23456789 B"},
      {1.5e6, "N0", "X", en, "1.5 M"},  // unknown formats fall back to the general text
      // German separators.
      {1.5e6, "N0", "N3", de, "1,500 M"},
      {999999.4, "N0", "N3", de, "999.999"},
      {999999.5, "N0", "N3", de, "1.000.000"},
      {2.5e9, "N0", "N3", de, "2,500 B"},
      {-1234567.5, "N2", "N3", de, "-1.234.567,50"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(run(c.target, c.low, c.fmt, c.culture), c.text)
        << c.target << " with (" << c.low << ", " << c.fmt << ")";
  }
}

TEST(NumberFormat, EachPowerOfThousand) {
  const auto& table = NumberFormat::shortNotation();
  // The table has 102 entries, so k runs over those an amount can reach, from 1e6 to 1e303.
  for (int k = 2; k < 102; ++k) {
    double power = std::pow(10.0, 3 * k);
    std::string suffix(table[k]);
    EXPECT_EQ(run(power, "N0", "N3", CultureId::en_US), "1.000" + suffix) << k;
    if (k == 2) continue;  // just under a million takes the low format
    // The largest double below the power rounds to 1000 of the smaller unit, so it already takes
    // this unit's suffix.
    EXPECT_EQ(run(std::nextafter(power, 0), "N0", "N3", CultureId::en_US), "1.000" + suffix) << k;
    // 999.4 rounds down to 999, so the amount keeps the suffix of the entry before.
    EXPECT_EQ(run(power * 0.9994, "N0", "N3", CultureId::en_US),
              "999.400" + std::string(table[k - 1]))
        << k;
  }
}

TEST(NumberFormat, ShortTables) {
  const std::string_view three[] = {" ", " ", " M"};
  EXPECT_EQ(run(1.5e6, "N0", "N3", CultureId::en_US, three), "1.500 M");
  EXPECT_EQ(run(1.5e9, "N0", "N3", CultureId::en_US, three), "1,500.000 M");
  const std::string_view two[] = {" ", " "};
  // Two entries hold no suffix for a million, so there is no text at all. Amounts below a million
  // do not look at the table, which is why 15 works even with an empty one.
  EXPECT_EQ(run(1.5e6, "N0", "N3", CultureId::en_US, two), std::nullopt);
  std::span<const std::string_view> empty;
  EXPECT_EQ(run(1.5e6, "N0", "N3", CultureId::en_US, empty), std::nullopt);
  EXPECT_EQ(run(15, "N0", "N3", CultureId::en_US, empty), "15");
}

// The fast path must give the same text as dividing step by step, also where the divided value
// sits on a rounding boundary of the format or on the 999.5 step.
TEST(NumberFormat, AgreesWithStepByStepDivision) {
  // The fixed seed gives the same targets on each run, so a failure can be repeated.
  std::mt19937_64 rng(12345);
  // The upper end is just below the largest double: 10^308.25 is about 1.778e308, so these targets
  // stay finite.
  std::uniform_real_distribution<double> log_value(6, 308.25);
  std::uniform_int_distribution<int> power(2, 101);
  std::uniform_int_distribution<int> thousandths(1000, 999499);
  std::vector<double> targets;
  for (int n = 0; n < 10000; ++n) targets.push_back(std::pow(10.0, log_value(rng)));
  for (int n = 0; n < 4000; ++n) {
    int k = power(rng);
    double scale = std::pow(10.0, 3 * k - 3);
    // Puts the divided value halfway between two "N3" texts. With k = 2 and 1234 drawn, the target
    // is 1,234,500, which is 1.2345 M. Its two neighbouring doubles are added because they should
    // round to different sides.
    double tie = (thousandths(rng) + 0.5) * scale;
    targets.push_back(tie);
    targets.push_back(std::nextafter(tie, 0));
    targets.push_back(std::nextafter(tie, kInf));
    targets.push_back((thousandths(rng) + 0.05) * scale);  // a tie of "N1"
    // Here the rounded value reaches 1000 and the suffix changes, while the double just below may
    // stay with the smaller unit.
    double step = 999.5 * std::pow(10.0, 3 * k);
    targets.push_back(step);
    targets.push_back(std::nextafter(step, 0));
    targets.push_back(std::nextafter(step, kInf));
  }
  const auto& table = NumberFormat::shortNotation();
  for (CultureId id : {CultureId::en_US, CultureId::de_DE}) {
    const Culture& culture = Culture::get(id);
    for (const char* fmt : {"N3", "N0", "N1", "F2", "G"}) {
      for (double t : targets) {
        if (!(t < kInf)) continue;
        // An assertion stops at the first difference. There are 38,000 targets, each compared in
        // five formats and two cultures, so going on could flood the output.
        ASSERT_EQ(run(t, "N0", fmt, id), literal(table, t, "N0", fmt, culture))
            << culture.name() << " " << fmt << " " << t;
      }
    }
  }
}

TEST(NumberFormat, ReusesTheCallersBuffer) {
  std::string out;
  out.reserve(64);
  // A reallocation would move the characters, so an unchanged address shows that all the texts,
  // long and short, were written into the 64 characters reserved.
  const char* data = out.data();
  const auto& table = NumberFormat::shortNotation();
  for (double t : {12.0, 1.5e6, 9.99e200, 1e300, -3e7, 1e306})
    NumberFormat::FormatEveryThirdPower(table, t, "N0", "N3", out, &Culture::get(CultureId::en_US));
  EXPECT_EQ(out.data(), data) << "formatting within capacity reallocated";
}

TEST(NumberFormat, ConvenienceFormUsesCurrentCulture) {
  // The current culture is shared by the whole process. It is put back at the end so that other
  // tests do not format with German separators.
  const CultureId before = Culture::current().id();
  const auto& table = NumberFormat::shortNotation();
  Culture::set_current(CultureId::en_US);
  EXPECT_EQ(NumberFormat::FormatEveryThirdPower(table, 1.5e6, "N0", "N3"), "1.500 M");
  EXPECT_EQ(NumberFormat::FormatEveryThirdPower(table, 1e306, "N0", "N3"), "1,000.000 CENTI");
  Culture::set_current(CultureId::de_DE);
  EXPECT_EQ(NumberFormat::FormatEveryThirdPower(table, 1.5e6, "N0", "N3"), "1,500 M");
  std::string out;
  NumberFormat::FormatEveryThirdPower(table, 1234.5, "N2", "N3", out);
  EXPECT_EQ(out, "1.234,50");
  Culture::set_current(before);
}

// A kept text must always be the text FormatEveryThirdPower makes for the target asked: walks of
// slowly growing amounts (the case the kept text is for), jumps across the thousands-steps, the
// low format's edge, rounding boundaries, culture changes and the end of the table.
TEST(NumberFormat, ShortTextKeepsOnlyTheSameText) {
  std::mt19937_64 rng(777);
  std::uniform_real_distribution<double> log_value(0, 307);
  std::uniform_real_distribution<double> step(0, 1);
  std::vector<std::pair<double, CultureId>> targets;
  for (int walk = 0; walk < 300; ++walk) {
    double t = std::pow(10.0, log_value(rng));
    // The largest growth per step lies between a tenth and a ten-millionth of the amount. Slow
    // walks ask for the same text many times in a row, and fast ones change it almost every time.
    const double grow = std::pow(10.0, -1 - 6 * step(rng));  // relative growth per step
    // A walk that starts near 1e307 can grow to infinity, which is a valid target here as well.
    for (int n = 0; n < 200; ++n, t += t * grow * step(rng))
      targets.emplace_back(t, walk % 7 == 0 ? CultureId::de_DE : CultureId::en_US);
  }
  for (int k = 2; k < 102; ++k) {
    const double unit = std::pow(10.0, 3 * k);
    // Around these values the text or the suffix changes, so a kept text whose range is one double
    // too wide would be caught.
    for (double at : {999.4995, 999.4995000001, 999.5, 1.0, 0.9995, 123.4565, 123.4555})
      for (double t : {at * unit, std::nextafter(at * unit, 0), std::nextafter(at * unit, kInf)})
        targets.emplace_back(t, CultureId::en_US);
  }
  // Repeated targets take the path that returns the kept text. NaN and a negative amount follow
  // infinity, so a text kept for one special value must not be given for the next.
  for (double t : {999999.4, 999999.5, 1e6, 1e6, std::nextafter(1e6, 0), 1.0000004e6, kInf, kInf,
                   std::nan(""), -5e9, 9.9951e305, 9.9952e305, 1.5e6, 1.5e6})
    targets.emplace_back(t, CultureId::en_US);
  // The amount stays the same while the culture goes to German and back, so the culture alone must
  // cause a new text.
  targets.emplace_back(1.5e6, CultureId::de_DE);
  targets.emplace_back(1.5e6, CultureId::en_US);

  for (const auto& [low, fmt] : {std::pair{"N0", "N3"}, {"N2", "N3"}, {"N0", "F1"}, {"N0", "G"}}) {
    // One object serves the whole list, so each answer depends on what the previous target left in
    // it. The expected text comes from a fresh call without that history.
    NumberFormat::ShortText kept(low, fmt);
    for (const auto& [t, id] : targets) {
      const std::string* text = kept.get(t, Culture::get(id));
      const auto want = run(t, low, fmt, id);
      ASSERT_EQ(text ? std::optional<std::string>(*text) : std::nullopt, want)
          << t << " with (" << low << ", " << fmt << ")";
    }
  }
}

TEST(NumberFormat, ShortTextMakesTextsOnlyWhenNeeded) {
  NumberFormat::ShortText kept("N0", "N3");
  const Culture& en = Culture::get(CultureId::en_US);
  kept.get(1.2344e9, en);
  // Counting starts after the first text is made. The two requests that both round to 1.234 must
  // add nothing; the new amount and then the new culture add one each.
  const uint64_t made = kept.made();
  EXPECT_EQ(*kept.get(1.2344e9, en), "1.234 B");
  EXPECT_EQ(*kept.get(1.23443e9, en), "1.234 B");
  EXPECT_EQ(kept.made(), made) << "the same text was made again";
  EXPECT_EQ(*kept.get(1.2356e9, en), "1.236 B");
  EXPECT_EQ(*kept.get(1.2356e9, Culture::get(CultureId::de_DE)), "1,236 B");
  EXPECT_EQ(kept.made(), made + 2);
}

TEST(NumberFormat, ScientificAndEngineeringNotationsWriteLargeAmountsWithExponents) {
  using engine::NumberNotation;
  struct Row {
    NumberNotation notation;
    CultureId culture;
    double target;
    const char* text;
  };
  // Both notations ignore "N3" and write two decimals. Engineering keeps the exponent a multiple
  // of three, so 1.234e17 is "123.40E+15". Rounding can carry into the exponent: 999.999e15 would
  // be 1000.00 and becomes "1.00E+18".
  const Row rows[] = {
      {NumberNotation::Scientific, CultureId::en_US, 1.234e15, "1.23e15"},
      {NumberNotation::Scientific, CultureId::en_US, 1e6, "1.00e6"},
      {NumberNotation::Scientific, CultureId::en_US, 9.996e15, "1.00e16"},  // rounds up a power
      {NumberNotation::Scientific, CultureId::de_DE, 1.234e15, "1,23e15"},
      {NumberNotation::Scientific, CultureId::en_US, 1.7e308, "1.70e308"},
      {NumberNotation::Engineering, CultureId::en_US, 1.234e15, "1.23E+15"},
      {NumberNotation::Engineering, CultureId::en_US, 1.234e16, "12.34E+15"},
      {NumberNotation::Engineering, CultureId::en_US, 1.234e17, "123.40E+15"},
      {NumberNotation::Engineering, CultureId::en_US, 999.999e15, "1.00E+18"},
      {NumberNotation::Engineering, CultureId::en_US, 2.5e6, "2.50E+6"},
      {NumberNotation::Scientific, CultureId::en_US, 999999,
       "999,999"},  // below a million: as ever
      {NumberNotation::Engineering, CultureId::en_US, -5e9, "-5,000,000,000"},
      {NumberNotation::Scientific, CultureId::en_US, kInf, "Infinity"},
  };
  for (const Row& r : rows) {
    const Culture& c = Culture::get(r.culture, r.notation);
    std::string out;
    ASSERT_TRUE(NumberFormat::FormatEveryThirdPower(NumberFormat::shortNotation(), r.target, "N0",
                                                    "N3", out, &c));
    EXPECT_EQ(out, r.text) << r.target;
    NumberFormat::ShortText kept("N0", "N3");
    ASSERT_NE(kept.get(r.target, c), nullptr);
    // The second request for the same amount can be answered from the kept text, so both the
    // making and the keeping are checked in each notation.
    EXPECT_EQ(*kept.get(r.target, c), r.text) << "the kept text follows the notation";
  }
  // A label kept for one notation is made again for another.
  NumberFormat::ShortText kept("N0", "N3");
  EXPECT_EQ(*kept.get(2e15, Culture::get(CultureId::en_US)), "2.000 Q");
  EXPECT_EQ(*kept.get(2e15, Culture::get(CultureId::en_US, NumberNotation::Scientific)), "2.00e15");
  // Choosing a notation keeps the culture.
  Culture::set_current(CultureId::de_DE);
  Culture::set_notation(NumberNotation::Engineering);
  EXPECT_EQ(Culture::current().id(), CultureId::de_DE);
  EXPECT_EQ(Culture::current().notation(), NumberNotation::Engineering);
  // Choosing a culture sets the notation back to suffixes, so a caller that wants both has to set
  // the culture first and the notation after it.
  Culture::set_current(CultureId::en_US);
  EXPECT_EQ(Culture::current().notation(), NumberNotation::Suffixes);
}

}  // namespace
}  // namespace Morvik
