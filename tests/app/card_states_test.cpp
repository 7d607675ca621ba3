// The shipped zoo's cards as a new player first sees them, before and after the first purchase:
// every button says what it does, and none that does nothing is offered.
#include <gtest/gtest.h>

#include <sstream>

#include "app/lib/scenario.h"
#include "app/lib/session.h"

namespace {

// Plays short scripts against a new session on the project's data and compares the printed text,
// whole, with what the cards should show. play() starts a session of its own, runs the script in
// it and returns the output. kCard holds the print commands and Card() builds the answer to them,
// line for line in the same order, so the two must change together. The tests differ in what they
// do first: add money, put values in the store, or buy a business.
std::string play(const std::string& script, int* status = nullptr) {
  app::SessionOptions opts;
  opts.data_dir = std::string(MENAGERIE_SOURCE_DIR) + "/data";
  opts.echo_log = false;
  opts.clock = "2026-03-01T09:30:00";
  app::Session session(opts);
  // A failed start is recorded with its error but the function goes on, because ASSERT cannot be
  // used where a value is returned.
  EXPECT_EQ(session.start(), 0) << session.error();
  std::ostringstream out;
  app::Scenario sc(session, out);
  std::istringstream in(script);
  const int rc = sc.run(in);
  // Tests that pass no status rely on the compared text alone to show a command that failed.
  if (status) *status = rc;
  return out.str();
}

const char* kCard =
    "print Zoo Map:UpgradeModule.UpgradeNameText.text\n"
    "print Zoo Map:UpgradeModule.UpgradeCostText.text\n"
    "print Zoo Map:UpgradeModule.UpgradeMultiText.text\n"
    "print Zoo Map:UpgradeModule.UpgradePurchaseButtonText.text\n"
    "print Zoo Map:UpgradeModule.UpgradePurchaseButton.interactable\n"
    "print Zoo Map:UpgradeModule.UpgradeLevelText.text\n"
    "print Zoo Map:UpgradeModule.UpgradeUpgradeButtonText.text\n"
    "print Zoo Map:UpgradeModule.UpgradeUpgradeButton.interactable\n"
    "print TIGER:BusinessModule.TotalBusinessOwnedText.text\n"
    "print TIGER:BusinessModule.CollectText.text\n"
    "print TIGER:BusinessModule.CollectButton.interactable\n";

// The arguments go in as they stand: a text brings its own quotes and shows a line break as a
// backslash and an n, the way the scenario prints it, while true and false come bare. The level
// "1", the training price and the closed collect button are the same in each use.
std::string Card(const char* buy, const char* buyOn, const char* trainOn, const char* level,
                 const char* payout) {
  // The first piece is made a std::string because + cannot join two plain literals.
  return std::string(
             "Zoo Map:UpgradeModule.UpgradeNameText.text = \"NAME: ZOO MAP\"\n"
             "Zoo Map:UpgradeModule.UpgradeCostText.text = \"COST $5,000\"\n"
             "Zoo Map:UpgradeModule.UpgradeMultiText.text = \"ALL SPEED +0.25\"\n"
             "Zoo Map:UpgradeModule.UpgradePurchaseButtonText.text = ") +
         buy + "\nZoo Map:UpgradeModule.UpgradePurchaseButton.interactable = " + buyOn +
         "\nZoo Map:UpgradeModule.UpgradeLevelText.text = \"1\"\n"
         "Zoo Map:UpgradeModule.UpgradeUpgradeButtonText.text = \"TRAIN $2500\"\n"
         "Zoo Map:UpgradeModule.UpgradeUpgradeButton.interactable = " +
         trainOn + "\nTIGER:BusinessModule.TotalBusinessOwnedText.text = " + level +
         "\nTIGER:BusinessModule.CollectText.text = " + payout +
         "\nTIGER:BusinessModule.CollectButton.interactable = false\n";
}

// Money is not what holds the upgrade back: with 1,000,000 against a cost of 5,000 its button
// stays closed while no business is owned. The click then gives a note instead of a purchase, and
// the script still ends with status 0.
TEST(CardStates, BeforeTheFirstPurchaseTheCardsSayWhatTheyAreAndWhyTheyWait) {
  // Rich enough for anything: still nothing but the businesses can be bought.
  int status = 0;
  const std::string out =
      play(std::string("set GameManager.Currency[0].Amount = 1000000\nframes 1\n") + kCard +
               "click Zoo Map:UpgradeModule.UpgradePurchaseButton\n"
               "print Zoo Map:UpgradeModule.IsOwned\n",
           &status);
  EXPECT_EQ(status, 0) << out;
  EXPECT_EQ(
      out, Card("\"NEEDS A\\nBUSINESS\"", "false", "false", "\"FOR SALE\"", "\"EARNS \\n5 / 3s\"") +
               "note: not clickable: Zoo Map:UpgradeModule.UpgradePurchaseButton\n"
               "Zoo Map:UpgradeModule.IsOwned = false\n");
}

// An upgrade kept through a level-up, at the level it reached, waits for the new level's first
// business as owned.
TEST(CardStates, AnUpgradeKeptThroughALevelUpWaitsAsOwned) {
  // The restart has to follow the store commands, since it is the start that reads them: the flag
  // 1 gives "OWNED" and the level 3 gives "3".
  const std::string out = play(
      "store set Upgrade_IsOwned_Zoo_Map int 1\nstore set Upgrade_Level_Zoo_Map int 3\n"
      "restart killed\n"
      "print Zoo Map:UpgradeModule.UpgradePurchaseButtonText.text\n"
      "print Zoo Map:UpgradeModule.UpgradePurchaseButton.interactable\n"
      "print Zoo Map:UpgradeModule.UpgradeLevelText.text\n");
  EXPECT_EQ(out,
            "Zoo Map:UpgradeModule.UpgradePurchaseButtonText.text = \"OWNED\"\n"
            "Zoo Map:UpgradeModule.UpgradePurchaseButton.interactable = false\n"
            "Zoo Map:UpgradeModule.UpgradeLevelText.text = \"3\"\n");
}

TEST(CardStates, TheFirstPurchaseBringsWhatItsCardPromisedAndOpensTheUpgrades) {
  // The TIGER card goes from "EARNS 5 / 3s" to "WORKING... 5", the same 5 it promised. The
  // purchase opens the buy button of the Zoo Map but not its training button, which needs the
  // upgrade itself; the last click and frame show that one opening too.
  const std::string out =
      play(std::string("set GameManager.Currency[0].Amount = 1000000\n"
                       "click TIGER:BusinessModule.PurchaseButton\nframes 3\n") +
           kCard +
           "click Zoo Map:UpgradeModule.UpgradePurchaseButton\nframes 1\n"
           "print Zoo Map:UpgradeModule.UpgradeUpgradeButton.interactable\n");
  EXPECT_EQ(out, Card("\"BUY!\"", "true", "false", "\"LEVEL 1\"", "\"WORKING... \\n5\"") +
                     "Zoo Map:UpgradeModule.UpgradeUpgradeButton.interactable = true\n");
}

}  // namespace
