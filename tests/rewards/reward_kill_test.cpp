// A prize is the player's the moment it is given: a game killed during the panel's spin starts
// again with the prize credited, and does not give it a second time.
#include <gtest/gtest.h>

#include <string>

#include "reward_game.h"

namespace {

using rewards_test::RewardGame;

struct Kind {
  const char* name;
  const char* setup;  // brings the game to the point where the prize is due
  const char* give;   // gives it and runs into the middle of its spin
  int currency;       // the record the prize is credited to
};

const Kind kKinds[] = {
    {"welcome back", "focus lost\nclock +3600\nrestart killed\n", "wait 3\n", 0},
    {"hourly", "",
     "set GameManager.HourlyCountdownTimer = 0\nframes 2\n"
     "click RewardManager.ClaimHourlyButton\nwait 1\n",
     1},
    {"daily", "wait 6\nfocus lost\nclock +90000\nrestart killed\n", "wait 6\n", 1},
    {"achievement", "",
     "set AchievementManager.Achievements[0].HasTriggered = true\n"
     "call AchievementManager.CollectReward 0\nwait 1\n",
     1},
};

class RewardKill : public ::testing::TestWithParam<Kind> {
 protected:
  double amount(int currency) { return g.gm().Currency[currency]->Amount; }
  RewardGame g;
};

TEST_P(RewardKill, TheSpinsPrizeOutlivesAKillAndIsNotGivenAgain) {
  const Kind& k = GetParam();
  g.run(std::string("frames 30\n") + k.setup);
  const double before = amount(k.currency);
  g.run(k.give);
  // A second or more into its spin, which has not revealed it yet.
  ASSERT_TRUE(g.panel_open());
  const double given = amount(k.currency);
  EXPECT_GT(given, before) << "credited when given, not at the reveal";
  g.run("restart killed\nframes 10\n");
  EXPECT_NEAR(amount(k.currency), given, 1e-6 * given) << "kept through the kill";
  // The next start gives nothing more for the same occasion.
  g.run("wait 8\n");
  EXPECT_LT(amount(k.currency), given + (given - before) / 2);
}

INSTANTIATE_TEST_SUITE_P(Kinds, RewardKill, ::testing::ValuesIn(kKinds), [](const auto& info) {
  std::string n = info.param.name;
  for (char& c : n)
    if (c == ' ') c = '_';
  return n;
});

// The welcome-back prize, credited when given, is credited exactly once more by its x2 offer.
TEST(RewardKillDouble, TheX2OfferPaysTheWelcomeBackOnceMore) {
  RewardGame g;
  g.run("frames 30\nfocus lost\nclock +3600\nrestart killed\nframes 30\n");
  const double before = g.cash();
  g.run("wait 5\n");
  ASSERT_NE(g.rm().RewardChosen, nullptr);
  const double V = g.rm().RewardChosen->RewardValue;
  ASSERT_GT(V, 0);
  EXPECT_DOUBLE_EQ(g.cash(), before + V);
  g.run("call RewardManager.DoubleCollect\nrestart killed\nframes 10\n");
  EXPECT_DOUBLE_EQ(g.cash(), before + 2 * V);
}

// A level-up prize is paid with the level-up, when it is collected: a kill during its spin leaves
// both undone, the level-up is offered again, and collecting it then pays the prize once.
TEST(RewardKillLevelUp, AKillDuringTheSpinOffersTheLevelUpAgainAndPaysOnce) {
  RewardGame g;
  g.run("frames 30\nset GameManager.LevelAmountCollected = 1e9\nfocus lost\n");
  const double level = g.gm().Level;
  const double tokens = g.tokens(), cash = g.cash();
  g.run("call GameManager.LevelUp\nwait 1\n");
  ASSERT_TRUE(g.panel_open());
  g.run("restart killed\nframes 10\n");
  EXPECT_EQ(g.gm().Level, level);
  EXPECT_TRUE(g.gm().CanLevelUp());
  EXPECT_EQ(g.tokens(), tokens);
  EXPECT_EQ(g.cash(), cash);
  g.run("call GameManager.LevelUp\nwait 4\n");
  ASSERT_NE(g.rm().RewardChosen, nullptr);
  const double V = g.rm().RewardChosen->RewardValue;
  ASSERT_TRUE(g.collect());
  g.run("restart killed\nframes 10\n");
  EXPECT_EQ(g.gm().Level, level + 1);
  EXPECT_FALSE(g.gm().CanLevelUp());
  EXPECT_DOUBLE_EQ(g.tokens(), tokens + V) << "the prize, in Tokens, once";
}

}  // namespace
