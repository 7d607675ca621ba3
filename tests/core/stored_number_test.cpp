// Doubles and floats kept as texts in the store survive digits and culture changes.
#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>

#include "core/StoredNumber.h"
#include "platform/culture.h"
#include "platform/log.h"
#include "platform/memory_store.h"

namespace {

// The current culture is set through a static call and outlives the test that sets it. The
// destructor puts en_US back even when a failed ASSERT leaves the test early, whatever culture was
// current before.
struct CultureGuard {
  ~CultureGuard() { engine::Culture::set_current(engine::CultureId::en_US); }
};

TEST(StoredNumberTest, RoundTripsEveryDoubleAcrossCultures) {
  CultureGuard guard;
  // The values strain the text form: 0.1 + 0.2 needs 17 significant digits to come back exactly,
  // and 5e-324 and DBL_MAX are the smallest and largest positive doubles.
  const double values[] = {1e20,    6.688314614784526, 0.1 + 0.2, 123456789.12345678, -0.0, 5e-324,
                           DBL_MAX, 1234567.5,         0};
  const engine::CultureId cultures[] = {engine::CultureId::en_US, engine::CultureId::de_DE,
                                        engine::CultureId::invariant};
  engine::Log log;
  log.set_echo(false);
  for (auto write_culture : cultures)
    for (auto read_culture : cultures)
      for (double v : values) {
        // A new store for each pass, so a write that did nothing cannot pass on an earlier value.
        engine::MemoryStore store;
        engine::Culture::set_current(write_culture);
        Morvik::StoredNumber::write(store, "k", v);
        engine::Culture::set_current(read_culture);
        // -1 is not among the values, so a read that returns true without setting its result fails
        // below.
        double back = -1;
        ASSERT_TRUE(Morvik::StoredNumber::read(store, "k", back, log)) << store.get_text("k");
        EXPECT_EQ(back, v) << store.get_text("k");
        // -0.0 == 0.0 holds, so only the sign bit shows a lost minus.
        EXPECT_EQ(std::signbit(back), std::signbit(v));
      }
  // One log spans all 81 round trips (3 x 3 cultures, 9 values).
  EXPECT_EQ(log.count(engine::LogLevel::Error), 0u);
}

TEST(StoredNumberTest, ReadsTextsWrittenInACulturesOwnFormat) {
  CultureGuard guard;
  engine::Log log;
  log.set_echo(false);
  engine::MemoryStore store;
  // An older save in the device's culture: general format with 15 digits and German decimals.
  store.set_text("k", "1234,5");
  // The comma is the decimal sign in de_DE, so "1234,5" must read as 1234.5 and not 12345.
  engine::Culture::set_current(engine::CultureId::de_DE);
  double v = 0;
  EXPECT_TRUE(Morvik::StoredNumber::read(store, "k", v, log));
  EXPECT_EQ(v, 1234.5);
  store.set_text("k", "1E+20");
  EXPECT_TRUE(Morvik::StoredNumber::read(store, "k", v, log));
  EXPECT_EQ(v, 1e20);
}

TEST(StoredNumberTest, ProgressFloatAndNonNumbers) {
  engine::Log log;
  log.set_echo(false);
  engine::MemoryStore store;
  float bar = 0.1f + 0.2f;
  Morvik::StoredNumber::write(store, "Level_ProgressBar", bar);
  float back = 0;
  EXPECT_TRUE(Morvik::StoredNumber::read(store, "Level_ProgressBar", back, log));
  EXPECT_EQ(back, bar);

  store.set_text("Currency_Cash", "lots");
  double cash = 42;
  EXPECT_FALSE(Morvik::StoredNumber::read(store, "Currency_Cash", cash, log));
  EXPECT_EQ(cash, 42);  // the value in memory stays
  EXPECT_TRUE(log.contains("'Currency_Cash' is not a number"));

  // An absent key gives false like an unreadable text, and the caller's default stays.
  double missing = 7;
  EXPECT_FALSE(Morvik::StoredNumber::read(store, "nothing", missing, log));
  EXPECT_EQ(missing, 7);
}

}  // namespace
