// The loot-crate shop: captions, purchases handed to the reward manager, and crates that lack
// their currency or rewards.
#include <gtest/gtest.h>

#include "rewards/Shop.h"
#include "tests/rewards/rewards_fixture.h"

namespace {

using Morvik::Shop;

// Gives each test a Shop whose three crates are priced in Tokens and whose captions, buttons and
// panel are real components. Tests set Tokens(), call a purchase or click a button, then read back
// the balance, the log and the widgets. shop is null until BuildShop has run.
class ShopTest : public ::testing::Test, public rewards_test::RewardsFixture {
 protected:
  // extra runs last in the same Build callback, so it can overwrite the defaults or add a reward
  // manager before the frame that is run here.
  void BuildShop(const std::function<void()>& extra = {}) {
    Build([this, extra] {
      shop = Add<Shop>("Shop");
      shop->BronzeLootCratePurchaseCurrency = tokens.get();
      shop->SilverLootCratePurchaseCurrency = tokens.get();
      shop->GoldLootCratePurchaseCurrency = tokens.get();
      shop->BronzeLootCost = 5;
      shop->SilverLootCost = 10;
      // Above a thousand, so the caption has to show its separator, and exact in float, so the
      // balances below can be compared with EXPECT_EQ.
      shop->GoldLootCost = 1234.5f;
      shop->Bronze_Button.reset(AddButton("Bronze"));
      shop->Bronze_ButtonText.reset(Add<engine::Text>("Bronze Caption"));
      shop->Bronze_TitleText.reset(Add<engine::Text>("Bronze Title"));
      shop->Silver_Button.reset(AddButton("Silver"));
      shop->Silver_ButtonText.reset(Add<engine::Text>("Silver Caption"));
      shop->Gold_Button.reset(AddButton("Gold"));
      shop->Gold_ButtonText.reset(Add<engine::Text>("Gold Caption"));
      shop->ShopPanel.reset(Add<engine::PanelGroup>("Shop Panel"));
      shop->CloseButton.reset(AddButton("Shop Close"));
      if (extra) extra();
    });
    Frames(1);
  }
  Shop* shop = nullptr;
  // Owns the currency that the Gold crate refers to by plain pointer; a local of the build
  // callback would be gone before the purchases.
  std::unique_ptr<Morvik::Profile::Currencys> gemsProfile;
};

TEST_F(ShopTest, CaptionsShowTheSymbolAndPriceOfEachCrate) {
  BuildShop();
  EXPECT_EQ(shop->Bronze_ButtonText->text, "BUY! ★5.00!");
  EXPECT_EQ(shop->Silver_ButtonText->text, "BUY! ★10.00!");
  EXPECT_EQ(shop->Gold_ButtonText->text, "BUY! ★1,234.50!");
  EXPECT_EQ(shop->Bronze_TitleText->text, "BRONZE LOOT CRATE!");
}

TEST_F(ShopTest, ThePanelOpensAndClosesWithItsButton) {
  BuildShop();
  EXPECT_FALSE(shop->ShopPanelOpen());
  shop->OpenShopPanel();
  EXPECT_TRUE(shop->ShopPanelOpen());
  EXPECT_TRUE(shop->ShopPanel->blocksRaycasts);
  ASSERT_TRUE(shop->CloseButton->Click());
  EXPECT_FALSE(shop->ShopPanelOpen());
}

TEST_F(ShopTest, ACrateWithoutItsCurrencyOrRewardsChargesNothingAndSaysSoOnce) {
  // Each crate fails for its own reason: Silver has no currency, Gold has one that the game keeps
  // no record of, and Bronze can be paid for but this test adds no reward manager.
  BuildShop([this] {
    shop->SilverLootCratePurchaseCurrency = nullptr;
    auto gems = std::make_unique<Morvik::Profile::Currencys>();
    gems->Name = "Gems";
    gemsProfile = std::move(gems);
    shop->GoldLootCratePurchaseCurrency = gemsProfile.get();
  });
  // Enough for the Bronze price of 5, so an unchanged balance is not due to lack of money.
  Tokens() = 100;
  // Three rounds, with the panel reopened in each, would raise the error counts below to 3 if each
  // attempt logged.
  for (int i = 0; i < 3; ++i) {
    shop->Shop_Purchase_BronzeLoot();
    shop->Shop_Purchase_SilverLoot();
    shop->Shop_Purchase_GoldLoot();
    shop->OpenShopPanel();
  }
  EXPECT_EQ(Tokens(), 100);
  EXPECT_FALSE(shop->Bronze_Button->interactable);
  EXPECT_FALSE(shop->Silver_Button->interactable);
  EXPECT_FALSE(shop->Gold_Button->interactable);
  EXPECT_EQ(Errors("Shop:  -The Silver crate has no purchase currency!"), 1u);
  EXPECT_EQ(Errors("Shop:  -The Gold crate's currency 'Gems' has no record"), 1u);
  EXPECT_EQ(Errors("Shop:  -The Bronze crate has no rewards to give"), 1u);
}

class ShopWithRewardsTest : public ShopTest {
 protected:
  void SetUp() override {
    BuildShop([this] {
      rm = AddRewardManager();
      // The prize of 7 differs from the price of 5, so 5 - 5 + 7 = 7 cannot be mistaken for a
      // purchase that changed nothing.
      rm->BronzeLootRewardItems = {MakeReward("Bronze Seven", 7, tokens.get())};
      rm->SilverLootRewardItems = {MakeReward("Silver Cash", 500, cash.get())};
      rm->GoldLootRewardItems = {MakeReward("Gold First", 100, tokens.get()),
                                 MakeReward("Gold Second", 200, tokens.get())};
      shop->GoldRewardID = 0;
      shop->OnPurchase_BronzeLoot.add([this] { ++bronzeBought; });
    });
  }
  Morvik::RewardManager* rm = nullptr;
  int bronzeBought = 0;
};

TEST_F(ShopWithRewardsTest, ExactlyThePriceBuysTheCrateWhosePrizeComesWithTheChargeAndSpinsAfter) {
  // Exactly the price: the check for enough money has to accept equality.
  Tokens() = 5;
  ASSERT_TRUE(shop->Bronze_Button->Click());
  // The prize is the player's with the charge (both are saved together); the spin only shows it.
  EXPECT_EQ(Tokens(), 7);
  EXPECT_EQ(bronzeBought, 1);
  EXPECT_EQ(tokensLabel->text, "7");
  EXPECT_TRUE(rm->RewardPanelMain->blocksRaycasts);  // spinning
  EXPECT_EQ(rm->RewardChosen, nullptr) << "not shown before the spin ends";
  Wait(1.1f);
  EXPECT_EQ(rm->RewardChosen, rm->BronzeLootRewardItems[0]);
  EXPECT_EQ(Tokens(), 7) << "credited once";
  ASSERT_TRUE(rm->CollectButton->Click());
  EXPECT_EQ(Tokens(), 7);
  EXPECT_FALSE(rm->RewardPanelMain->blocksRaycasts);
}

TEST_F(ShopWithRewardsTest, TooFewTokensChangeNothingAndTheButtonStaysUsable) {
  // Half a Token short of 10. This refusal is logged as Info and leaves the button usable, unlike
  // the badly set up crates above.
  Tokens() = 9.5;
  shop->Shop_Purchase_SilverLoot();
  EXPECT_EQ(Tokens(), 9.5);
  EXPECT_FALSE(rm->RewardPanelMain->blocksRaycasts);
  EXPECT_TRUE(host.log.contains("Shop  -:Tried to Purchase Silver Loot!", engine::LogLevel::Info));
  EXPECT_TRUE(shop->Silver_Button->interactable);
  EXPECT_EQ(host.log.count(engine::LogLevel::Error), 0u);
}

TEST_F(ShopWithRewardsTest, ACrateWithRewardIdZeroAlwaysGivesTheFirstOfItsList) {
  // With 100 won back each time the balance goes 3703.5, 2569, 1434.5, 300, so all three purchases
  // can be paid.
  Tokens() = 3 * 1234.5;
  for (int i = 0; i < 3; ++i) {
    shop->Shop_Purchase_GoldLoot();
    Wait(1.1f);
    EXPECT_EQ(rm->RewardChosen, rm->GoldLootRewardItems[0]);
    rm->CollectButton->Click();
  }
  EXPECT_EQ(Tokens(), 3 * 100);
}

TEST_F(ShopWithRewardsTest, TwoRecordsOfTheCurrencyAreChargedInTurnUntilOneCannotPay) {
  // Shares the name Tokens with the fixture's record, so both are candidates for the charge. The
  // first ends at 1300 - 1234.5 + 100 = 165.5; this one cannot pay, keeps its 3 and still receives
  // the prize.
  gm->Currency.push_back(std::make_shared<Morvik::GameCurrency>(
      "Tokens", 3, "★", "token", engine::Color{}, nullptr, "Currency_Tokens2", false, false));
  // The gold crate costs 1234.5 and its first prize of 100 Tokens goes to every Tokens record.
  Tokens() = 1300;
  shop->Shop_Purchase_GoldLoot();
  EXPECT_EQ(Tokens(), 1300 - 1234.5 + 100);
  EXPECT_EQ(gm->Currency[2]->Amount, 3 + 100) << "too little for a second crate";
}

}  // namespace
