// Rewards for time away in the shipped zoo: idle earnings, the welcome-back panel, the daily
// streak and the hourly bonus, across restarts and over bad stored moments and timers.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>

#include "business/BusinessModule.h"
#include "business/Calculator.h"
#include "core/NumberFormat.h"
#include "platform/clock.h"
#include "platform/object.h"
#include "platform/world.h"
#include "tests/rewards/reward_game.h"

namespace {

using rewards_test::RewardGame;

// Path prefix of the reward card; tests append a child and a component field, as in
// "Title:Text.text".
const char* kPanel = "RewardCanvas/RewardPanel/Card/";

// A zoo with the tiger and its keeper, saved, then left for `away` seconds and started again.
class TimeAway : public ::testing::Test {
 protected:
  // Leaves the new session only ten frames old, before the idle earnings are credited, so a test
  // can read the balance first and then wait 2.1 seconds for the payment. A negative away moves
  // the clock back.
  void PlayAndLeave(double away) {
    g.run(
        "frames 10\n"
        "set GameManager.Currency[0].Amount = 5000\n"
        "click TIGER:BusinessModule.PurchaseButton\n"
        "wait 1\n"
        "click UpgradeModule:UpgradeModule.UpgradePurchaseButton\n"
        "wait 6\n");
    // The start's own daily check has run and the panel it opened is closed.
    if (g.panel_open()) {
      // Lets the reveal finish before the reward is collected.
      g.run("wait 3.5\n");
      g.collect();
    }
    // The clock command takes a sign and a magnitude, so the sign is written by hand and fabs
    // keeps to_string from adding a second one. Focus is lost before the clock moves, so the
    // absence lies between the stored moment and the restart.
    g.run("focus lost\nclock " + std::string(away < 0 ? "-" : "+") +
          std::to_string(std::fabs(away)) + "\nrestart killed\nframes 10\n");
  }
  RewardGame g;
};

TEST_F(TimeAway, TheKeeperEarnsForTheHourAwayAndThePanelShowsItsLedger) {
  PlayAndLeave(3600);
  // Read before the wait below, while the earnings are still unpaid.
  const double before = g.cash();
  const auto& tiger =
      *g.session().world().find_object("TIGER")->get_component<Morvik::BusinessModule>();
  // Pay and cycle length come from the running business, so the expected sum follows the zoo's
  // data. The reference to tiger holds for this session and must not be used after another
  // restart.
  const double payout = Morvik::Calculator::CashToCollect(tiger);
  const float turn = tiger.Business_Profile->Turn_Time;
  g.run("wait 2.1\n");
  ASSERT_EQ(g.gm().IdleLedger.size(), 1u);
  const double paid = g.gm().IdleCashC;
  EXPECT_EQ(g.gm().IdleLedger[0].Business, "TIGER");
  EXPECT_EQ(g.gm().IdleLedger[0].Amount, paid);
  // One cycle of pay for every Turn_Time seconds away, the quotient in float.
  const float away = static_cast<float>(g.gm().TimeAwaySeconds);
  // A tolerance of one payout leaves room for a cycle that is not complete.
  EXPECT_NEAR(paid, payout * static_cast<double>(away / turn), payout);
  EXPECT_GE(away, 3600);
  EXPECT_LT(away, 3603);
  EXPECT_EQ(g.gm().TotalAmountCollected >= paid, true);
  // The welcome-back reward: the level's requirement per day away, in proportion, credited with
  // the earnings when the panel opens.
  const int expected = static_cast<int>(1e5 / 24 + (1e5 / 86400) * (away - 3600));
  // For 3602 seconds away: 100000 / 24 = 4166.67 for the hour, plus 1.157 * 2 = 2.31 for the rest,
  // gives 4168.98, which the cast cuts to 4168.
  EXPECT_EQ(g.gm().RewardValueSum, expected);
  EXPECT_NEAR(g.cash(), before + paid + expected, 2 * payout)
      << "the keeper goes on collecting meanwhile";
  // rfind from position 0 tests the beginning of the message. The seconds are left out because the
  // start itself adds a few to the hour.
  EXPECT_EQ(g.rm().MessageItems[0]->RewardMessage.rfind("IT'S BEEN 1 HOURS 0 MINS ", 0), 0u);
  EXPECT_NE(g.rm().MessageItems[0]->RewardMessage.find(" SECS! SINCE YOU LAST PLAYED! COLLECT!"),
            std::string::npos);
  const double atShow = g.cash();
  g.run("wait 3\n");
  EXPECT_EQ(g.print(std::string(kPanel) + "Title:Text.text"), "\"WELCOME BACK!\"");
  EXPECT_NEAR(g.cash(), atShow, 3 * payout) << "the reveal credits nothing more";
  EXPECT_EQ(g.print(std::string(kPanel) + "TimeAway/Away:Text.text"), "\"YOU WERE AWAY 1 HOUR\"");
  // Formatted by the game's own formatter from the exact sum. With one business in the ledger, its
  // line and the EARNED total show the same amount.
  const std::string amount = *Morvik::NumberFormat::FormatEveryThirdPower(
      Morvik::NumberFormat::shortNotation(), paid, "N0", "N2");
  EXPECT_EQ(g.rm().TimeAwayLedgerText->text, "TIGER  +" + amount + "\nEARNED  +" + amount);
}

TEST(TimeAwayFirstRun, NothingIsShownOrPaidAndTheDailyAnchorIsWritten) {
  RewardGame g;
  // Days is set before the daily check has run, so the 3 found in the store shows that the check
  // wrote the current value.
  g.run("frames 10\nset GameManager.Days = 3\nwait 6\n");
  EXPECT_FALSE(g.panel_open());
  EXPECT_EQ(g.gm().IdleCashC, 0);
  // A negative value means that no earlier moment is known, which differs from an absence of 0
  // seconds.
  EXPECT_LT(g.gm().TimeAwaySeconds, 0);
  EXPECT_EQ(g.store().get_int("DaysPlayed"), 3);
  EXPECT_EQ(g.store().get_int("LastOpened_Year"), 2026);
}

// However the clock moved, the time away is its size, and it never wraps.
TEST_F(TimeAway, TheClockMovedEitherWayCountsItsSizeAndFarAheadSaturates) {
  g.run(
      "frames 10\n"
      "set GameManager.UseDailyReward = false\n"
      "call GameManager.Save\n");
  // The seconds spent starting add to a forward jump and shorten a backward one: 100 becomes 100
  // to 105, and -3600 becomes 3595 to 3600. 3.2e9 does not fit an int32_t, whose maximum is
  // 2147483647, so the value has to stop there.
  const struct {
    double jump;
    int32_t expected_at_least, expected_below;
  } cases[] = {
      {100, 100, 105},
      {-3600, 3595, 3600},
      {3.2e9, std::numeric_limits<int32_t>::max(), std::numeric_limits<int32_t>::max()},
  };
  for (const auto& c : cases) {
    // Saving first makes each jump count from this round's moment and not from the previous case.
    g.run("call GameManager.Save\nclock " + std::string(c.jump < 0 ? "-" : "+") +
          std::to_string(std::fabs(c.jump)) + "\nrestart killed\nframes 10\n");
    // The runner prints "GameManager.IdleTimeAwayValue = 102"; the label is cut off and stoi stops
    // at the line end.
    const int32_t v =
        std::stoi(g.run("call GameManager.IdleTimeAwayValue\n")
                      .substr(std::string("GameManager.IdleTimeAwayValue = ").size()));
    EXPECT_GE(v, c.expected_at_least) << c.jump;
    EXPECT_LE(v, c.expected_below) << c.jump;
    g.run("wait 5.5\n");
    if (g.panel_open()) g.collect();
    EXPECT_TRUE(std::isfinite(g.cash()));
  }
}

TEST_F(TimeAway, EarningsArePaidOnceEvenWhenTheGameEndsBeforeThePanelIsCollected) {
  PlayAndLeave(3600);
  g.run("wait 2.1\n");
  const double paid = g.gm().IdleCashC;
  ASSERT_GT(paid, 0);
  // The game ends during the spin: the earnings are stored, and the next start finds only the
  // seconds since.
  g.run("restart\nframes 10\nwait 2.1\n");
  // Fewer than 10 of 3600 seconds is under 1/360 of the first payment, so a hundredth is a
  // generous limit that a second payment for the hour would still break.
  EXPECT_LT(g.gm().IdleCashC, paid / 100);
  EXPECT_LT(g.gm().TimeAwaySeconds, 10);
}

TEST_F(TimeAway, ASaveJustAfterTheStartKeepsTheTimeAway) {
  PlayAndLeave(3600);
  // This save falls between the start and the payment. The time away must already be held in
  // memory by then, or the newly stored moment would reduce it to almost nothing.
  g.run("call GameManager.Save\nwait 2.1\n");
  EXPECT_GE(g.gm().TimeAwaySeconds, 3600);
  EXPECT_GT(g.gm().IdleCashC, 1000);
}

TEST_F(TimeAway, ALevelUpBeforeTheStartShowsAndPaysNothing) {
  // Buys the business and its keeper without an absence, so the hour added below would earn money
  // if the level-up did not suppress it.
  PlayAndLeave(0);
  g.run(
      "call GameManager.LevelUpSave\ncall GameManager.Save\nclock +3600\nrestart killed\nwait 3\n");
  EXPECT_FALSE(g.panel_open());
  EXPECT_EQ(g.gm().IdleCashC, 0);
  // The flag reads 0 again after the start it applied to, so the following start is not suppressed
  // as well.
  EXPECT_EQ(g.store().get_int("HasJustLeveledUp"), 0);
}

// Stored moments and timers that cannot be right are logged and taken as not stored.
TEST(TimeAwayBadInput, ImpossibleMomentsAndTimersAreLoggedAndNothingIsPaid) {
  // A minute stored as text is reported just like a missing one: a value of the wrong type counts
  // as absent.
  const struct {
    const char* name;
    const char* lines;
    const char* logged;
  } cases[] = {
      {"month 13", "store set LastPlayed_Month int 13\n", "impossible date"},
      {"day 0", "store set LastPlayed_Day int 0\n", "impossible date"},
      {"year 0", "store set LastPlayed_Year int 0\n", "impossible date"},
      {"missing minute", "store delete LastPlayed_Minutes\n", "without 'LastPlayed_Minutes'"},
      {"minute as text", "store set LastPlayed_Minutes text \"ten\"\n",
       "without 'LastPlayed_Minutes'"},
  };
  for (const auto& c : cases) {
    RewardGame g;
    // The store is altered after the focus loss and right before the kill, so the next start reads
    // the bad value and not a freshly saved one.
    g.run(
        "frames 10\n"
        "set GameManager.Currency[0].Amount = 5000\n"
        "click TIGER:BusinessModule.PurchaseButton\n"
        "wait 1\n"
        "click UpgradeModule:UpgradeModule.UpgradePurchaseButton\n"
        "wait 6\n"
        "focus lost\n"
        "clock +3600\n" +
        std::string(c.lines) + "restart killed\nwait 6\n");
    EXPECT_TRUE(g.log().contains(c.logged)) << c.name;
    EXPECT_EQ(g.gm().IdleCashC, 0) << c.name;
    EXPECT_LT(g.gm().TimeAwaySeconds, 0) << c.name;
    EXPECT_FALSE(g.panel_open()) << c.name;
  }
}

TEST(TimeAwayBadInput, ABadDailyAnchorStartsANewOneAndPaysNothing) {
  RewardGame g;
  // 100000 seconds is about 27.8 hours, and the daily countdown is stored as used up, so a valid
  // anchor would have earned a reward here.
  g.run(
      "frames 10\nwait 6\n"
      "store set LastOpened_Month int 13\n"
      "store set Daily_Timer float 0\n"
      "focus lost\nclock +100000\nrestart killed\nframes 30\n");
  // Taken after 30 frames, before the nine seconds in which a daily reward would arrive.
  const double tokens = g.tokens();
  g.run("wait 9\n");
  EXPECT_TRUE(g.log().contains("daily anchor time is stored as an impossible date"));
  EXPECT_EQ(g.tokens(), tokens) << "no daily reward";
  EXPECT_EQ(g.store().get_int("LastOpened_Month"), 3);  // a new anchor, now
}

TEST(TimeAwayBadInput, NotANumberOrNegativeTimersCountAsNotStored) {
  // All three can be read as floats, so the check must look at the value and not just at whether
  // it parses. The countdown then starts from its full length, less the half second or so already
  // run.
  for (const char* value : {"nan", "-5", "inf"}) {
    RewardGame g;
    g.run(std::string("frames 10\nfocus lost\nstore set Hourly_Timer float ") + value +
          "\nrestart killed\nframes 30\n");
    EXPECT_TRUE(g.log().contains("countdown 'Hourly_Timer' is not a number")) << value;
    EXPECT_NEAR(g.gm().HourlyCountdownTimer, g.gm().InitialHourlyCountdownTimer, 1) << value;
  }
}

TEST(Hourly, AStoredCountdownPastItsEndIsReadyAtOnceAndClaimsOnce) {
  RewardGame g;
  // 100 seconds left minus 250 away is -150, which must show as ready and not as a negative time.
  g.run(
      "frames 10\nfocus lost\nstore set Hourly_Timer float 100\nclock +250\nrestart killed\nframes "
      "30\n");
  EXPECT_EQ(g.print("HUD/HourlyBonus/Time:Text.text"), "\"CLAIM BONUS!\"");
  EXPECT_EQ(g.print("HUD/HourlyBonus/Claim:Button.interactable"), "true");
  const double tokens = g.tokens();
  g.run("click HUD/HourlyBonus/Claim:Button\nframes 2\n");
  EXPECT_TRUE(g.panel_open());
  EXPECT_EQ(g.print("HUD/HourlyBonus/Claim:Button.interactable"), "false");
  // The claim restarts the four hours at once, and two frames later the label has dropped just
  // below 4:00:00.
  EXPECT_EQ(g.print("HUD/HourlyBonus/Time:Text.text"), "\"3 HOURS, 59 MINS 59 SECS!\"");
  g.run("wait 3.2\n");
  EXPECT_GT(g.tokens(), tokens);
  ASSERT_TRUE(g.collect());
  // The countdown goes on across a restart.
  g.run("focus lost\nclock +3600\nrestart killed\nframes 30\n");
  // The 14 characters include the opening quote and end at the M of MINS, so the seconds do not
  // matter.
  EXPECT_EQ(g.print("HUD/HourlyBonus/Time:Text.text").substr(0, 14), "\"2 HOURS, 59 M");
}

TEST(Hourly, TheLabelShowsTheRemainingTimeInItsLargestParts) {
  RewardGame g;
  g.run("frames 10\n");
  // 90061 is 86400 + 3600 + 60 + 1, one of each part. Leading parts that are zero are dropped, as
  // with 61, while zeros after the largest part stay, as with 14400.
  const struct {
    float seconds;
    const char* shown;
  } cases[] = {{14400, "\"4 HOURS, 0 MINS 0 SECS!\""},
               {90061, "\"1 DAYS, 1 HOURS, 1 MINS 1 SECS!\""},
               {61, "\"1 MINS 1 SECS!\""},
               {9.5f, "\"9 SECS!\""}};
  for (const auto& c : cases) {
    // The frame run next takes a sixtieth of a second off the timer; without this addition 14400
    // would already show 3 hours 59 minutes.
    g.gm().HourlyCountdownTimer = c.seconds + 1.f / 60;
    g.run("frames 1\n");
    EXPECT_EQ(g.print("HUD/HourlyBonus/Time:Text.text"), c.shown) << c.seconds;
  }
}

// The daily check against the anchor's age, with the stored countdown used up.
TEST(Daily, TheStreakGrowsOnTheNextDayAndThePanelPaysIt) {
  // 30 hours counts as the next day: the streak goes from 0 to 1 and the anchor's day changes.
  // After 72 hours the streak is 0 and the stored day stays, yet the panel opens and pays in both
  // cases.
  const struct {
    double hours;
    int streak;  // DaysPlayed after the check
    bool anchor_moves;
  } cases[] = {{30, 1, true}, {72, 0, false}};
  for (const auto& c : cases) {
    RewardGame g;
    g.run("frames 10\nwait 6\n");  // the first start writes the anchor and DaysPlayed 0
    ASSERT_EQ(g.store().get_int("DaysPlayed"), 0);
    const int day = g.store().get_int("LastOpened_Day");
    const double tokens = g.tokens();
    g.run("focus lost\nclock +" + std::to_string(c.hours * 3600) + "\nrestart killed\nwait 5.2\n");
    EXPECT_TRUE(g.panel_open()) << c.hours;
    EXPECT_EQ(g.store().get_int("DaysPlayed"), c.streak) << c.hours;
    EXPECT_EQ(g.store().get_int("LastOpened_Day") != day, c.anchor_moves) << c.hours;
    // The message counts from one, so a stored streak of 0 reads "1 DAYS IN A ROW".
    EXPECT_EQ(g.rm().DailyRewardItems[0]->RewardMessage,
              "YOU HAVE LOGGED IN " + std::to_string(c.streak + 1) + " DAYS IN A ROW!");
    EXPECT_GT(g.tokens(), tokens) << c.hours << ": paid when the panel opens";
    g.run("wait 3.2\n");
    // A restart within the hour, saved in between, pays no second daily reward.
    ASSERT_TRUE(g.collect());
    g.run("focus lost\nclock +1800\nrestart killed\nframes 30\n");
    // Read before the daily check of the new session; the nine seconds that follow are longer than
    // the 5.2 within which the first reward arrived.
    const double kept = g.tokens();
    g.run("wait 9\n");
    EXPECT_EQ(g.tokens(), kept) << c.hours;
  }
}

}  // namespace
