// The economy formulas to the last bit: prices, payouts, cycle progress and reward values.
#include "business/Calculator.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "business_fixture.h"
#include "platform/random.h"
#include "upgrades/UpgradeModule.h"
#include "upgrades/UpgradeProfile.h"

namespace Morvik {
namespace {

using Profile::BusinessProfile;

// A profile with the default numbers and every curve built from its default keys.
std::unique_ptr<BusinessProfile> Defaults(bool useCurves) {
  auto p = std::make_unique<BusinessProfile>();
  p->UseCurves = useCurves;
  p->on_loaded();
  return p;
}

// A reward with the fields the formula reads.
struct TestReward {
  // Starts at -1, not zero, so a formula that failed to clear the field would be caught by the
  // check in Reward.
  double RewardValue = -1;
  bool UseRandomRewardValue = false;
  float RewardMinValue = 0;
  float RewardMaxValue = 0;
  bool UseLevelMulti = false;
  float RewardValueMulti = 1;
};

// Runs the formula once on a fresh reward with a fixed seed. The rows that draw pass equal bounds,
// so the seed does not affect their result; ties go to the even whole number.
double Reward(bool random, float min, float max, bool levelMulti, float multi, float level) {
  TestReward r{-1, random, min, max, levelMulti, multi};
  engine::Random source(1);
  const double v = Calculator::RewardedValue(r, source, level);
  EXPECT_EQ(r.RewardValue, 0) << "the reward's value is cleared first";
  return v;
}

struct Case {
  const char* what;
  std::function<double()> value;
  double expected;
};

TEST(Calculator, FormulasHoldToTheLastBit) {
  // The level keys of the third profile are rewritten below; sharing it with the second would
  // change the curve prices expected at levels 1 and 3.
  const auto plainOwner = Defaults(false), curvesOwner = Defaults(true),
             stepsOwner = Defaults(true);
  const BusinessProfile& plain = *plainOwner;
  const BusinessProfile& curves = *curvesOwner;
  // A level curve whose value between whole levels differs from the values at them.
  BusinessProfile& steps = *stepsOwner;
  // A straight line between these keys would give 7.8 at 2.7, while the table expects the 5 of
  // level 2.
  steps.PlayerLevelCurves = {{1, 1}, {2, 5}, {3, 9}};
  // Defaults built this curve from the default keys, so it is built again from the new ones.
  steps.Setup_Curves_PlayerLevel();

  // Plain rows work in double and curve rows start from float constants, hence 3.4 against
  // 3.4000000953674316. The plain upgrade is 3.4 * 1.07^10. Plain payouts at 25 are 1.67 * 1.01^n:
  // n is 50 with multiplier 1 and 100 with 2. A manager level sum of 5 gives 50 + 5 = 55, or 50 +
  // 5 * 2 = 60 with multiplier 2. TurnTime gives the share of a cycle passed: 0.5 s of a 2 / 4 =
  // 0.5 s cycle is 1.0.
  const Case cases[] = {
      {"plain price", [&] { return Calculator::CashToPurchase(plain, 1); }, 3.4},
      {"curve price at level 1", [&] { return Calculator::CashToPurchase(curves, 1); },
       3.4000000953674316},
      {"curve price at level 3", [&] { return Calculator::CashToPurchase(curves, 3); },
       static_cast<double>(3.4f * curves.PlayerLevel_Multi_Curve.Evaluate(3))},
      {"level 2.7 reads the level curve at 2",
       [&] { return Calculator::CashToPurchase(steps, 2.7f); }, static_cast<double>(3.4f * 5.0f)},
      {"plain price ignores the level", [&] { return Calculator::CashToPurchase(plain, 7); }, 3.4},
      {"upgrade at level 0 is the purchase price",
       [&] { return Calculator::CashToUpgrade(curves, 1, 0); }, 3.4000000953674316},
      {"plain upgrade at 10", [&] { return Calculator::CashToUpgrade(plain, 1, 10); },
       6.688314614784526},
      {"curve upgrade at 10", [&] { return Calculator::CashToUpgrade(curves, 1, 10); },
       6.688318081042302},
      {"payout at 0 is the base, whatever the multiplier",
       [&] { return Calculator::CashToCollect(plain, 0, 3, false, 0); }, 1.67},
      {"curve payout at 0 is the float base",
       [&] { return Calculator::CashToCollect(curves, 0, 7, false, 0); },
       static_cast<double>(1.67f)},
      {"plain payout at 25", [&] { return Calculator::CashToCollect(plain, 25, 1, false, 0); },
       2.746535142479284},
      {"curve payout at 25", [&] { return Calculator::CashToCollect(curves, 25, 1, false, 0); },
       2.746533775216495},
      {"collect multiplier 2 doubles the exponent",
       [&] { return Calculator::CashToCollect(plain, 25, 2, false, 0); }, 4.517039095133953},
      {"managers of levels 2 and 3 add 5 to the exponent",
       [&] { return Calculator::CashToCollect(plain, 25, 1, true, 5); }, 2.886636037698563},
      {"with managers the multiplier scales only their share",
       [&] { return Calculator::CashToCollect(plain, 25, 2, true, 5); }, 3.0338834866020323},
      {"managers listed but of no level",
       [&] { return Calculator::CashToCollect(plain, 25, 2, true, 0); }, 2.746535142479284},
      {"a cycle of 2 s at speed 4 lasts 0.5 s",
       [&] { return static_cast<double>(Calculator::TurnTime(curves, 4, 0.5f)); }, 1.0},
      {"default cycle, one 60th of a second",
       [&] { return static_cast<double>(Calculator::TurnTime(plain, 1, 1.f / 60)); },
       static_cast<double>((1.f / 60) * (1.f / (2.f / 1.f)))},
      {"reward without a draw ignores its minimum",
       [] { return Reward(false, 50, 10, false, 2, 3); }, 20},
      {"reward with the level multiplier", [] { return Reward(false, 0, 10, true, 2, 3); }, 60},
      {"drawn 2.5 rounds to 2", [] { return Reward(true, 2.5f, 2.5f, false, 1, 1); }, 2},
      {"drawn 3.5 rounds to 4", [] { return Reward(true, 3.5f, 3.5f, false, 1, 1); }, 4},
      {"drawn -2.5 rounds to -2", [] { return Reward(true, -2.5f, -2.5f, false, 1, 1); }, -2},
  };
  for (const Case& c : cases) {
    const double got = c.value();
    // Seventeen significant digits tell any two doubles apart, so a miss in the last bit shows in
    // the message.
    char text[64];
    std::snprintf(text, sizeof text, "%.17g", got);
    // Equality is exact, so reordering a formula's operations or moving one between float and
    // double can fail a row.
    EXPECT_EQ(got, c.expected) << c.what << ": got " << text;
  }
}

TEST(Calculator, RandomRewardStaysWithinItsBounds) {
  engine::Random source(7);
  for (int i = 0; i < 200; ++i) {
    // Built anew for each draw because the call clears RewardValue; the source is shared, so its
    // sequence runs on.
    TestReward r{0, true, 3, 6, false, 1};
    const double v = Calculator::RewardedValue(r, source, 1);
    EXPECT_GE(v, 3);
    EXPECT_LE(v, 6);
    // The cast drops any fraction, so only whole numbers pass. As the bounds are whole too,
    // rounding cannot push a draw past them.
    EXPECT_EQ(v, static_cast<double>(static_cast<int>(v)));
  }
}

// The module versions read the game manager's level and global factors, and the managers.
TEST(Calculator, ModuleReadsTheManagerAndItsManagers) {
  business_testing::BusinessFixture f;
  auto profile = f.MakeProfile("Calc");
  profile->UseCurves = false;
  f.MakeManager(0, 2.9f);
  auto c = f.MakeBusiness("Calc", profile.get());
  f.gm->GlobalSpeedM = 2;
  f.gm->GlobalCollectM = 1.5f;
  c.module->Speed_Multiplier = 3;
  c.module->Collect_Multiplier = 2;
  c.module->OwnedTotal = 25;
  // The level keeps its fraction here; the curve price is what reads it as a whole level.
  EXPECT_EQ(Calculator::Level(), 2.9f);
  // The module's own factor times the global one: 3 * 2 for speed, then 2 * 1.5 for collecting.
  EXPECT_EQ(Calculator::SpeedMultiTotal(*c.module), 6.f);
  EXPECT_EQ(Calculator::CollectMultiTotal(*c.module), 3.f);
  // The combined 3 goes in as the multiplier, and an empty manager list counts as false and 0.
  EXPECT_EQ(Calculator::CashToCollect(*c.module),
            Calculator::CashToCollect(*profile, 25, 3, false, 0));

  // Managers of levels 2 and 3, the first listed twice (bought twice).
  Profile::UpgradeProfile two, three;
  two.Level_Current = 2;
  three.Level_Current = 3;
  engine::Object* holder = f.world->create_object("Managers");
  holder->SetActive(false);
  auto* m2 = holder->add_component<UpgradeModule>();
  auto* m3 = holder->add_component<UpgradeModule>();
  m2->Upgrade_Profile = &two;
  m3->Upgrade_Profile = &three;
  // The sum runs over entries, not distinct modules: 2 + 3 + 2 = 7, where counting m2 once would
  // give 5.
  c.module->Managers = {m2, m3, m2};
  float sum = 0;
  EXPECT_TRUE(Calculator::ManagerLevels(*c.module, sum));
  EXPECT_EQ(sum, 7.f);
  // With managers listed, the multiplier 3 scales only their level sum, adding 7 * 3 = 21 to the
  // exponent.
  EXPECT_EQ(Calculator::CashToCollect(*c.module),
            Calculator::CashToCollect(*profile, 25, 3, true, 7));
}

}  // namespace
}  // namespace Morvik
