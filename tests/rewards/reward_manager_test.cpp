// The reward panel of the shipped zoo: spin, choice, value, crediting, collecting.
#include <gtest/gtest.h>

#include <memory>
#include <set>
#include <tuple>
#include <string>
#include <vector>

#include "camera/CameraController.h"
#include "progress/AchievementManager.h"
#include "rewards/Reward.h"
#include "rewards/RewardManager.h"
#include "rewards/Shop.h"
#include "tests/rewards/reward_game.h"

namespace {

using Morvik::RewardType;
using Morvik::Profile::Reward;
using rewards_test::RewardGame;

// A game whose reward lists hold profiles made here.
class RewardPanel : public ::testing::Test {
 protected:
  // A few frames run before a test replaces lists or fields.
  RewardPanel() { g.run("frames 10\n"); }
  // A profile worth exactly `value` of cash (no draw, no level), named `name`.
  Reward* Make(const std::string& name, double value, bool message = false) {
    // The reward lists take plain pointers, so `made` keeps the profiles alive for the whole test.
    // Growing the vector moves only the owning pointers, and addresses already handed out stay
    // valid.
    auto r = std::make_unique<Reward>();
    r->asset_name = name;
    r->Reward_Currency = g.gm().currencysToUse[0];
    // With the random draw off, RewardMaxValue is the amount paid. The level multiplier is off
    // too, so a test can compare against the exact value.
    r->UseRandomRewardValue = false;
    r->UseLevelMulti = false;
    r->RewardMaxValue = value;
    r->IsMessageItem = message;
    made.push_back(std::move(r));
    return made.back().get();
  }
  // Slightly longer than the shipped spin: the first test below still finds no prize after 1 s and
  // finds it after 3 s.
  void Spin() { g.run("wait 3.1\n"); }
  RewardGame g;
  std::vector<std::unique_ptr<Reward>> made;
};

// Follows one 40 Cash prize through its whole life. The balance is checked after giving, after the
// reveal and after collecting, because only the first of these may change it.
TEST_F(RewardPanel, SpinsThenRevealsCreditsAtOnceAndClosesOnCollect) {
  auto& rm = g.rm();
  rm.HourlyRewardItems = {Make("A", 40)};
  // These two keys are planted so that their removal by collecting can be seen at the end.
  g.store().set_int("LastOpened_Year", 2026);
  g.store().set_int("LastOpened_Day", 2);
  const double before = g.cash();
  rm.GiveReward(0, RewardType::Hourly);
  EXPECT_TRUE(g.panel_open());
  EXPECT_EQ(rm.RewardPanelMain->alpha, 1);
  EXPECT_FALSE(g.collect()) << "the collect button is off while the panel spins";
  // Random digits every RandomiserSpeed seconds.
  const std::string first = rm.RewardValueText->text;
  // The spin already shows a text of five characters before a frame has run.
  EXPECT_EQ(first.size(), 5u);
  std::vector<std::string> seen{first};
  // Eight steps of 0.125 s cover the first second of the spin. Together with the first text that
  // makes nine samples, of which at least five must differ, so a few repeated draws do no harm.
  for (int i = 0; i < 8; ++i) {
    g.run("wait 0.125\n");
    seen.push_back(rm.RewardValueText->text);
  }
  EXPECT_GT(std::set<std::string>(seen.begin(), seen.end()).size(), 4u);
  EXPECT_EQ(g.cash(), before + 40) << "credited when given, before the reveal";
  // The balance is stored as text. The cast drops any fraction, so the comparison relies on the
  // cash being a whole number here.
  EXPECT_EQ(g.store().get_text("Currency_Cash"), std::to_string(static_cast<int>(before + 40)))
      << "and stored at once";
  // RewardChosen stays null until the reveal, although the prize has already been credited. Code
  // that needs the chosen profile has to wait for the spin.
  EXPECT_EQ(rm.RewardChosen, nullptr);
  // 1 s has passed in the loop, so this brings the total to 3 s and the spin to its end.
  g.run("wait 2\n");
  ASSERT_NE(rm.RewardChosen, nullptr);
  EXPECT_EQ(rm.RewardValueText->text, "Claim 40 Cash");
  EXPECT_EQ(rm.RewardMessageText->text, "YOU WON! \n +40");
  EXPECT_EQ(g.cash(), before + 40) << "the reveal credits nothing more";
  // The digits stop once the prize is shown.
  g.run("wait 0.5\n");
  EXPECT_EQ(rm.RewardValueText->text, "Claim 40 Cash");
  // A scene may stop the camera while the panel is open; collecting lets it move again.
  Morvik::CameraController* camera = Morvik::CameraController::Instance.get();
  ASSERT_NE(camera, nullptr);
  // Switched off by hand, so that the check after collecting proves the panel turned it on again.
  camera->set_enabled(false);
  ASSERT_TRUE(g.collect());
  EXPECT_TRUE(camera->enabled());
  EXPECT_FALSE(g.panel_open());
  EXPECT_EQ(rm.RewardPanelMain->alpha, 0);
  EXPECT_EQ(g.cash(), before + 40) << "collecting credits nothing more";
  EXPECT_FALSE(g.store().has("LastOpened_Year"));
  EXPECT_FALSE(g.store().has("LastOpened_Day"));
  EXPECT_TRUE(g.store().has("LastPlayed_Seconds")) << "collecting saves";
  // No listener added from code may stay on the button once the panel has closed, or it would
  // still be there when the next reward opens.
  EXPECT_EQ(rm.CollectButton->onClick.code_listener_count(), 0u);
}

// Which profile of the list is shown, by id, type and randomness.
TEST_F(RewardPanel, ReducedMotionShowsThePrizeWithoutTheSpin) {
  auto& rm = g.rm();
  rm.HourlyRewardItems = {Make("A", 40)};
  // Set before GiveReward, so the panel sees it from the start of this prize.
  rm.host().display.reducedMotion = true;
  const double before = g.cash();
  rm.GiveReward(0, RewardType::Hourly);
  // A single frame replaces the wait of about 3 s that the other tests need.
  g.run("frames 1\n");
  ASSERT_NE(rm.RewardChosen, nullptr);
  EXPECT_EQ(rm.RewardValueText->text, "Claim 40 Cash");
  EXPECT_EQ(g.cash(), before + 40);
  EXPECT_TRUE(g.collect());
}

// Gives each case twelve times and gathers the distinct profiles shown. A fixed id must yield the
// same profile every time, while a random case must yield at least two. If the three were drawn
// evenly, twelve equal draws would come up once in 3^11 = 177147 tries, and the fixed seed makes
// the outcome repeatable.
TEST_F(RewardPanel, ChoosesByIdUnlessRandomOrALevelUp) {
  auto& rm = g.rm();
  // Both lists share the same three profiles, so the hourly and level-up cases can be compared
  // against one list.
  std::vector<Reward*> list = {Make("P0", 1), Make("P1", 2), Make("P2", 3)};
  rm.HourlyRewardItems = list;
  rm.LevelUpRewardItems = list;
  struct Case {
    int id;
    RewardType type;
    int expected;  // -1: any, and over the runs more than one
  } cases[] = {{2, RewardType::Hourly, 2},
               {0, RewardType::Hourly, 0},
               {-1, RewardType::Hourly, -1},
               {0, RewardType::LevelUp, -1},
               {7, RewardType::Hourly, -1}};  // outside the list: logged, a random one
  for (const Case& c : cases) {
    std::set<const Reward*> chosen;
    for (int run = 0; run < 12; ++run) {
      rm.GiveReward(c.id, c.type);
      Spin();
      ASSERT_NE(rm.RewardChosen, nullptr);
      chosen.insert(rm.RewardChosen);
      // Closes the panel directly, without the button, so that the next run starts from a closed
      // one.
      rm.CollectReward(false, false);
    }
    // An expected index of 0 or more demands a set of exactly that one profile, so a single stray
    // draw among the twelve fails the case.
    if (c.expected >= 0)
      EXPECT_EQ(chosen, std::set<const Reward*>{list[static_cast<size_t>(c.expected)]}) << c.id;
    else
      EXPECT_GT(chosen.size(), 1u) << c.id;
  }
  EXPECT_TRUE(g.log().contains("Reward 7 is not in the list of Hourly rewards"));
}

// Shows that some profiles ignore their RewardMaxValue. All three are made with 999, a number that
// must turn up in no credit or text: the welcome-back pays RewardValueSum, the level-up profile
// pays 1 and the message item pays nothing.
TEST_F(RewardPanel, NamedProfilesAndMessageItemsTakeTheirOwnValues) {
  auto& rm = g.rm();
  Reward* welcome = Make("DEMO_Message_WelcomeBack", 999);
  Reward* levelUp = Make("DEMO_Reward_LevelUp", 999);
  Reward* note = Make("Note", 999, true);
  note->RewardMessage = "HELLO";
  note->RewardText = "JUST SAYING";
  g.gm().RewardValueSum = 1234;
  const struct {
    Reward* profile;
    double credited;
    bool x2;
    std::string message, value;
  } cases[] = {
      {welcome, 1234, true, "\n +1234", "Claim 1234 Cash"},
      {levelUp, 1, false, "\n +1", "Claim 1 Cash"},
      {note, 0, false, "HELLO", "JUST SAYING"},
  };
  for (const auto& c : cases) {
    // GiveReward without a type takes its profile from CustomRewardItems, so each case puts a list
    // of one there.
    rm.CustomRewardItems = {c.profile};
    const double before = g.cash();
    rm.GiveReward(0);
    Spin();
    EXPECT_EQ(g.cash() - before, c.credited) << c.profile->asset_name;
    EXPECT_EQ(rm.RewardMessageText->text, c.message) << c.profile->asset_name;
    EXPECT_EQ(rm.RewardValueText->text, c.value) << c.profile->asset_name;
    // The x2 button must be both clickable and visible for the welcome-back, and neither for the
    // other two. It is checked on every pass because the panel is reused and must not keep the
    // state of the previous prize.
    EXPECT_EQ(rm.CollectX2->interactable, c.x2) << c.profile->asset_name;
    EXPECT_EQ(rm.CollectX2->object().activeSelf(), c.x2) << c.profile->asset_name;
    ASSERT_TRUE(g.collect());
  }
}

TEST_F(RewardPanel, TheDoubleCollectCreditsTheWelcomeBackASecondTime) {
  auto& rm = g.rm();
  // Made with a value of 0, so whatever is credited can only come from RewardValueSum.
  rm.MessageItems = {Make("DEMO_Message_WelcomeBack", 0)};
  g.gm().RewardValueSum = 500;
  const double before = g.cash();
  rm.GiveReward(0, RewardType::MessageItem);
  Spin();
  EXPECT_EQ(g.cash(), before + 500);
  // The first 500 came when the prize was given. This adds the same amount again, 1000 in total,
  // and also closes the panel, so no collect click follows.
  rm.DoubleCollect();
  EXPECT_EQ(g.cash(), before + 1000);
  EXPECT_FALSE(g.panel_open());
  EXPECT_TRUE(g.log().contains("DOUBLE COLLECT", engine::LogLevel::Info));
  // With nothing on the panel it credits nothing.
  rm.DoubleCollect();
  EXPECT_EQ(g.cash(), before + 1000);
}

// The base value of 50 is multiplied by one more than the stored streak: a stored 2 gives 50 * 3 =
// 150, and a missing key counts as the first day, 50 * 1 = 50.
TEST_F(RewardPanel, TheDailyBonusGrowsWithTheStoredStreak) {
  auto& rm = g.rm();
  g.run("wait 6\n");  // past the start's own daily check, which stores the streak
  Reward* daily = Make("Daily", 50);
  daily->RewardMessage = "STREAK!";
  rm.DailyRewardItems = {daily};
  for (const auto& [stored, shown, credited] : {std::tuple{-1, "Claim 50.00 Cash Bonus!", 50.0},
                                                std::tuple{2, "Claim 150.00 Cash Bonus!", 150.0}}) {
    // -1 stands for a key that is absent, which is a different case from a stored 0.
    if (stored < 0)
      g.store().delete_key("DaysPlayed");
    else
      g.store().set_int("DaysPlayed", stored);
    // Read again on each pass, so the bonus of the first case does not count in the second.
    const double before = g.cash();
    rm.GiveReward(0, RewardType::Daily);
    Spin();
    EXPECT_EQ(rm.RewardValueText->text, shown);
    // Adding 6 to the C string skips "Claim ", so the expected message is "STREAK! 50.00 Cash
    // Bonus!" in the first case.
    EXPECT_EQ(rm.RewardMessageText->text, std::string("STREAK! ") + (shown + 6));
    EXPECT_EQ(g.cash() - before, credited);
    ASSERT_TRUE(g.collect());
  }
}

// An empty list must not trap the player: the panel still opens and the collect button still
// closes it, but with no prize chosen nothing is credited, cleared or saved.
TEST_F(RewardPanel, AnEmptyListLogsAndTheCollectClosesWithoutTouchingTheStore) {
  auto& rm = g.rm();
  rm.GoldLootRewardItems.clear();
  // One key is planted and another removed, so the test can tell that collecting neither clears
  // LastOpened_Year nor writes LastPlayed_Seconds.
  g.store().set_int("LastOpened_Year", 2026);
  g.store().delete_key("LastPlayed_Seconds");
  const double before = g.tokens();
  rm.GiveReward(-1, RewardType::GoldLoot);
  Spin();
  EXPECT_TRUE(g.log().contains("RewardManager:  -There are NO Gold Rewards Set!"));
  EXPECT_EQ(rm.RewardChosen, nullptr);
  EXPECT_TRUE(g.panel_open());
  ASSERT_TRUE(g.collect());
  EXPECT_FALSE(g.panel_open());
  EXPECT_EQ(g.tokens(), before);
  EXPECT_TRUE(g.store().has("LastOpened_Year"));
  EXPECT_FALSE(g.store().has("LastPlayed_Seconds"));
}

// Breaks all the inputs of the spinning display at once. The spin then shows an empty text and the
// null icon, logs the causes, and still reveals the prize.
TEST_F(RewardPanel, AnEmptyRandomStringListOrAZeroSpeedSpinsWithoutDigits) {
  auto& rm = g.rm();
  rm.Random_Strings.clear();
  rm.Random_Icons.clear();
  rm.RandomiserSpeed = 0;
  rm.CustomRewardItems = {Make("A", 5)};
  rm.GiveReward(0);
  // Stops in the middle of the spin, while the digits would normally be changing.
  g.run("wait 1\n");
  EXPECT_EQ(rm.RewardValueText->text, "");
  EXPECT_EQ(rm.RewardIconHolder->sprite, rm.RewardIconNull);
  Spin();
  EXPECT_EQ(rm.RewardValueText->text, "Claim 5 Cash");
  EXPECT_TRUE(g.log().contains("'Random_Strings' is empty"));
  EXPECT_TRUE(g.log().contains("'RandomiserSpeed' must be a positive"));
}

// Collects an hourly prize first as a control, which leaves the level at 1. For the level-up prize
// the reveal alone changes nothing either, since the level rises only on collecting.
TEST_F(RewardPanel, OnlyALevelUpRewardRaisesTheLevelWhenCollected) {
  auto& rm = g.rm();
  rm.LevelUpRewardItems = {Make("L", 3)};
  rm.HourlyRewardItems = {Make("H", 3)};
  rm.GiveReward(0, RewardType::Hourly);
  Spin();
  ASSERT_TRUE(g.collect());
  EXPECT_EQ(g.gm().Level, 1);
  rm.GiveReward(0, RewardType::LevelUp);
  Spin();
  EXPECT_EQ(g.gm().Level, 1);
  ASSERT_TRUE(g.collect());
  EXPECT_EQ(g.gm().Level, 2);
  // The new level is in the store as soon as the prize is collected, with no separate save step.
  EXPECT_EQ(g.store().get_float("Level_UserLevel"), 2);
}

TEST_F(RewardPanel, DoublingALevelUpPrizeStillRaisesTheLevel) {
  auto& rm = g.rm();
  rm.LevelUpRewardItems = {Make("L", 3)};
  const double before = g.cash();
  rm.GiveReward(0, RewardType::LevelUp);
  Spin();
  rm.DoubleCollect();  // closes the panel in place of the collect button
  // 3 for the prize and 3 for its double. The level goes up by one only, not once for each
  // payment.
  EXPECT_EQ(g.cash(), before + 6);
  EXPECT_EQ(g.gm().Level, 2);
  EXPECT_FALSE(g.panel_open());
}

// The shipped lists: every type has rewards, each paying a positive amount of a currency.
TEST(ShippedRewards, EveryTypeHasRewardsWorthSomething) {
  RewardGame g;
  g.run("frames 10\n");
  auto& rm = g.rm();
  // The types are walked by number, so a type with a value above 8 is not covered until this bound
  // is raised.
  for (int t = 0; t <= 8; ++t) {
    const auto type = static_cast<RewardType>(t);
    const auto* items = rm.Items(type);
    ASSERT_NE(items, nullptr);
    ASSERT_FALSE(items->empty()) << t;
    for (const Reward* r : *items) {
      ASSERT_NE(r, nullptr) << t;
      ASSERT_NE(r->Reward_Currency, nullptr) << r->asset_name;
      // The welcome-back is exempt because its payout comes from RewardValueSum and not from its
      // own value fields.
      if (r->asset_name != "DEMO_Message_WelcomeBack") {
        // Tests the smallest possible payout: the lower bound of a random draw, or the fixed
        // value.
        EXPECT_GT(r->UseRandomRewardValue ? r->RewardMinValue : r->RewardMaxValue, 0)
            << r->asset_name;
      }
    }
  }
}

// Each shipped crate pays back its price on average, in the currency it is paid in, and no more:
// a crate worth more would let its currency be farmed without end.
TEST(ShippedRewards, EachCrateIsWorthItsPriceOnAverage) {
  RewardGame g;
  g.run("frames 10\n");
  const auto& shop = *Morvik::Shop::Instance;
  auto& rm = g.rm();
  struct Crate {
    const char* name;
    const Morvik::Profile::Currencys* currency;
    float cost;
    RewardType type;
  };
  // Price and currency are read from the shop itself, so changing a crate's price fails here until
  // its reward list is adjusted to match.
  for (const Crate& c : {Crate{"bronze", shop.BronzeLootCratePurchaseCurrency, shop.BronzeLootCost,
                               RewardType::BronzeLoot},
                         Crate{"silver", shop.SilverLootCratePurchaseCurrency, shop.SilverLootCost,
                               RewardType::SilverLoot},
                         Crate{"gold", shop.GoldLootCratePurchaseCurrency, shop.GoldLootCost,
                               RewardType::GoldLoot}}) {
    ASSERT_NE(c.currency, nullptr) << c.name;
    const auto& items = *rm.Items(c.type);
    // Each profile counts as equally likely. As an example, a crate with a random 4 to 8 and a
    // fixed 10, both with a multiplier of 1, is worth 6 / 2 + 10 / 2 = 8.
    double mean = 0;
    for (const Reward* r : items) {
      // A prize in another currency could not be compared with the price, so it ends the test
      // before it enters the mean.
      ASSERT_EQ(r->Reward_Currency->Name, c.currency->Name) << r->asset_name;
      // A multiplier that follows the level would make the crate's worth change during play, and
      // no fixed price could match it.
      ASSERT_FALSE(r->UseLevelMulti) << r->asset_name;
      // A draw rounded to the nearest whole number: on average halfway between the bounds.
      mean += (r->UseRandomRewardValue ? (r->RewardMinValue + r->RewardMaxValue) / 2
                                       : r->RewardMaxValue) *
              r->RewardValueMulti / static_cast<double>(items.size());
    }
    EXPECT_DOUBLE_EQ(mean, c.cost) << c.name;
  }
}

}  // namespace

// Claiming a reached achievement opens the panel on a random achievement reward, which pays.
TEST(AchievementClaim, PaysAnAchievementRewardThroughThePanel) {
  RewardGame g;
  // The longer wait gets past the daily check at the start, whose prize could otherwise open the
  // panel or change the Tokens measured below.
  g.run("frames 10\nwait 6\n");
  auto* manager = Morvik::AchievementManager::Instance.get();
  ASSERT_NE(manager, nullptr);
  ASSERT_FALSE(manager->Achievements.empty());
  // Marks the achievement as reached by hand, so it can be claimed without playing up to it.
  manager->Achievements[0]->HasTriggered = true;
  const double tokens = g.tokens();
  manager->CollectReward(0);
  EXPECT_TRUE(g.panel_open());
  g.run("wait 3.2\n");
  ASSERT_NE(g.rm().RewardChosen, nullptr);
  EXPECT_EQ(g.rm().RewardChosen, g.rm().AchievementsRewardItems[0]);
  EXPECT_GT(g.tokens(), tokens);
  ASSERT_TRUE(g.collect());
  EXPECT_FALSE(g.panel_open());
}
