// The figures a business's frame keeps between frames follow every input of the formulas.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "business/Calculator.h"
#include "business_fixture.h"
#include "core/NumberFormat.h"
#include "upgrades/UpgradeModule.h"
#include "upgrades/UpgradeProfile.h"

namespace Morvik {
namespace {

using business_testing::BusinessFixture;
using business_testing::Card;

// The card's own number format, so that expected amounts can be compared with label text.
std::string Money(double v) {
  return NumberFormat::FormatEveryThirdPower(NumberFormat::shortNotation(), v, "N0", "N3")
      .value_or("");
}

// An owned business with a manager, its labels and figures checked against the formulas after
// each change, one frame later.
class EconomyTest : public ::testing::Test {
 public:
  void SetUp() override {
    profile = f.MakeProfile("Test");
    f.MakeManager(1e12);
    c = f.MakeBusiness("Zebra", profile.get());
    engine::Object* keepers = f.world->create_object("Keepers");
    // The keeper is needed only as the carrier of its profile's level, so its object stays
    // inactive.
    keepers->SetActive(false);
    keeper = keepers->add_component<UpgradeModule>();
    keeperProfile.Level_Current = 1;
    keeper->Upgrade_Profile = &keeperProfile;
    f.start();
    // The order matters: the business must have loaded before it can be bought, and the last frame
    // brings the manager's level into the figures the tests start from.
    ASSERT_TRUE(c.buy->Click());
    c.module->AddManager(keeper);
    f.frames(1);
  }

  // What the frame must show and step by, worked out afresh.
  void ExpectCurrent(const std::string& change) {
    SCOPED_TRACE(change);
    // The formulas are asked directly here, so a figure the business kept from before a change
    // shows up as a difference.
    const double price = Calculator::CashToUpgrade(*c.module);
    const double payout = Calculator::CashToCollect(*c.module) *
                          static_cast<double>(Calculator::CollectMultiTotal(*c.module));
    EXPECT_EQ(c.price->text, profile->UpgradeText + Money(price));
    // The words before the amount change with the state of the cycle, so only the amount is looked
    // for.
    EXPECT_NE(c.payout->text.find(Money(payout)), std::string::npos) << c.payout->text;
    EXPECT_EQ(c.buy->interactable, f.Cash().Amount >= price);
    const float before = c.timer->fillAmount();
    f.frames(1);
    // A bar waiting at the end of its cycle does not rise and gives no step to measure.
    if (c.timer->fillAmount() > before) {
      EXPECT_FLOAT_EQ(c.timer->fillAmount() - before, Calculator::TurnTime(*c.module));
    }
  }

  BusinessFixture f;
  std::unique_ptr<Profile::BusinessProfile> profile;
  Profile::UpgradeProfile keeperProfile;
  UpgradeModule* keeper = nullptr;
  Card c;
};

TEST_F(EconomyTest, FiguresFollowEveryInput) {
  struct Case {
    const char* change;
    std::function<void(EconomyTest&)> apply;
  };
  // The changes pile up on one business, so their order counts. The curve cases come before
  // UseCurves is switched off, and the cash is taken away last.
  const Case cases[] = {
      {"a level bought", [](EconomyTest& t) { t.c.module->OwnedTotal += 7; }},
      {"the player level", [](EconomyTest& t) { t.f.gm->Level = 5; }},
      {"the global speed", [](EconomyTest& t) { t.f.gm->GlobalSpeedM = 1.5f; }},
      {"the global payout", [](EconomyTest& t) { t.f.gm->GlobalCollectM = 2.25f; }},
      {"the business's speed", [](EconomyTest& t) { t.c.module->Speed_Multiplier = 3; }},
      {"the business's payout", [](EconomyTest& t) { t.c.module->Collect_Multiplier = 1.5f; }},
      {"the manager's level, written as the runner writes it",
       [](EconomyTest& t) {
         t.keeperProfile.Level_Current = 4;
         // The profile is a plain object written behind the world's back, so the edit is announced
         // by hand as the runner would do.
         t.f.world->note_edit();
       }},
      {"a curve key", [](EconomyTest& t) { t.profile->Purchase_Cost_Curve.AddKey(0, 12.5f); }},
      {"a curve replaced",
       [](EconomyTest& t) {
         engine::ValueCurve growth;
         growth.AddKey(0, 1.5f);
         t.profile->Growth_Rate_Curve = growth;
       }},
      {"the plain figures",
       [](EconomyTest& t) {
         t.profile->UseCurves = false;
         t.profile->Purchase_Cost = 40;
         t.profile->Initial_Collect = 9;
       }},
      {"cash that no longer pays", [](EconomyTest& t) { t.f.Cash().Amount = 1; }},
  };
  ExpectCurrent("nothing");
  for (const Case& k : cases) {
    k.apply(*this);
    // One frame lets the business work its figures out again before they are compared.
    f.frames(1);
    ExpectCurrent(k.change);
  }
}

TEST_F(EconomyTest, TheFrameTimeSetsTheStep) {
  const float before = c.timer->fillAmount();
  // A step of 0.1 seconds in place of the fixture's usual 0.5. A step size kept from the frame
  // before would move the bar five times too far.
  f.world->step(0.1f);
  EXPECT_FLOAT_EQ(c.timer->fillAmount() - before, Calculator::TurnTime(*c.module));
}

TEST_F(EconomyTest, ALabelSwappedForAnotherIsWrittenAtOnce) {
  engine::Text* fresh = f.world->create_object("Other Price")->add_component<engine::Text>();
  // The price itself has not moved, so the swap alone must prompt the write.
  c.module->PurchaseText = fresh;
  f.frames(1);
  EXPECT_EQ(fresh->text, c.price->text);
}

// A label pointed at one that has long existed, by a write the world counts as the runner's set
// does, is written at once too.
TEST_F(EconomyTest, ALabelSwappedForAnOlderOneIsWrittenAtOnce) {
  engine::Text* spare = f.world->create_object("Spare Price")->add_component<engine::Text>();
  // Two frames pass so that the spare label is no longer new when it is swapped in.
  f.frames(2);
  c.module->PurchaseText = spare;
  f.world->note_edit();
  f.frames(1);
  EXPECT_EQ(spare->text, c.price->text);
}

}  // namespace
}  // namespace Morvik
