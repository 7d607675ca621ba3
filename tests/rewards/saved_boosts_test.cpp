// What the shipped zoo keeps of its boosts and of the Tokens gift's wait across a restart: the
// time left, less the time the game was closed, whatever the store or the clock say.
#include <gtest/gtest.h>

#include <string>

#include "core/StoredNumber.h"
#include "platform/object.h"
#include "platform/world.h"
#include "rewards/AdvertOffers.h"
#include "rewards/BonusBoost.h"
#include "tests/rewards/reward_game.h"

namespace {

using rewards_test::RewardGame;

Morvik::BonusBoost& Boost() {
  return *Morvik::BonusBoost::Instance;
}

TEST(SavedBoosts, ARunningBoostGoesOnAfterARestartLessTheTimeAway) {
  struct Case {
    const char* name;
    const char* between;  // played after 60 s of the boost, up to the next start
    float speedLeft;      // 0: no boost after the start
  };
  for (const Case& c : {
           Case{"closed at once", "restart\n", 300},
           Case{"killed after a save", "focus lost\nrestart killed\n", 300},
           Case{"killed with no save since it began", "restart killed\n", 300},
           Case{"away 100 s", "focus lost\nclock +100\nrestart killed\n", 200},
           Case{"away longer than the boost", "focus lost\nclock +400\nrestart killed\n", 0},
           Case{"clock set back", "focus lost\nclock -1000\nrestart killed\n", 0},
       }) {
    SCOPED_TRACE(c.name);
    RewardGame g;
    g.run("frames 10\ncall BonusBoost.ActivateSpeedBonus\nwait 60\n");
    EXPECT_FLOAT_EQ(g.gm().GlobalSpeedM, 2);
    g.run(c.between);
    g.run("frames 3\n");
    EXPECT_NEAR(Boost().SpeedTimeLeft(), c.speedLeft, 1);
    EXPECT_FLOAT_EQ(g.gm().GlobalSpeedM, c.speedLeft > 0 ? 2 : 1);
    EXPECT_EQ(g.session().world().find_object("X2CollectImg")->activeSelf(), c.speedLeft > 0);
    // The next boost lasts its full length again.
    EXPECT_FLOAT_EQ(Boost().SpeedBonus_TimeInSecs, 360);
  }
}

TEST(SavedBoosts, TheGoldCratesPayoutBoostIsKeptAndEndsWithoutTakingAnUpgradesShare) {
  RewardGame g;
  g.run(
      "frames 10\n"
      "set GameManager.Currency[1].Amount = 80\n"
      "call Shop.Shop_Purchase_GoldLoot\n"
      "restart killed\n"
      "frames 3\n");
  EXPECT_NEAR(Boost().CollectTimeLeft(), 360, 1);
  EXPECT_FLOAT_EQ(g.gm().GlobalCollectM, 2);
  g.gm().GlobalCollectM += 0.1f;  // a global upgrade re-applied or bought meanwhile
  g.run("wait 361\n");
  EXPECT_FLOAT_EQ(g.gm().GlobalCollectM, 1.1f);
  EXPECT_EQ(Boost().CollectTimeLeft(), 0);
}

TEST(SavedBoosts, AStoredTimeLeftThatIsNoNumberOfSecondsIsBoundedAndLogged) {
  struct Case {
    const char* stored;
    float left;
  };
  for (const Case& c : {Case{"float 1e30", 360}, Case{"float -5", 0}, Case{"text \"soon\"", 0},
                        Case{"int 120", 120}}) {
    SCOPED_TRACE(c.stored);
    RewardGame g;
    g.run(std::string("frames 10\nfocus lost\nstore set Boost_SpeedBonus_TimeLeft ") + c.stored +
          "\nrestart killed\nframes 3\n");
    EXPECT_NEAR(Boost().SpeedTimeLeft(), c.left, 1);
    const bool plain = c.left == 120;
    EXPECT_EQ(g.log().contains("Boost_SpeedBonus_TimeLeft", engine::LogLevel::Error), !plain);
    EXPECT_FLOAT_EQ(g.gm().GlobalSpeedM, c.left > 0 ? 2 : 1);
  }
}

TEST(TokensGift, ItsTokensAreKeptTheMomentTheyAreEarnedAndItsWaitOutlastsARestart) {
  RewardGame g;
  g.run("frames 10\n");
  auto gift = [&g] {
    return g.session().world().find_object("BoostBar")->get_component<RewardLVL>();
  };
  EXPECT_EQ(gift()->WaitText->text, "FREE \u2605 TOKENS");
  const double before = g.tokens();
  gift()->HandleUserEarnedReward();
  // Credited and saved before the panel has spun.
  double saved = 0;
  ASSERT_TRUE(Morvik::StoredNumber::read(g.store(), "Currency_Tokens", saved, g.log()));
  EXPECT_GT(saved, before);
  EXPECT_EQ(saved, g.tokens());
  EXPECT_EQ(gift()->watchAd->interactable, false);
  EXPECT_EQ(gift()->WaitText->text, "NEXT IN 10:00");
  g.run("wait 100\n");
  const double kept = g.tokens();
  g.run("clock +200\nrestart killed\nframes 3\n");  // killed during the wait, away 200 s
  EXPECT_EQ(g.tokens(), kept);
  EXPECT_NEAR(gift()->CooldownLeft(), 600 - 100 - 200, 2);
  EXPECT_EQ(gift()->watchAd->interactable, false);
  EXPECT_EQ(gift()->WaitText->text.rfind("NEXT IN 0", 0), 0u) << gift()->WaitText->text;
  g.run("wait 301\n");
  EXPECT_EQ(gift()->CooldownLeft(), 0);
  EXPECT_EQ(gift()->watchAd->interactable, true);
  EXPECT_EQ(gift()->WaitText->text, "FREE \u2605 TOKENS");
}

}  // namespace
