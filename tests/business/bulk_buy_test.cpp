// Buying several levels at once: the selector's steps, what a press charges and raises, and the
// card.
#include <gtest/gtest.h>

#include <utility>
#include <vector>

#include "business/BulkBuy.h"
#include "business/Calculator.h"
#include "business/StatsReceiver.h"
#include "core/NumberFormat.h"
#include "platform/bit_cast.h"
#include "core/Money.h"
#include "business_fixture.h"

namespace {

using business_testing::BusinessFixture;
using business_testing::Card;
using Morvik::BulkBuy;
using Morvik::Calculator;

// Keeps every statistic raise in order.
class StatsLog : public Morvik::StatsReceiver {
 public:
  // Reports GameModule's type record instead of one of its own.
  static const engine::TypeInfo& static_type() { return Morvik::GameModule::static_type(); }
  const engine::TypeInfo& type_info() const override { return static_type(); }
  // Registering makes this component the receiver that the statistics reach; without it the log
  // would stay empty.
  void on_create() override { Register(); }
  void Increase_Stat(Morvik::Profile::StatType stat, double amount) override {
    raised.emplace_back(static_cast<int>(stat), amount);
  }
  std::vector<std::pair<int, double>> raised;
};

// One zoo with one business owned at `owned`, a selector and a statistics log.
struct Zoo {
  // The saved level has to be in the store and the amount selected before start() runs the first
  // frame, in which the business loads. The business is made after the selector exists.
  Zoo(double cash, int32_t owned, int32_t amount) {
    profile = f.MakeProfile("Bulk");
    profile->useStats = true;
    profile->Purchase_Stats = {Morvik::Profile::StatType::Business_Purchased_Total,
                               Morvik::Profile::StatType::Currency_PurchasedBusiness_Total};
    profile->Upgrade_Stats = {Morvik::Profile::StatType::Business_Upgraded_Total,
                              Morvik::Profile::StatType::Currency_UpgradedBusiness_Total};
    f.MakeManager(cash);
    // An owned count of 0 writes no key, so the business loads as one that was never bought.
    if (owned) f.store().set_int("Business_OwnedTotal_Bulk", owned);
    f.world->begin_batch("Test");
    engine::Object* hud = f.world->create_object("HUD");
    stats = hud->add_component<StatsLog>();
    selector = hud->add_component<BulkBuy>();
    selector->AmountText = f.world->create_object("Label", hud)->add_component<engine::Text>();
    f.world->end_batch();
    card = f.MakeBusiness("Bulk", profile.get());
    selector->SetAmount(amount);
    f.start();
  }
  BusinessFixture f;
  std::unique_ptr<Morvik::Profile::BusinessProfile> profile;
  StatsLog* stats = nullptr;
  BulkBuy* selector = nullptr;
  Card card;
};

// Formats an amount as the card does, so labels can be compared as text. An amount that yields no
// text becomes an empty string.
std::string Shown(double v) {
  return Morvik::NumberFormat::FormatEveryThirdPower(Morvik::NumberFormat::shortNotation(), v, "N0",
                                                     "N3")
      .value_or("");
}

TEST(BulkBuy, StepsCycleAndNamesThemOnTheLabel) {
  Zoo z(0, 0, 1);
  engine::Text* label = z.selector->AmountText.get();
  EXPECT_EQ(label->text, "BUY x1");
  const char* expected[] = {"BUY x10", "BUY x100", "BUY MAX", "BUY x1"};
  for (const char* e : expected) {
    z.selector->Next();
    EXPECT_EQ(label->text, e);
  }
  // 7 is not among the steps 1, 10, 100 and MAX, so the selector falls back to 1, and the static
  // Current() must agree with the instance.
  z.selector->SetAmount(7);
  EXPECT_EQ(z.selector->Selected(), 1) << "an amount that is no step buys one";
  EXPECT_EQ(BulkBuy::Current(), 1);
}

// A press of the selector's amount leaves money, level and statistics bit for bit as the same
// number of single presses does; a fixed amount the money does not cover buys nothing.
TEST(BulkBuy, APressChargesAndCountsAsThatManySinglePurchases) {
  struct Row {
    const char* what;
    double cash;
    // bought is the number of levels expected from one press. -1 stands for a number that depends
    // on the prices and only has to be above one.
    int32_t owned, amount, bought;
  };
  // The cap row starts at 95, so a press of x100 can add only 100 - 95 = 5 levels. The row short
  // of money buys none at all, where MAX would take what the money covers.
  const Row rows[] = {
      {"x10 bought from nothing", 1e9, 0, 10, 10},
      {"x100 stops at the level cap", 1e30, 95, 100, 5},
      {"x10 short of money buys nothing", 40, 0, 10, 0},
      {"MAX buys what the money pays", 1e5, 0, BulkBuy::kMax, -1},
      {"MAX from an owned level", 1e6, 30, BulkBuy::kMax, -1},
      {"MAX at the cap buys nothing", 1e30, 100, BulkBuy::kMax, 0},
      {"MAX without money for one", 1, 0, BulkBuy::kMax, 0},
  };
  // The selector and the statistics receiver are single instances: one zoo at a time.
  struct Outcome {
    int32_t owned = 0;
    // Cash is kept as its bit pattern so that the comparison allows no rounding difference at all.
    uint64_t cash = 0;
    std::vector<std::pair<int, double>> raised;
    int32_t stored = -1;
  };
  for (const Row& r : rows) {
    // Declared outside the inner block because that zoo is torn down at the block's end, before
    // the single-press zoo is built.
    Outcome bulk;
    {
      Zoo z(r.cash, r.owned, r.amount);
      z.card.module->UpgradeBusiness();
      bulk = {z.card.module->OwnedTotal, engine::bit_cast<uint64_t>(z.f.Cash().Amount),
              z.stats->raised, -1};
      z.f.gm->Save();
      bulk.stored = z.f.store().get_int("Business_OwnedTotal_Bulk");
    }
    // The number of levels really gained decides how many single presses the second zoo gets, so
    // the MAX rows need no price worked out by hand.
    const int32_t bought = bulk.owned - r.owned;
    if (r.bought >= 0) {
      EXPECT_EQ(bought, r.bought) << r.what;
    } else {
      EXPECT_GT(bought, 1) << r.what;
    }
    EXPECT_EQ(bulk.stored, bulk.owned) << r.what;
    Zoo single(r.cash, r.owned, 1);
    for (int32_t i = 0; i < bought; ++i) single.card.module->UpgradeBusiness();
    EXPECT_EQ(single.card.module->OwnedTotal, bulk.owned) << r.what;
    EXPECT_EQ(bulk.cash, engine::bit_cast<uint64_t>(single.f.Cash().Amount)) << r.what;
    EXPECT_EQ(bulk.raised, single.stats->raised) << r.what;
    // Below the cap, one further single press must fail as well. That shows MAX stopped because
    // the money ran out and not a level too early.
    if (r.amount == BulkBuy::kMax && bulk.owned < 100) {
      single.card.module->UpgradeBusiness();
      EXPECT_EQ(single.card.module->OwnedTotal, bulk.owned) << r.what << ": one more";
    }
  }
}

TEST(BulkBuy, CardShowsTheSumOfTheLevelsAndWhetherItIsPaid) {
  Zoo z(100, 5, 10);
  double sum = 0;
  // The price at level i pays for the step from i to i + 1, so ten levels from 5 cost the prices
  // at 5 to 14.
  for (int i = 5; i < 15; ++i) sum += Calculator::CashToUpgrade(*z.profile, 1, i);
  EXPECT_EQ(z.card.price->text, "UPGRADE x10 " + Shown(sum));
  EXPECT_EQ(z.card.buy->interactable, 100 >= sum);
  // Cash is written directly; the card only follows in the next frame.
  z.f.Cash().Amount = 1e9;
  z.f.frames(1);
  EXPECT_TRUE(z.card.buy->interactable);
  z.selector->SetAmount(1);
  z.f.frames(1);
  EXPECT_EQ(z.card.price->text, "UPGRADE " + Shown(Calculator::CashToUpgrade(*z.profile, 1, 5)));
  // With 1e9 in cash the cap is the limit, so MAX offers 100 - 5 = 95 levels.
  z.selector->SetAmount(BulkBuy::kMax);
  z.f.frames(1);
  EXPECT_EQ(z.card.price->text.rfind("UPGRADE x95 ", 0), 0u) << z.card.price->text;
}

}  // namespace
