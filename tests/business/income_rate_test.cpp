// A business's earnings per second and the zoo's total held to the cash a minute of play brings.
#include <gtest/gtest.h>

#include <cmath>

#include "business/Calculator.h"
#include "business_fixture.h"

namespace {

using business_testing::BusinessFixture;
using business_testing::Card;

TEST(IncomeRate, AMinuteOfAutomaticCollectionsPaysTheRate) {
  struct Row {
    const char* what;
    int32_t level;
    float speed, collect, globalSpeed;
  };
  const Row rows[] = {
      {"plain", 10, 1, 1, 1},
      {"a faster business", 25, 2, 1, 1},
      {"a collect boost", 10, 1, 1.5f, 1},
      {"a faster zoo", 40, 1, 1, 3},
  };
  for (const Row& r : rows) {
    // A new fixture per row, so cash and stored levels do not carry over.
    BusinessFixture f;
    auto p = f.MakeProfile("Rate");
    f.MakeManager(0);
    // The owned level reaches the module through the store, under a key ending in the profile's
    // name, so it is written before the card is made.
    f.store().set_int("Business_OwnedTotal_Rate", r.level);
    Card c = f.MakeBusiness("Rate", p.get());
    f.start();
    c.module->Speed_Multiplier = r.speed;
    c.module->Collect_Multiplier = r.collect;
    f.gm->GlobalSpeedM = r.globalSpeed;
    EXPECT_EQ(f.gm->IncomePerSecond(), 0) << r.what << ": collected by hand, the zoo earns nothing";
    c.module->IsAutoCollecting = true;
    c.module->CanUpdateTimePerTurnProgress = true;
    const double rate = c.module->IncomePerSecond();
    EXPECT_EQ(f.gm->IncomePerSecond(), rate) << r.what;
    // The collect factor enters twice: inside CashToCollect, and again as a plain multiplier on
    // its result.
    const double payout = Morvik::Calculator::CashToCollect(*c.module) *
                          static_cast<double>(Morvik::Calculator::CollectMultiTotal(*c.module));
    const double before = f.Cash().Amount;
    // 3600 frames of 1/60 s make the 60 s used in the bounds below.
    f.frames(60 * 60, 1.0f / 60);
    const double earned = f.Cash().Amount - before;
    // Collections fall on frames: within a payout either way, and a frame per cycle at most.
    EXPECT_GT(earned, rate * 60 * (1 - 1.0 / 60) - payout) << r.what;
    EXPECT_LT(earned, rate * 60 + payout) << r.what;
  }
}

TEST(IncomeRate, ABusinessNotOwnedEarnsNothing) {
  BusinessFixture f;
  auto p = f.MakeProfile("Rate");
  f.MakeManager(0);
  Card c = f.MakeBusiness("Rate", p.get());
  f.start();
  EXPECT_EQ(c.module->IncomePerSecond(), 0);
  // Automatic collection rules out the other reason for a zero total, so the zero below comes from
  // owning nothing.
  c.module->IsAutoCollecting = true;
  EXPECT_EQ(f.gm->IncomePerSecond(), 0);
}

}  // namespace
