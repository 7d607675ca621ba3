// The shipped zoo's shop, boost and offers, played through the scenario runner, with the advert
// service set from the options and from the script.
#include <gtest/gtest.h>

#include <sstream>

#include "app/lib/scenario.h"
#include "app/lib/session.h"

namespace {

// Result of one scripted session. status comes from the start if that fails and from the script
// otherwise; out holds what the script printed.
struct Played {
  std::string out;
  int status = 0;
  std::string error;
};

// Starts a session of the shipped data with the given advert settings and runs the script in it. A
// failed start returns early with the session's error and an empty out, so the script does not
// run.
Played play(const std::string& script, const std::string& ads = {}) {
  app::SessionOptions opts;
  opts.data_dir = std::string(MENAGERIE_SOURCE_DIR) + "/data";
  opts.echo_log = false;
  // A fixed start time keeps the clock the same from run to run.
  opts.clock = "2026-01-01T12:00:00";
  opts.ads = ads;
  app::Session session(opts);
  Played r;
  r.status = session.start();
  r.error = session.error();
  if (r.status != 0) return r;
  std::ostringstream out;
  app::Scenario sc(session, out);
  std::istringstream in(script);
  r.status = sc.run(in);
  r.out = out.str();
  return r;
}

TEST(ZooOffersTest, ThePlusOfEitherCurrencyOpensTheMenuAtTheShopWithItsCrates) {
  // The balance is set to 10 so that the crate's 8 Tokens can be paid. It is printed right after
  // the click and the prize after the spin, which lets the test show that the prize was already in
  // the balance.
  Played r = play(
      "frames 5\n"
      "print MenuCanvas/Window/Panels/Shop:PanelGroup.alpha\n"
      "click HUD/Tokens Panel/Add:Button\n"
      "print MenuCanvas:PanelGroup.alpha\n"
      "print MenuCanvas/Window/Panels/Shop:PanelGroup.alpha\n"
      "print Shop.Gold_ButtonText.text\n"
      "print Shop.Bronze_Button.interactable\n"
      "set GameManager.Currency[1].Amount = 10\n"
      "click Shop.Bronze_Button\n"
      "print RewardManager.RewardPanelMain.alpha\n"
      "print GameManager.Currency[1].Amount\n"
      "wait 4\n"
      "print RewardManager.RewardChosen.RewardValue\n");
  EXPECT_EQ(r.status, 0) << r.out;
  const std::string shown =
      "MenuCanvas/Window/Panels/Shop:PanelGroup.alpha = 0\n"
      "MenuCanvas:PanelGroup.alpha = 1\n"
      "MenuCanvas/Window/Panels/Shop:PanelGroup.alpha = 1\n"
      "Shop.Gold_ButtonText.text = \"BUY! \u260580.00!\"\n"
      "Shop.Bronze_Button.interactable = true\n"
      "RewardManager.RewardPanelMain.alpha = 1\n";
  // The fixed part of the output is compared as a prefix, because the two lines after it depend on
  // which prize was drawn.
  ASSERT_EQ(r.out.substr(0, shown.size()), shown) << r.out;
  // The 8 Tokens paid, and with them at once the prize that the spin reveals.
  std::istringstream rest(r.out.substr(shown.size()));
  // Each remaining line reads as a name, an equals sign and a number. If the prize is not a number
  // it stays 0 and fails the check for at least 1.
  std::string name, eq;
  double tokens = 0, prize = 0;
  rest >> name >> eq >> tokens >> name >> eq >> prize;
  EXPECT_GE(prize, 1) << r.out;
  EXPECT_EQ(tokens, 10 - 8 + prize) << r.out;
}

TEST(ZooOffersTest, AWatchedAdvertDoublesTheZoosSpeedWithACountdown) {
  // The first wait gives the advert time to load and the second lets it play to its end, which is
  // when the speed doubles. 04:59 left after a little over 60 seconds puts the whole boost at
  // about six minutes.
  Played r = play(
      "wait 2.5\n"
      "click BonusBoost.watchAd\n"
      "call AdService.showing\n"
      "wait 5.1\n"
      "print GameManager.GlobalSpeedM\n"
      "print X2CollectImg:Image.active\n"
      "wait 60\n"
      "print BonusBoost.ValueText.text\n"
      "print BonusBoost.watchAd.interactable\n");
  EXPECT_EQ(r.status, 0) << r.out;
  EXPECT_EQ(r.out,
            "AdService.showing = true\n"
            "GameManager.GlobalSpeedM = 2\n"
            "X2CollectImg:Image.active = true\n"
            "BonusBoost.ValueText.text = \"04:59\"\n"
            "BonusBoost.watchAd.interactable = false\n");
}

// With fill=0 the first loads fail; the script then raises fill_rate and waits for the retry. The
// advert is closed one second into its five, and the 6 second wait runs past its normal end, so a
// boost granted late by the advert's timer would show as a speed of 2.
TEST(ZooOffersTest, AdvertSettingsFromTheOptionsAndTheScriptReachEveryEventPath) {
  // No fill: the offer stays unavailable until the retry finds an advert.
  Played r = play(
      "wait 3\n"
      "print BonusBoost.watchAd.interactable\n"
      "call AdService.failed_load_count\n"
      "set AdService.fill_rate = 1\n"
      "wait 20\n"
      "print BonusBoost.watchAd.interactable\n"
      "click BonusBoost.watchAd\n"
      "wait 1\n"
      "call AdService.Close\n"
      "wait 6\n"
      "print GameManager.GlobalSpeedM\n"
      "call AdService.closed_early_count\n",
      "fill=0,load=1,show=5");
  EXPECT_EQ(r.status, 0) << r.out;
  // The match stops before the number of failed loads, which depends on how many retries fit into
  // the wait.
  EXPECT_NE(r.out.find("BonusBoost.watchAd.interactable = false\nAdService.failed_load_count = "),
            std::string::npos)
      << r.out;
  EXPECT_NE(r.out.find("BonusBoost.watchAd.interactable = true\n"), std::string::npos) << r.out;
  EXPECT_NE(r.out.find("GameManager.GlobalSpeedM = 1\nAdService.closed_early_count = 1\n"),
            std::string::npos)
      << r.out;
}

TEST(ZooOffersTest, UnreadableAdvertSettingsEndTheStartWithStatusTwo) {
  // "lots" is not a number. The start fails before the script is run, and the error quotes the
  // whole setting so the user can find it.
  Played r = play("frames 1\n", "fill=lots");
  EXPECT_EQ(r.status, 2);
  EXPECT_NE(r.error.find("--ads 'fill=lots'"), std::string::npos) << r.error;
}

}  // namespace
