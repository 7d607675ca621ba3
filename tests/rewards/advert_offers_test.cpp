// The advert offers: the sponsor value and its payment, the sponsor button's slide, and offers
// that lack what they hand out.
#include <gtest/gtest.h>

#include "core/StoredNumber.h"
#include "platform/animation.h"
#include "platform/store.h"
#include "rewards/RewardManager.h"
#include "rewards/AdvertOffers.h"
#include "rewards/ScriptAnimSPNSRbtn.h"
#include "tests/rewards/rewards_fixture.h"

namespace {

// Follows advert offers from loading to payout, with Wait letting the advert service's load and
// show times pass. The sponsor tests wire the offer as a scene would: when it is ready, the value
// is worked out and the button slides in; when it is taken, the button slides out and the value is
// cleared. The remaining tests cover a missing button or animator, offers without a reward
// manager, and the double-value and token offers with one. The last two start with their advert
// loaded.
class SponsorTest : public ::testing::Test, public rewards_test::RewardsFixture {
 protected:
  void SetUp() override {
    Build([this] {
      sponsor = Add<RewardedSponsor>("Sponsor");
      engine::Object* button = world->create_object("SponsorBTN");
      sponsor->watchAd.reset(button->add_component<engine::Button>());
      animator = button->add_component<engine::Animator>();
      slide = button->add_component<Morvik::StateSlide>();
      slide->HiddenOffset = {400, 100};
      slide->ShownOffset = {200, 100};
      slide->Seconds = 0.5f;
      sumLabel = Add<engine::Text>("ValueSponsorSum");
      mover = Add<ScriptAnimSPNSRbtn>("Sponsor Mover");
    });
    // The level serves as a zero-based index: level 3 picks the fourth entry, 8000, which the
    // sponsor tests below build on.
    gm->LevelProgressRequired = {1000, 2000, 4000, 8000, 16000};
    gm->Level = 3;
    sponsor->OnOfferReady.add([this] {
      gm->sumValueSponsor();
      mover->Left();
    });
    sponsor->OnOfferTaken.add([this] {
      mover->Right();
      gm->sumValueNull();
    });
    sponsor->watchAd->onClick.add([this] { sponsor->UserChoseToWatchAd(); });
    Frames(1);
  }
  RewardedSponsor* sponsor = nullptr;
  engine::Animator* animator = nullptr;
  Morvik::StateSlide* slide = nullptr;
  engine::Text* sumLabel = nullptr;
  ScriptAnimSPNSRbtn* mover = nullptr;
};

TEST_F(SponsorTest, SponsorValueIsWhatTheLevelRequiresTruncatingAFractionalLevel) {
  struct Case {
    float level;
    double value;
    const char* text;
  };
  // The fraction is dropped, not rounded, so 2.9 reads entry 2 and gives 4000. Level 7 lies past
  // the five entries and gives 0.
  for (const Case& c :
       {Case{3, 8000, "8000"}, Case{2.9f, 4000, "4000"}, Case{0, 1000, "1000"}, Case{7, 0, "0"}}) {
    gm->Level = c.level;
    gm->sumValueSponsor();
    EXPECT_EQ(gm->SponsorValueSum, c.value) << c.level;
    EXPECT_EQ(sumLabel->text, c.text) << c.level;
  }
  gm->sumValueNull();
  EXPECT_EQ(gm->SponsorValueSum, 0);
}

TEST_F(SponsorTest, TheSponsorPaysItsShareOfTheRequirementInWholeAmounts) {
  struct Case {
    float share;
    double value;
    bool logged;
  };
  // A share of 0.33 of 8000 gives 2640. A share of 0 is valid and pays nothing, while 1.5 and -1
  // are out of range: they log an error and the whole 8000 is offered.
  for (const Case& c : {Case{0.1f, 800, false}, Case{0.33f, 2640, false}, Case{0, 0, false},
                        Case{1.5f, 8000, true}, Case{-1, 8000, true}}) {
    // Emptied for each case, so that the count below covers this case alone.
    host.log.clear();
    gm->SponsorValue_Share = c.share;
    gm->sumValueSponsor();
    EXPECT_EQ(gm->SponsorValueSum, c.value) << c.share;
    EXPECT_EQ(Errors("'SponsorValue_Share' must lie between 0 and 1") == 1, c.logged) << c.share;
  }
}

TEST_F(SponsorTest, WatchingTheSponsorAdvertPaysTheValueSavesAndSendsTheButtonAway) {
  // Switched on so that the payment reaches the store, where it is read back below.
  gm->useSaveLoad = true;
  EXPECT_FALSE(sponsor->watchAd->interactable);
  // Time for the advert to load, for the half-second slide set in SetUp, and a little slack.
  Wait(host.ads->load_seconds + 0.6f);
  EXPECT_EQ(gm->SponsorValueSum, 8000);
  EXPECT_EQ(animator->state(), "Arrive");
  EXPECT_FLOAT_EQ(sponsor->watchAd->rect.x, 200);  // slid in
  ASSERT_TRUE(sponsor->watchAd->Click());
  Wait(host.ads->show_seconds + 0.1f);
  // Cash starts at 1000 and the level's 8000 come on top.
  EXPECT_EQ(Cash(), 1000 + 8000);
  EXPECT_EQ(cashLabel->text, "9,000");
  double saved = 0;
  EXPECT_TRUE(Morvik::StoredNumber::read(*host.store, "Currency_Cash", saved, host.log));
  EXPECT_EQ(saved, 9000);  // saved at once
  EXPECT_EQ(animator->state(), "Departure");
  EXPECT_EQ(gm->SponsorValueSum, 0);
  // The next advert loads, but the next offer waits for its pause.
  Wait(host.ads->load_seconds + 1);
  // A loaded advert alone does not make an offer: the button stays disabled and back at its hidden
  // offset of 400 until the pause is over.
  EXPECT_TRUE(sponsor->AdLoaded());
  EXPECT_FALSE(sponsor->watchAd->interactable);
  EXPECT_FLOAT_EQ(sponsor->watchAd->rect.x, 400);
  Wait(sponsor->OfferPause_Seconds);
  EXPECT_TRUE(sponsor->watchAd->interactable);
}

// Goes through a button object without an animator and then no button object at all. There is no
// result to compare; the test passes when each call returns.
TEST(SponsorButtonTest, MissingButtonOrControllerIsSkipped) {
  rewards_test::RewardsFixture f;
  ScriptAnimSPNSRbtn* mover = nullptr;
  f.Build([&] {
    mover = f.Add<ScriptAnimSPNSRbtn>("Mover");
    f.world->create_object("SponsorBTN");  // no animation controller
  });
  mover->Left();
  mover->Right();
  // The frame after this lets the world finish the removal before the last call looks for the
  // button.
  f.world->destroy(f.world->find_object("SponsorBTN"));
  f.Frames(1);
  mover->Left();
  SUCCEED();
}

TEST(OffersWithoutRewardManagerTest, DoubleValueAndLevelOffersAreUnavailableAndLoggedOnce) {
  rewards_test::RewardsFixture f;
  Rewardedx2* x2 = nullptr;
  RewardLVL* lvl = nullptr;
  f.Build([&] {
    x2 = f.Add<Rewardedx2>("X2 Offer");
    x2->watchAd.reset(f.AddButton("COLLECT X2 BUTTON"));
    lvl = f.Add<RewardLVL>("Level Offer");
    lvl->watchAd.reset(f.AddButton("Level Offer Button"));
  });
  // Runs over many frames, so the counts of 1 below show that the message is not repeated while
  // the offer stays unavailable.
  f.Wait(f.host.ads->load_seconds + 1);
  // The advert did load, so what keeps the button disabled is the lack of a reward manager.
  EXPECT_TRUE(x2->AdLoaded());
  EXPECT_FALSE(x2->watchAd->interactable);
  EXPECT_FALSE(lvl->watchAd->interactable);
  EXPECT_EQ(f.Errors("Rewardedx2:  -There is no RewardManager"), 1u);
  EXPECT_EQ(f.Errors("RewardLVL:  -There is no RewardManager"), 1u);
}

class DoubleValueTest : public ::testing::Test, public rewards_test::RewardsFixture {
 protected:
  void SetUp() override {
    Build([this] {
      rm = AddRewardManager(true);
      auto* welcome = MakeReward("DEMO_Message_WelcomeBack", 0, cash.get());
      rm->MessageItems = {welcome};
      rm->CustomRewardItems = {MakeReward("Custom Tokens", 4, tokens.get())};
      x2 = Add<Rewardedx2>("DoubleValueOffer");
      level = Add<RewardLVL>("TokenOffer");
      level->watchAd.reset(AddButton("Token Offer Button"));
    });
    x2->watchAd = rm->CollectX2;  // found by the reward manager at creation
    x2->watchAd->onClick.add([this] { x2->UserChoseToWatchAd(); });
    // The welcome-back item itself is made with an amount of 0; the 250 credited for it come from
    // here.
    gm->RewardValueSum = 250;
    Wait(host.ads->load_seconds + 0.1f);
  }
  Morvik::RewardManager* rm = nullptr;
  Rewardedx2* x2 = nullptr;
  RewardLVL* level = nullptr;
};

TEST_F(DoubleValueTest, WatchingTheDoubleValueAdvertCreditsTheWelcomeBackTwiceAndClosesThePanel) {
  EXPECT_FALSE(x2->watchAd->interactable);  // nothing on the panel to double
  rm->GiveReward(0, Morvik::RewardType::MessageItem);
  // The reward is credited with a delay, not by GiveReward at once, so the test waits before it
  // looks at the cash.
  Wait(1.1f);
  EXPECT_EQ(Cash(), 1000 + 250);
  // Gives the offer a frame to notice that there is now something to double.
  Frames(1);
  ASSERT_TRUE(x2->watchAd->interactable);
  ASSERT_TRUE(x2->watchAd->Click());
  Wait(host.ads->show_seconds + 0.1f);
  // The plain 250 were credited before the advert, so watching it adds another 250 and the cash
  // goes from 1250 to 1500.
  EXPECT_EQ(Cash(), 1000 + 2 * 250);
  EXPECT_FALSE(rm->RewardPanelMain->blocksRaycasts);
  EXPECT_TRUE(host.log.contains("DOUBLE COLLECT", engine::LogLevel::Info));
}

TEST_F(DoubleValueTest, WatchingTheLevelOfferAdvertGivesItsTokensReward) {
  // Unlike the double-value offer, this one needs no open reward panel; a loaded advert is enough.
  ASSERT_TRUE(level->watchAd->interactable);
  level->UserChoseToWatchAd();
  Wait(host.ads->show_seconds + 0.1f);
  // The advert's end opens the reward panel first; the 4 tokens of the custom item are there only
  // after the next wait.
  EXPECT_TRUE(rm->RewardPanelMain->blocksRaycasts);
  Wait(1.1f);
  EXPECT_EQ(Tokens(), 4);
}

}  // namespace
