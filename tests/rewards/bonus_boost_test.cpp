// The timed boosts: factors applied and removed, the countdown text, the badge and the advert
// offer.
#include <gtest/gtest.h>

#include "platform/ads.h"
#include "platform/store.h"
#include "rewards/BonusBoost.h"
#include "tests/rewards/rewards_fixture.h"

namespace {

using Morvik::BonusBoost;

class BonusBoostTest : public ::testing::Test, public rewards_test::RewardsFixture {
 protected:
  void SetUp() override {
    Build([this] {
      boost = Add<BonusBoost>("BonusBoost");
      boost->watchAd.reset(AddButton("Boost Button"));
      boost->ValueText.reset(Add<engine::Text>("Boost Time"));
    });
    Frames(1);
  }
  BonusBoost* boost = nullptr;
};

TEST_F(BonusBoostTest, SpeedBoostDoublesAndTakesOffOnlyWhatItAddedAtTheEnd) {
  boost->ActivateSpeedBonus(2);
  EXPECT_FLOAT_EQ(gm->GlobalSpeedM, 2);
  EXPECT_FALSE(gm->canuse);
  Frames(2);
  EXPECT_TRUE(badge->activeSelf());
  gm->GlobalSpeedM += 0.5f;  // a global upgrade bought during the boost keeps all of its effect
  Wait(2.1f);
  EXPECT_FLOAT_EQ(gm->GlobalSpeedM, 1.5f);
  EXPECT_TRUE(gm->canuse);
  EXPECT_FALSE(boost->SpeedBonusInUse);
  EXPECT_FALSE(badge->activeSelf());
}

TEST_F(BonusBoostTest, ASecondActivationIsIgnoredWhileTheFirstRunsEvenInTheSameFrame) {
  boost->ActivateSpeedBonus(1);
  boost->ActivateSpeedBonus(1);
  Frames(3);
  boost->ActivateSpeedBonus(1);
  EXPECT_FLOAT_EQ(gm->GlobalSpeedM, 2);
  Wait(1.2f);
  EXPECT_FLOAT_EQ(gm->GlobalSpeedM, 1);
  boost->ActivateSpeedBonus(1);  // once over, it can run again
  EXPECT_FLOAT_EQ(gm->GlobalSpeedM, 2);
}

TEST_F(BonusBoostTest, CountdownShowsTheRealTimeLeft) {
  struct Case {
    float left;
    const char* text;
  };
  for (const Case& c : {Case{360, "06:00"}, Case{359.5f, "05:59"}, Case{180, "03:00"},
                        Case{125.7f, "02:05"}, Case{60, "01:00"}, Case{59.9f, "00:59"},
                        Case{0.05f, "00:00"}, Case{-0.01f, "00:00"}, Case{6000, "100:00"}}) {
    boost->timerTextUI(c.left);
    EXPECT_EQ(boost->ValueText->text, c.text) << c.left;
    EXPECT_EQ(boost->TimeCounter, c.text);
  }
  // The first half of a default boost reads its own minutes, not a text kept from before.
  boost->ActivateSpeedBonus();
  Wait(30);
  EXPECT_EQ(boost->ValueText->text, "05:30");
  EXPECT_EQ(boost->Minute, "05");
}

TEST_F(BonusBoostTest, CollectBoostTimesOutOnlyWhenItsTimerMayRun) {
  boost->Can_UseCollectBonus = true;
  host.store->set_int("COLLECTEDX2", 1);
  boost->ActivateCollectBonus(1);
  EXPECT_FLOAT_EQ(gm->GlobalCollectM, 2);
  Wait(1.2f);
  EXPECT_FLOAT_EQ(gm->GlobalCollectM, 1);
  EXPECT_EQ(host.store->get_int("COLLECTEDX2"), 0);
  EXPECT_TRUE(host.log.contains("COLLECT BONUS OVER", engine::LogLevel::Info));

  // Without its timer the boost stays applied, and every activation applies it again.
  boost->Can_UseCollectBonus = false;
  boost->ActivateCollectBonus(1);
  Wait(2);
  boost->ActivateCollectBonus(1);
  EXPECT_FLOAT_EQ(gm->GlobalCollectM, 4);
  EXPECT_TRUE(badge->activeSelf());
}

TEST_F(BonusBoostTest, BadgeStaysWhileTheOtherBoostStillRuns) {
  boost->Can_UseCollectBonus = true;
  boost->ActivateSpeedBonus(1);
  boost->ActivateCollectBonus(3);
  Wait(1.5f);
  EXPECT_FLOAT_EQ(gm->GlobalSpeedM, 1);
  EXPECT_TRUE(badge->activeSelf());
  Wait(2);
  EXPECT_FALSE(badge->activeSelf());
}

TEST_F(BonusBoostTest, WatchingTheAdvertToTheEndStartsTheSpeedBoost) {
  engine::Button* button = boost->watchAd.get();
  button->onClick.add([this] { boost->UserChoseToWatchAd(); });  // as the scene binds it
  EXPECT_FALSE(button->interactable);                            // still loading
  Wait(host.ads->load_seconds + 0.1f);
  ASSERT_TRUE(button->interactable);
  ASSERT_TRUE(button->Click());
  Frames(1);
  EXPECT_TRUE(host.ads->showing());
  EXPECT_FLOAT_EQ(gm->GlobalSpeedM, 1);
  Wait(host.ads->show_seconds + 0.1f);
  EXPECT_FLOAT_EQ(gm->GlobalSpeedM, 2);
  // While the boost runs its offer is not made, even with the next advert loaded.
  Wait(host.ads->load_seconds + 0.1f);
  EXPECT_TRUE(boost->AdLoaded());
  EXPECT_FALSE(button->interactable);
}

TEST_F(BonusBoostTest, ClosingTheAdvertEarlyGivesNoBoost) {
  Wait(host.ads->load_seconds + 0.1f);
  boost->UserChoseToWatchAd();
  Wait(1);
  host.ads->Close();
  Wait(host.ads->show_seconds);
  EXPECT_FLOAT_EQ(gm->GlobalSpeedM, 1);
  EXPECT_TRUE(gm->canuse);
}

TEST_F(BonusBoostTest, AnEarnedRewardWhileABoostRunsIsIgnored) {
  boost->ActivateSpeedBonus(5);
  boost->HandleUserEarnedReward();
  Frames(2);
  boost->HandleUserEarnedReward();
  EXPECT_FLOAT_EQ(gm->GlobalSpeedM, 2);
}

TEST_F(BonusBoostTest, AFailedLoadIsRetriedAfterAPause) {
  // A fresh world whose first load fails.
  host.ads->fail_loads = true;
  SetUp();
  boost->LoadRetry_Seconds = 10;
  Wait(host.ads->load_seconds + 0.1f);
  EXPECT_FALSE(boost->watchAd->interactable);
  host.ads->fail_loads = false;
  Wait(5);
  EXPECT_FALSE(boost->AdLoaded());  // the pause has not passed yet
  Wait(5 + host.ads->load_seconds + 0.1f);
  EXPECT_TRUE(boost->AdLoaded());
  EXPECT_TRUE(boost->watchAd->interactable);
}

TEST(BonusBoostNoAdvertsTest, WithoutAnAdvertServiceTheOfferIsUnavailableAndLoggedOnce) {
  rewards_test::RewardsFixture f;
  f.host.ads.reset();
  BonusBoost* boost = nullptr;
  f.Build([&] {
    boost = f.Add<BonusBoost>("BonusBoost");
    boost->watchAd.reset(f.AddButton("Boost Button"));
  });
  f.Frames(30);
  boost->startRew();
  boost->UserChoseToWatchAd();
  EXPECT_FALSE(boost->watchAd->interactable);
  EXPECT_EQ(f.Errors("BonusBoost:  -There is no advert service"), 1u);
  boost->ActivateSpeedBonus(1);  // the boost itself still works
  EXPECT_FLOAT_EQ(f.gm->GlobalSpeedM, 2);
}

}  // namespace
