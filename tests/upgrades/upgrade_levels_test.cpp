// Tests of upgrade levels: level payments, the one-frame level-up, the top level and the payout.
#include <gtest/gtest.h>

#include "business/Calculator.h"
#include "platform/culture.h"
#include "platform/log.h"
#include "platform/store.h"
#include "tests/upgrades/upgrade_fixture.h"

namespace upgrades_test {
namespace {

using Morvik::Calculator;

// A global boost owned from the start, with default levels (5 payments of 1 per level, top 10).
struct LevelsTest : testing::Test {
  // Building is left to Begin, so a test can still change the profile first. No level keys are
  // stored, so a level set on the profile beforehand is the one the card starts with.
  void SetUp() override {
    profile = &z.Upgrade("Boost");
    z.host.store->set_int("Boost_IsOwned", 1);
    z.host.store->set_int("Boost_OwnedTotal", 1);
  }
  // The listeners are added before the start, so the counters miss nothing raised while the card
  // loads. The card pointer belongs to this build; after a restart the test reads z.cards again.
  void Begin(double cash = 1000) {
    z.Build(1, cash);
    card = &z.cards[0];
    card->module->OnUpgrade.add([this] { ++upgrades; });
    card->module->OnUpgradedMax.add([this] { ++levelUps; });
    z.Start();
  }
  // Calls the module directly, past the button's flag and with no frame in between, so refusals
  // must come from the module itself.
  void Pay(int n) {
    for (int i = 0; i < n; ++i) card->module->UpgradeUpgradeLevel();
  }
  UpgradeFixture z;
  UpgradeProfile* profile = nullptr;
  Card* card = nullptr;
  int upgrades = 0;
  int levelUps = 0;
};

// The fifth payment raises the level inside the call, but the progress is cleared only by the
// following frame. Between the two, the profile holds level 2 together with a progress of 5.
TEST_F(LevelsTest, FifthPaymentRaisesTheLevelAndProgressReadsFullForOneFrame) {
  Begin();
  EXPECT_EQ(card->levelText->text, "1");
  EXPECT_EQ(card->levelButtonText->text, "UPGRADE! $1");
  EXPECT_TRUE(card->levelButton->interactable);

  Pay(4);
  EXPECT_EQ(profile->LevelUp_Progress, 4);
  EXPECT_EQ(upgrades, 4);
  EXPECT_EQ(z.cashLabel->text, "996");  // the currency label follows each payment at once
  z.Frames(1);
  EXPECT_EQ(card->levelProgressText->text, "UPGRADES TO LEVELUP! 4/5");
  EXPECT_FLOAT_EQ(card->levelBar->value(), 4);

  Pay(1);
  EXPECT_EQ(profile->Level_Current, 2);
  EXPECT_EQ(profile->LevelUp_Progress, 5);
  // The button goes off within the payment, before a frame has run, so no sixth payment is offered
  // while the progress is full.
  EXPECT_FALSE(card->levelButton->interactable);
  EXPECT_DOUBLE_EQ(z.CashAmount(), 995);

  z.Frames(1);  // the level-up frame: already level 2, the progress still full
  EXPECT_EQ(card->levelText->text, "2");
  EXPECT_EQ(card->levelProgressText->text, "UPGRADES TO LEVELUP! 5/5");
  // The profile already reads 0 here while the label still shows 5/5: the text was written before
  // the progress was cleared, and it catches up one frame later.
  EXPECT_EQ(profile->LevelUp_Progress, 0);
  EXPECT_EQ(levelUps, 1);
  EXPECT_TRUE(card->levelButton->interactable);
  z.Frames(1);
  EXPECT_EQ(card->levelProgressText->text, "UPGRADES TO LEVELUP! 0/5");
  EXPECT_FLOAT_EQ(card->levelBar->value(), 0);
}

TEST_F(LevelsTest, TopLevelShowsItsPhrasesAndTakesNoMorePayments) {
  profile->Level_Current = 9;
  // One payment short of the top: 4 becomes 5, which raises level 9 to 10.
  profile->LevelUp_Progress = 4;
  Begin();
  Pay(1);
  // The first frame is the level-up frame with its full progress; the second shows the phrases of
  // the top level.
  z.Frames(2);
  EXPECT_EQ(profile->Level_Current, 10);
  EXPECT_EQ(card->levelProgressText->text, "MANAGER HAS REACHED MAX LEVEL!");
  EXPECT_EQ(card->levelButtonText->text, "FULLY UPGRADED!");
  EXPECT_FALSE(card->levelButton->interactable);
  EXPECT_FLOAT_EQ(card->levelBar->value(), card->levelBar->maxValue);

  z.host.log.clear();
  Pay(3);
  // 1000 less the one accepted payment. The three refused calls took nothing, and the log was
  // cleared before them, so the message found below is theirs.
  EXPECT_DOUBLE_EQ(z.CashAmount(), 999);
  EXPECT_EQ(profile->Level_Current, 10);
  EXPECT_EQ(profile->LevelUp_Progress, 0);
  EXPECT_TRUE(z.host.log.contains("took no level payment", engine::LogLevel::Info));
}

// Each case records cash, level and progress just before the refused call and compares them after
// it. The inherited fixture is never built here.
TEST_F(LevelsTest, PaymentsThatTheButtonWouldNotOfferChangeNothing) {
  struct Case {
    const char* name;
    bool owned;
    double cash;
    bool duringLevelUp;
  };
  for (const Case& c :
       {Case{"not owned", false, 1000, false}, Case{"unaffordable", true, 0.5, false},
        Case{"during the level-up frame", true, 1000, true}}) {
    SCOPED_TRACE(c.name);
    UpgradeFixture fresh;
    UpgradeProfile& p = fresh.Upgrade("Boost");
    if (c.owned) fresh.host.store->set_int("Boost_IsOwned", 1);
    fresh.Build(1, c.cash);
    fresh.Start();
    UpgradeModule& u = *fresh.cards[0].module;
    if (c.duringLevelUp) {
      // Set after the start, so that one payment reaches 5/5. No frame follows, which keeps the
      // card in its level-up state for the refused call.
      p.LevelUp_Progress = 4;
      u.UpgradeUpgradeLevel();  // reaches 5/5: level 2, progress reset next frame
    }
    const double cash = fresh.CashAmount();
    const int level = p.Level_Current;
    const int progress = p.LevelUp_Progress;
    int events = 0;
    // Added after the preparing payment, so it counts events of the refused call alone.
    u.OnUpgrade.add([&] { ++events; });

    u.UpgradeUpgradeLevel();
    EXPECT_DOUBLE_EQ(fresh.CashAmount(), cash);
    EXPECT_EQ(p.Level_Current, level);
    EXPECT_EQ(p.LevelUp_Progress, progress);
    EXPECT_EQ(events, 0);
    fresh.Frames(1);
    // Checked for the unowned card only: after this frame the level-up case has its button back,
    // as the first test shows.
    if (!c.owned) {
      EXPECT_FALSE(fresh.cards[0].levelButton->interactable);
    }
  }
}

TEST_F(LevelsTest, WithoutLevelsTheControlsHide) {
  profile->Can_LevelUp_Upgrade = false;
  Begin();
  EXPECT_FALSE(card->levelRoot->activeSelf());
  // The controls are hidden, but the method can still be called, and it must refuse by itself.
  Pay(1);
  EXPECT_DOUBLE_EQ(z.CashAmount(), 1000);
}

TEST_F(LevelsTest, LevelPaymentsReachTheStoreAtOnce) {
  Begin();
  Pay(5);
  // In the level-up frame the store holds the raised level with its progress started anew.
  EXPECT_EQ(z.host.store->get_int("Boost_Level"), 2);
  // The live progress is still 5 at this point, so the stored 0 is not a plain copy of the
  // profile. A game that ends here resumes at level 2 with nothing paid.
  EXPECT_EQ(z.host.store->get_int("Boost_Progress"), 0);
  z.Frames(1);
  Pay(1);
  EXPECT_EQ(z.host.store->get_int("Boost_Progress"), 1);
  EXPECT_EQ(z.host.store->get_text("Currency_Cash"), engine::shortest_text(z.CashAmount()));
  // No save is requested before the restart, so what comes back was written by the payments
  // themselves: level 2 and the one payment after it.
  z.Restart();
  EXPECT_EQ(profile->Level_Current, 2);
  EXPECT_EQ(profile->LevelUp_Progress, 1);
  EXPECT_EQ(z.cards[0].levelProgressText->text, "UPGRADES TO LEVELUP! 1/5");
}

TEST(ManagerLevelsTest, LevelsOfTheBusinessManagersEnterThePayout) {
  UpgradeFixture z;
  UpgradeProfile& a = z.BusinessUpgrade("KeeperA");
  UpgradeProfile& b = z.BusinessUpgrade("KeeperB");
  // Without a speed or collect bonus, the managers can affect the payout through their levels
  // alone.
  a.bonusType = b.bonusType = UpgradeBonusType::None;
  for (const char* key : {"KeeperA_IsOwned", "KeeperB_IsOwned"}) z.host.store->set_int(key, 1);
  z.host.store->set_int("KeeperA_Level", 3);
  // A payout large enough for its label to show a change of one manager level.
  z.business_profile->CollectCurves = {{0, 1000}, {1, 1}};
  z.business_profile->on_loaded();
  z.Build(30);
  z.Start();
  ASSERT_EQ(z.business->Managers.size(), 2u);

  const Morvik::Profile::BusinessProfile& p = *z.business_profile;
  // Taken once and used for both expectations, since a level payment is not meant to change the
  // collect factor.
  const float m = Calculator::CollectMultiTotal(*z.business);
  // KeeperA is stored at level 3 and KeeperB starts at 1, which gives the 4. Five payments raise
  // KeeperB to 2, and the sum expected below becomes 5.
  EXPECT_DOUBLE_EQ(Calculator::CashToCollect(*z.business),
                   Calculator::CashToCollect(p, 30, m, true, 4.f));
  z.Frames(1);
  const std::string before = z.business->CollectText->text;

  // A level of the second manager, paid for directly: its card hides once the manager is hired.
  UpgradeModule& second = *z.cards[1].module;
  for (int i = 0; i < 5; ++i) second.UpgradeUpgradeLevel();
  EXPECT_EQ(b.Level_Current, 2);
  EXPECT_DOUBLE_EQ(Calculator::CashToCollect(*z.business),
                   Calculator::CashToCollect(p, 30, m, true, 5.f));
  z.Frames(1);
  EXPECT_NE(z.business->CollectText->text, before);
  // The label check only shows that the text changed; this one shows that the payout grows with
  // the sum of levels.
  EXPECT_GT(Calculator::CashToCollect(p, 30, m, true, 5.f),
            Calculator::CashToCollect(p, 30, m, true, 4.f));
}

}  // namespace
}  // namespace upgrades_test
