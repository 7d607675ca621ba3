// The simulated player's habits on the shipped zoo: Tokens from claims, prizes and adverts kept
// for the Tokens boosts, every habit turned off on its own, and crates opened only when worth it.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <set>
#include <string>

#include "app/lib/sim_bot.h"
#include "app/lib/sim_report.h"
#include "app/lib/sim_run.h"
#include "core/GameManager.h"
#include "platform/world.h"
#include "rewards/RewardManager.h"
#include "ui/UIManager.h"

namespace {

using app::sim::Event;
using app::sim::EventKind;
using app::sim::Timeline;

const std::string kData = std::string(MENAGERIE_SOURCE_DIR) + "/data";

struct Played {
  Timeline t;
  double tokens = 0;  // what the game's Tokens record holds at the end
  double shown = 0;   // a Tokens prize revealed on the panel but not yet collected
};

Played play(double minutes, const std::string& without = "") {
  app::sim::RunOptions o;
  o.data_dir = kData;
  o.hours = minutes / 60;
  o.frame_step = 1.0 / 20;
  std::string error;
  EXPECT_TRUE(app::sim::parse_strategy("cheapest", o.strategy, error)) << error;
  if (!without.empty()) {
    EXPECT_TRUE(o.habits.turn_off(without, error)) << error;
  }
  app::sim::Simulation sim(o);
  Played r;
  EXPECT_EQ(sim.start(), 0) << sim.error();
  EXPECT_EQ(sim.run(r.t), 0) << sim.error();
  if (const Morvik::GameManager* gm = Morvik::GameManager::Instance.get())
    for (const auto& rec : gm->Currency)
      if (rec && rec->Name == "Tokens") r.tokens = rec->Amount;
  if (const Morvik::RewardManager* m = Morvik::RewardManager::Instance.get())
    if (m->CollectButton && m->CollectButton->clickable() && m->RewardChosen &&
        m->RewardChosen->Reward_Currency && m->RewardChosen->Reward_Currency->Name == "Tokens")
      r.shown = m->RewardChosen->RewardValue;
  return r;
}

double source(const Timeline& t, const std::string& name) {
  for (const auto& [s, amount] : app::sim::earned_by_source(t, "Tokens"))
    if (s == name) return amount;
  return 0;
}

int count(const Timeline& t, EventKind kind) {
  return static_cast<int>(std::count_if(t.events.begin(), t.events.end(),
                                        [&](const Event& e) { return e.kind == kind; }));
}

// A Tokens purchase other than a Tokens boost's first, made while one of them was still not owned.
bool spent_before_the_boosts(const Timeline& t) {
  std::set<std::string> owned;
  for (const Event& e : t.events) {
    if (!app::sim::is_purchase(e.kind) || e.currency != "Tokens") continue;
    const bool first = e.kind == EventKind::UpgradeBought && !owned.count(e.name) &&
                       std::count(t.tokens_boosts.begin(), t.tokens_boosts.end(), e.name);
    if (first) {
      owned.insert(e.name);
    } else if (owned.size() < t.tokens_boosts.size()) {
      return true;
    }
  }
  return false;
}

TEST(BotHabits, AnEngagedPlayerEarnsTokensAndKeepsThemForTheTokensBoosts) {
  const Played r = play(20);
  const Timeline& t = r.t;
  ASSERT_FALSE(t.tokens_boosts.empty());
  for (const std::string& boost : t.tokens_boosts)
    EXPECT_GT(app::sim::upgrade_bought_time(t, boost), 0) << boost << " bought in 20 minutes";
  EXPECT_FALSE(spent_before_the_boosts(t));

  // The Tokens ledger: every prize counted once, every price paid, nothing else.
  double earned = r.shown, spent = 0;
  for (const auto& [s, amount] : app::sim::earned_by_source(t, "Tokens")) earned += amount;
  for (const Event& e : t.events)
    if (e.currency == "Tokens" && e.kind != EventKind::RewardCollected) spent += e.price;
  EXPECT_DOUBLE_EQ(earned - spent, r.tokens);
  EXPECT_GT(source(t, "achievement"), 0);
  EXPECT_GT(source(t, "level-up"), 0);

  // Each reached achievement is claimed once (those reached in the last look may wait).
  std::set<std::string> claimed;
  for (const Event& e : t.events)
    if (e.kind == EventKind::AchievementClaimed) {
      EXPECT_TRUE(claimed.insert(e.name).second) << e.name;
    }
  int reached = 0;
  for (const app::sim::Unlock& u : t.achievements)
    reached += u.time >= 0 && u.time < t.duration - 10;
  EXPECT_GE(static_cast<int>(claimed.size()), reached);

  // Every advert offer is taken in turn, one advert at most every five minutes.
  std::set<std::string> offers;
  double last = -1e9;
  for (const Event& e : t.events) {
    if (e.kind != EventKind::AdvertWatched) continue;
    offers.insert(e.name);
    // An advert is noted when it closes, after its countdown.
    EXPECT_GE(e.time - last, 300 - 1e-6) << e.name;
    last = e.time;
  }
  EXPECT_TRUE(offers.count("speed boost") && offers.count("Tokens gift") && offers.count("sponsor"))
      << offers.size();
  if (const Morvik::UIManager* ui = Morvik::UIManager::Instance.get()) {
    EXPECT_FALSE(ui->MenuOpen() && claimed.size() == static_cast<size_t>(reached))
        << "the bot closes the menu it opened";
  }
}

TEST(BotHabits, EachHabitTurnsOffOnItsOwn) {
  struct Case {
    const char* without;
    std::function<void(const Timeline&)> check;
  };
  const Case cases[] = {
      {"achievements",
       [](const Timeline& t) {
         EXPECT_EQ(count(t, EventKind::AchievementClaimed), 0);
         EXPECT_EQ(source(t, "achievement"), 0);
         EXPECT_GT(count(t, EventKind::AdvertWatched), 0);
       }},
      {"adverts",
       [](const Timeline& t) {
         EXPECT_EQ(count(t, EventKind::AdvertWatched), 0);
         EXPECT_EQ(source(t, "advert gift") + source(t, "double-value advert"), 0);
         EXPECT_GT(count(t, EventKind::AchievementClaimed), 0);
       }},
      {"saving", [](const Timeline& t) { EXPECT_TRUE(spent_before_the_boosts(t)); }},
      {"achievements,adverts,saving",
       [](const Timeline& t) {
         // Level-up prizes alone, spent at once: the dearer Tokens boosts wait.
         EXPECT_EQ(app::sim::earned_by_source(t, "Tokens").size(), 1u);
         EXPECT_GT(source(t, "level-up"), 0);
         EXPECT_LT(app::sim::upgrade_bought_time(t, "GOLDEN TICKET"), 0);
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.without);
    const Played r = play(20, c.without);
    c.check(r.t);
    const std::string first = std::string(c.without).substr(0, std::string(c.without).find(','));
    EXPECT_NE(r.t.habits.find("no " + first), std::string::npos) << r.t.habits;
  }
}

TEST(BotHabits, ACrateIsOpenedOnlyWhenItsPrizesAreWorthItsPrice) {
  app::sim::RunOptions o;
  o.data_dir = kData;
  std::string error;
  ASSERT_TRUE(o.habits.turn_off("achievements,hourly,adverts,saving", error)) << error;
  app::sim::Simulation sim(o);
  ASSERT_EQ(sim.start(), 0) << sim.error();
  app::sim::Bot bot(o.strategy, sim.catalogue(), 0.1, true, o.habits);
  bot.attach(sim.session().world());
  Timeline t;
  // Past the first seconds of a start, which the bot leaves to the welcome rewards.
  for (int i = 0; i < 7 * 60; ++i) sim.session().frame(1.0f / 60);
  ASSERT_TRUE(bot.zoo_ready());
  Morvik::GameManager* gm = Morvik::GameManager::Instance.get();
  Morvik::GameCurrency* tokens = nullptr;
  for (const auto& rec : gm->Currency)
    if (rec && rec->Name == "Tokens") tokens = rec.get();
  ASSERT_NE(tokens, nullptr);

  // As the bot sees them: the bronze crate as fair as shipped, the silver one paying half of its
  // price on average, the gold one a quarter more than its price but out of reach.
  const Morvik::RewardManager* rewards = Morvik::RewardManager::Instance.get();
  ASSERT_NE(rewards, nullptr);
  for (Morvik::Profile::Reward* r : rewards->SilverLootRewardItems) r->RewardValueMulti = 0.5f;
  for (Morvik::Profile::Reward* r : rewards->GoldLootRewardItems) r->RewardValueMulti = 1.25f;
  tokens->Amount = 79;
  bot.decide(7, t);
  EXPECT_EQ(count(t, EventKind::CrateOpened), 0);
  EXPECT_EQ(tokens->Amount, 79);

  // Once the gold crate is paid for, it is bought through the shop's own button.
  tokens->Amount = 100;
  bot.decide(7.25, t);
  ASSERT_EQ(count(t, EventKind::CrateOpened), 1);
  EXPECT_EQ(t.events.back().name, "gold crate");
  // Its prize is credited with the charge, so more than the 20 left are there at once; the reward
  // panel then reveals it, and the bot collects it.
  EXPECT_GT(tokens->Amount, 20);
  double now = 7.25;
  for (int i = 0; i < 60 * 10 && count(t, EventKind::RewardCollected) == 0; ++i) {
    sim.session().frame(1.0f / 60);
    now += 1.0 / 60;
    if (i % 15 == 0) bot.decide(now, t);
  }
  ASSERT_EQ(count(t, EventKind::RewardCollected), 1);
  EXPECT_EQ(t.events.back().source, "crate");
  EXPECT_DOUBLE_EQ(tokens->Amount, 20 + t.events.back().price);
}

}  // namespace
