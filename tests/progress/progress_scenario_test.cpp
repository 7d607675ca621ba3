// The statistics and achievements in the shipped game, played through the scenario runner.
#include <gtest/gtest.h>

#include <sstream>
#include <string>

#include "app/lib/scenario.h"
#include "app/lib/session.h"

namespace {

// Plays text scripts against a session over the shipped data and checks the lines they print.
// run_script starts a session of its own, feeds the script to a scenario and hands back the status
// with the whole output. Each test first asserts a status of 0, then looks for printed lines with
// Has, or cuts a number out of the output where its exact value is left open. The waits and frames
// in a script matter: they give the game time to react before the next click or print.
struct ScriptRun {
  std::string out;
  int status = 0;
};

ScriptRun run_script(const std::string& script) {
  app::SessionOptions opts;
  opts.data_dir = std::string(MENAGERIE_SOURCE_DIR) + "/data";
  opts.echo_log = false;
  // A fixed start time keeps anything that depends on the clock the same from run to run.
  opts.clock = "2026-01-01T12:00:00";
  app::Session session(opts);
  ScriptRun r;
  r.status = session.start();
  // When the session does not start, the script is not run and the output stays empty; the caller
  // sees only the status.
  if (r.status != 0) return r;
  std::ostringstream out;
  app::Scenario sc(session, out);
  std::istringstream in(script);
  r.status = sc.run(in);
  r.out = out.str();
  return r;
}

// The added line break makes the match run to the end of the line, so "= 1" is not found in "=
// 10". The start is not anchored: text before the match on the same line is allowed.
bool Has(const ScriptRun& r, const std::string& line) {
  return r.out.find(line + "\n") != std::string::npos;
}

// The first click on the purchase button buys the business for 10 and the second raises its level,
// so purchase and upgrade each count once. The large amount of currency set beforehand keeps
// prices from getting in the way.
TEST(ProgressScenario, EachKindOfPurchaseAndTheCollectionRaiseTheirOwnStatistics) {
  ScriptRun r = run_script(
      "wait 1\n"
      "set GameManager.Currency[0].Amount = 10000000\n"
      "click TIGER:BusinessModule.PurchaseButton\n"
      "click TIGER:BusinessModule.PurchaseButton\n"
      "wait 4\n"
      "click TIGER:BusinessModule.CollectButton\n"
      "print StatsManager.Business_Collected_Total\n"
      "print StatsManager.Currency_CollectedBusiness_Total\n"
      "print GameManager.TotalAmountCollected\n"
      "click UpgradesCanvas/ManagersPanel/List/UpgradeModule:UpgradeModule.UpgradePurchaseButton\n"
      "print StatsManager.Business_Purchased_Total\n"
      "print StatsManager.Currency_PurchasedBusiness_Total\n"
      "print StatsManager.Business_Upgraded_Total\n"
      "print StatsManager.Currency_UpgradedBusiness_Total\n"
      "print StatsManager.Upgrade_Purchased_Total\n"
      "print StatsManager.Upgrade_ManagerType_Total\n"
      "print StatsManager.Upgrade_BoostType_Total\n"
      "print StatsManager.Currency_PurchasedUpgrade_Total\n");
  ASSERT_EQ(r.status, 0) << r.out;
  EXPECT_TRUE(Has(r, "StatsManager.Business_Purchased_Total = 1")) << r.out;
  EXPECT_TRUE(Has(r, "StatsManager.Currency_PurchasedBusiness_Total = 10"));
  EXPECT_TRUE(Has(r, "StatsManager.Business_Upgraded_Total = 1"));
  // A level reports the price of the level after it: 10 x 1.3 x 1.3.
  EXPECT_NE(r.out.find("StatsManager.Currency_UpgradedBusiness_Total = 16.8999"),
            std::string::npos);
  EXPECT_TRUE(Has(r, "StatsManager.Business_Collected_Total = 1"));
  EXPECT_TRUE(Has(r, "StatsManager.Upgrade_Purchased_Total = 1"));
  // The one upgrade bought comes from the managers' list, so it counts as a manager and leaves the
  // boost count at 0.
  EXPECT_TRUE(Has(r, "StatsManager.Upgrade_ManagerType_Total = 1"));
  EXPECT_TRUE(Has(r, "StatsManager.Upgrade_BoostType_Total = 0"));
  EXPECT_TRUE(Has(r, "StatsManager.Currency_PurchasedUpgrade_Total = 1000"));
  const size_t at = r.out.find("Currency_CollectedBusiness_Total = ");
  const size_t total = r.out.find("TotalAmountCollected = ");
  ASSERT_NE(at, std::string::npos);
  ASSERT_NE(total, std::string::npos);
  // Compares the rest of both lines as text, since the amount collected is not fixed here. 35 and
  // 23 are the lengths of the two searched labels, " = " included, so each cut starts at the first
  // character of the number.
  EXPECT_EQ(r.out.substr(at + 35, r.out.find('\n', at) - at - 35),
            r.out.substr(total + 23, r.out.find('\n', total) - total - 23));
}

// Claims the first achievement twice: once with the list closed, where the click must do nothing,
// and once after opening the menu's achievements tab. The restart then shows that the claim was
// read back from the store, as the first row stays hidden while the second is shown.
TEST(ProgressScenario, TheFirstPurchaseIsAnAchievementWhoseClaimPaysARewardAndSurvivesARestart) {
  ScriptRun r = run_script(
      "wait 1\n"
      "click TIGER:BusinessModule.PurchaseButton\n"
      "print AchievementManager.Achievements[0].HasTriggered\n"
      "frames 1\n"
      "call ProgressCanvas/Popups:CardList.ShownCount\n"
      "click AchievementManager.Clones[0].Claim_UIButton\n"
      "click MenuButtonCanvas/MenuButton:Button\n"
      "click MenuCanvas/Window/Nav/AchievementsTab:Button\n"
      "click AchievementManager.Clones[0].Claim_UIButton\n"
      "store print AchievementHasCollected_GrandOpening\n"
      "print RewardManager.RewardPanelMain.alpha\n"
      "wait 5\n"
      "click RewardManager.CollectButton\n"
      "print GameManager.Currency[1].Amount\n"
      "restart\n"
      "wait 1\n"
      "print AchievementManager.Achievements[0].HasBeenCollected\n"
      "print AchievementManager.Clones[0].active\n"
      "print AchievementManager.Clones[1].active\n");
  ASSERT_EQ(r.status, 0) << r.out;
  EXPECT_TRUE(Has(r, "AchievementManager.Achievements[0].HasTriggered = true")) << r.out;
  EXPECT_TRUE(Has(r, "ProgressCanvas/Popups:CardList.ShownCount = 1"));
  // While the list is closed its buttons cannot be pressed.
  EXPECT_TRUE(Has(r, "note: not clickable: AchievementManager.Clones[0].Claim_UIButton"));
  EXPECT_TRUE(Has(r, "AchievementHasCollected_GrandOpening = int 1"));
  // The reward follows the recorded claim: the reward panel opens and pays the tokens.
  EXPECT_TRUE(Has(r, "RewardManager.RewardPanelMain.alpha = 1"));
  const size_t tokens = r.out.find("GameManager.Currency[1].Amount = ");
  ASSERT_NE(tokens, std::string::npos);
  // 33 is the length of the label, " = " included. std::stod stops at the line break, so the
  // output after it does no harm. The number of tokens is left open; it only has to be above 0.
  EXPECT_GT(std::stod(r.out.substr(tokens + 33)), 0);
  EXPECT_TRUE(Has(r, "AchievementManager.Achievements[0].HasBeenCollected = true"));
  EXPECT_TRUE(Has(r, "AchievementManager.Clones[0].active = false"));
  EXPECT_TRUE(Has(r, "AchievementManager.Clones[1].active = true"));
}

// The view is opened once before anything changes, so a view that kept its first texts would fail
// on the second opening. That opening needs no click on the tab, as the statistics panel is
// expected to be showing still.
TEST(ProgressScenario, TheStatisticsViewShowsWhatChangedWhileTheMenuWasClosed) {
  // A purchase reports its statistic; a designer's `set` writes one behind the events' back.
  ScriptRun r = run_script(
      "wait 1\n"
      "click MenuButtonCanvas/MenuButton:Button\n"
      "click MenuCanvas/Window/Nav/StatisticsTab:Button\n"
      "frames 1\n"
      "click MenuCanvas/Window/Close:Button\n"
      "click TIGER:BusinessModule.PurchaseButton\n"
      "set StatsManager.Business_Collected_Total = 42\n"
      "frames 3\n"
      "click MenuButtonCanvas/MenuButton:Button\n"
      "frames 1\n"
      "print MenuCanvas/Window/Panels/Statistics/StatisticsPanel/Stat 0/Value:Text.text\n"
      "print MenuCanvas/Window/Panels/Statistics/StatisticsPanel/Stat 2/Value:Text.text\n"
      "print MenuCanvas/Window/Panels/Statistics/StatisticsPanel/Stat "
      "Achievements/Value:Text.text\n");
  ASSERT_EQ(r.status, 0) << r.out;
  const std::string stat = "MenuCanvas/Window/Panels/Statistics/StatisticsPanel/Stat ";
  EXPECT_TRUE(Has(r, stat + "0/Value:Text.text = \"1\"")) << r.out;
  EXPECT_TRUE(Has(r, stat + "2/Value:Text.text = \"42\""));
  // The search ends after "1 / ", so the number of achievements in the data may change without
  // breaking the test.
  EXPECT_NE(r.out.find(stat + "Achievements/Value:Text.text = \"1 / "), std::string::npos);
}

}  // namespace
