// The simulated player's habits beyond buying: prizes taken (and doubled by an advert), advert
// offers watched, achievements claimed and crates opened, all through the buttons a player uses.
#include <algorithm>
#include <typeinfo>

#include "app/lib/sim_bot.h"
#include "core/GameManager.h"
#include "platform/ads.h"
#include "platform/host.h"
#include "platform/object.h"
#include "platform/widgets.h"
#include "platform/world.h"
#include "progress/AchievementManager.h"
#include "progress/AchievementPrefab.h"
#include "rewards/AdvertOffers.h"
#include "rewards/BonusBoost.h"
#include "rewards/RewardManager.h"
#include "rewards/Shop.h"
#include "ui/UIManager.h"

namespace app::sim {

using Morvik::RewardManager;
using Morvik::Profile::Reward;

namespace {

// How often, in game seconds, the bot looks for a reached achievement while it is not claiming.
constexpr double kClaimLookEvery = 5;

// These are the names describe() prints, in this order. Each has to be known to habit() as well,
// because describe() dereferences what habit() returns without testing it.
const char* const kHabits[] = {"achievements", "hourly", "adverts", "crates", "saving"};

// Returns a pointer into the given Habits, so turn_off() can clear and describe() can read a flag
// through the same look-up. Names match exactly, case included; anything else gives null.
bool* habit(Habits& h, const std::string& name) {
  if (name == "achievements") return &h.achievements;
  if (name == "hourly") return &h.hourly;
  if (name == "adverts") return &h.adverts;
  if (name == "crates") return &h.crates;
  if (name == "saving") return &h.saving;
  return nullptr;
}

// Compares pointers, not contents: a reward counts as listed when this very object is in the list.
bool contains(const std::vector<Reward*>& list, const Reward* r) {
  return std::find(list.begin(), list.end(), r) != list.end();
}

// The reward list a prize was drawn from, as a source of Tokens.
const char* source_of(const RewardManager& m, const Reward* r) {
  // The lists are tried in this order, so a reward that stands in two of them is named after the
  // first.
  if (contains(m.LevelUpRewardItems, r)) return "level-up";
  if (contains(m.AchievementsRewardItems, r)) return "achievement";
  if (contains(m.HourlyRewardItems, r)) return "hourly";
  if (contains(m.DailyRewardItems, r)) return "daily";
  if (contains(m.MessageItems, r)) return "welcome-back";
  if (contains(m.BronzeLootRewardItems, r) || contains(m.SilverLootRewardItems, r) ||
      contains(m.GoldLootRewardItems, r))
    return "crate";
  if (contains(m.CustomRewardItems, r)) return "advert gift";
  return "other";
}

const char* offer_name(const Morvik::AdvertSlot& slot) {
  // dynamic_cast also accepts derived classes, so the first test that holds decides the name.
  if (dynamic_cast<const Morvik::BonusBoost*>(&slot)) return "speed boost";
  if (dynamic_cast<const RewardLVL*>(&slot)) return "Tokens gift";
  if (dynamic_cast<const RewardedSponsor*>(&slot)) return "sponsor";
  if (dynamic_cast<const Rewardedx2*>(&slot)) return "double value";
  return "advert offer";
}

// What a crate pays on average in `currency`, as its prize list says: each prize as likely, a
// random value halfway between its bounds.
double expected_prize(const std::vector<Reward*>& prizes,
                      const Morvik::Profile::Currencys* currency, float level) {
  if (prizes.empty()) return 0;
  double sum = 0;
  for (const Reward* r : prizes) {
    // Currencies are matched by Name, not by pointer. A prize in another currency adds nothing to
    // the sum but still counts in the divisor below: of four prizes, one paying 10 to 30 here and
    // three paying something else, the result is 20 / 4 = 5.
    if (!r || !r->Reward_Currency || !currency || r->Reward_Currency->Name != currency->Name)
      continue;
    // A prize without a random value counts at its RewardMaxValue.
    double v =
        r->UseRandomRewardValue ? (r->RewardMinValue + r->RewardMaxValue) / 2 : r->RewardMaxValue;
    v *= static_cast<double>(r->RewardValueMulti);
    if (r->UseLevelMulti) v *= static_cast<double>(level);
    sum += v;
  }
  return sum / static_cast<double>(prizes.size());
}

}  // namespace

bool Habits::turn_off(const std::string& list, std::string& error) {
  // Works on a copy that is stored back only after the whole list has parsed, so a wrong name
  // leaves the habits as they were.
  Habits h = *this;
  size_t from = 0;
  // The test is <= so that an empty piece is looked at too: an empty list, or the end of
  // "adverts,", yields the name "" and is refused. For "adverts,crates" the pieces start at 0 and
  // 8, then from becomes 15, past the size of 14, and the loop ends.
  while (from <= list.size()) {
    const size_t comma = std::min(list.find(',', from), list.size());
    const std::string name = list.substr(from, comma - from);
    bool* flag = habit(h, name);
    if (!flag) {
      error =
          "--without wants habits joined by commas (achievements, hourly, adverts, crates, "
          "saving), got '" +
          name + "'";
      return false;
    }
    *flag = false;
    from = comma + 1;
  }
  *this = h;
  return true;
}

std::string Habits::describe() const {
  std::string off;
  // habit() needs an object it may change, so this const method looks the flags up in a copy.
  Habits h = *this;
  for (const char* name : kHabits)
    if (!*habit(h, name)) off += std::string(off.empty() ? "" : ", ") + "no " + name;
  return off.empty() ? "every habit" : off;
}

void Bot::record(double now, Timeline& timeline, EventKind kind, const std::string& name,
                 double price, const std::string& currency, const std::string& source) {
  Event e;
  e.time = now;
  e.kind = kind;
  e.name = name;
  e.price = price;
  // The cash is read at the moment of recording. A caller that records before its click therefore
  // stores the cash before the click's effect, one that records afterwards the cash after it.
  e.cash = cash();
  e.currency = currency;
  e.source = source;
  timeline.events.push_back(std::move(e));
}

// Takes the prize in one of two ways: by starting the doubling advert, which advert_on_screen()
// settles at a later look, or by the plain collect button. The prize itself is recorded before
// either click.
bool Bot::take_prize(double now, Timeline& timeline, Step& step) {
  RewardManager* rewards = RewardManager::Instance.get();
  engine::Button* take = rewards ? rewards->CollectButton.get() : nullptr;
  if (!take || !take->clickable()) return false;  // still spinning
  const Reward* prize = rewards->RewardChosen;
  // Kept from before the click, so that a level gained by collecting shows as a difference
  // afterwards.
  const float before = gm_->Level;
  const char* source = prize ? source_of(*rewards, prize) : "";
  const std::string currency =
      prize && prize->Reward_Currency ? prize->Reward_Currency->Name : std::string();
  if (prize) {
    record(now, timeline, EventKind::RewardCollected, prize->asset_name, prize->RewardValue,
           currency, source);
    if (contains(rewards->MessageItems, prize)) welcome_ = true;
  }
  // Doubled by an advert: any prize but a level-up's, whose level-up only the collect button
  // begins.
  engine::Button* twice = rewards->CollectX2.get();
  const bool level_up_prize = prize && contains(rewards->LevelUpRewardItems, prize);
  // The double value shares the waiting time of the other adverts: with the default 300, an advert
  // watched at 1000 rules out doubling until 1300.
  if (habits_.adverts && prize && !level_up_prize && prize->RewardValue > 0 &&
      now - last_advert_ >= habits_.advert_every && twice && twice->clickable()) {
    const engine::AdService* ads = world_->host().ads.get();
    // The earned count must be read before the click, since advert_on_screen() takes a higher
    // count later as the sign that the advert paid.
    watching_ = Watching{
        true, "double value", ads ? ads->earned_count() : 0, prize->RewardValue, currency, before};
    twice->Click();
    // With the advert showing, the look ends without pressing the collect button. If none came up,
    // the watch is cancelled and the prize is collected plainly below.
    if (ads && ads->showing()) {
      last_advert_ = now;
      return true;
    }
    watching_.on = false;
  }
  take->Click();
  dirty_ = true;
  if (gm_->Level != before) {
    record_level(now, timeline);
    step.levelled_up = true;
  }
  return true;
}

bool Bot::advert_on_screen(double now, Timeline& timeline, Step& step) {
  const engine::AdService* ads = world_ ? world_->host().ads.get() : nullptr;
  if (ads && ads->showing()) return true;
  if (!watching_.on) return false;
  // Emptying watching_ here makes sure that one advert is settled once, whether it earned
  // something or not.
  const Watching w = std::exchange(watching_, Watching{});
  dirty_ = true;
  // With 3 earned before the advert, a count of 4 now means that it paid; a count still at 3
  // records nothing.
  if (!ads || ads->earned_count() <= w.earned_before) return false;  // it earned nothing
  record(now, timeline, EventKind::AdvertWatched, w.offer);
  // take_prize() has already recorded the prize once, so only the extra share is added here: a
  // prize of 50 appears as two events of 50.
  if (w.offer == "double value" && w.prize > 0)
    record(now, timeline, EventKind::RewardCollected, "double value", w.prize, w.currency,
           "double-value advert");
  if (gm_->Level != w.level && w.offer == "double value") {
    record_level(now, timeline);
    step.levelled_up = true;
  }
  return false;
}

// Starts an advert and leaves the recording to advert_on_screen(), which learns whether it earned
// anything.
bool Bot::watch_advert(double now, Timeline& timeline) {
  (void)timeline;
  if (!habits_.adverts || now - last_advert_ < habits_.advert_every) return false;
  const engine::AdService* ads = world_->host().ads.get();
  if (!ads) return false;
  // Of the offers on show, the one watched longest ago; the double value is taken on the panel.
  Morvik::AdvertSlot* pick = nullptr;
  // Kinds not yet watched count as watched at -1e300, so they go before the others. Among equal
  // times the earlier slot in adverts_ wins, because only a smaller time replaces the pick.
  double pick_at = 0;
  for (Morvik::AdvertSlot* slot : adverts_) {
    if (!slot->alive() || dynamic_cast<Rewardedx2*>(slot)) continue;
    engine::Button* button = slot->watchAd.get();
    if (!button || !button->clickable()) continue;
    double at = -1e300;
    for (const auto& [type, when] : watched_at_)
      if (type == &typeid(*slot)) at = when;
    if (!pick || at < pick_at) {
      pick = slot;
      pick_at = at;
    }
  }
  if (!pick) return false;
  watching_ = Watching{true, offer_name(*pick), ads->earned_count(), 0, {}, gm_->Level};
  pick->watchAd->Click();
  // A click that brought no advert up leaves last_advert_ and watched_at_ untouched, so the next
  // look may try again at once.
  if (!ads->showing()) {
    watching_.on = false;
    return false;
  }
  last_advert_ = now;
  // Times are kept by the slot's exact class and not by its pointer, so slots of one class share a
  // time.
  const std::type_info* type = &typeid(*pick);
  auto it = std::find_if(watched_at_.begin(), watched_at_.end(),
                         [&](const auto& w) { return w.first == type; });
  if (it == watched_at_.end())
    watched_at_.emplace_back(type, now);
  else
    it->second = now;
  return true;
}

bool Bot::claim_achievement(double now, Timeline& timeline) {
  Morvik::AchievementManager* am = Morvik::AchievementManager::Instance.get();
  if (!habits_.achievements || !am || !am->UseClaimReward) return false;
  // Between claims the bot looks now and then; once it is claiming it goes on at every look.
  if (!menu_opened_) {
    if (now < next_claim_look_) return false;
    // Set before the counts are compared, so a look that finds nothing to claim also waits for the
    // full interval.
    next_claim_look_ = now + kClaimLookEvery;
    if (am->TriggeredCount() <= am->CollectedCount()) return false;
  }
  // Achievements and their rows are paired by index, and the shorter list sets the limit.
  const size_t n = std::min(am->Achievements.size(), am->Clones.size());
  for (size_t i = 0; i < n; ++i) {
    const Morvik::Profile::Achievement* a = am->Achievements[i];
    Morvik::AchievementPrefab* row = am->Clones[i].get();
    if (!a || !row || !a->HasTriggered || a->HasBeenCollected) continue;
    engine::Button* claim = row->Claim_UIButton.get();
    if (!claim || !claim->interactable) continue;
    // The order matters: the panel must show before the list can be scrolled to the row, and the
    // row must be in view before the click. A step that fails ends the attempt for this look.
    if (!show_menu_panel(&claim->object()) || !scroll_into_view(*claim) || !claim->Click())
      return false;
    record(now, timeline, EventKind::AchievementClaimed, a->asset_name);
    return true;
  }
  return false;
}

bool Bot::open_crate(double now, Timeline& timeline) {
  Morvik::Shop* shop = Morvik::Shop::Instance.get();
  const RewardManager* rewards = RewardManager::Instance.get();
  if (!habits_.crates || saving_for_boost_ || !shop || !rewards) return false;
  struct Crate {
    const char* name;
    const Morvik::Profile::Currencys* currency;
    float cost;
    engine::Button* button;
    const std::vector<Reward*>& prizes;
  };
  const Crate crates[] = {
      {"bronze crate", shop->BronzeLootCratePurchaseCurrency, shop->BronzeLootCost,
       shop->Bronze_Button.get(), rewards->BronzeLootRewardItems},
      {"silver crate", shop->SilverLootCratePurchaseCurrency, shop->SilverLootCost,
       shop->Silver_Button.get(), rewards->SilverLootRewardItems},
      {"gold crate", shop->GoldLootCratePurchaseCurrency, shop->GoldLootCost,
       shop->Gold_Button.get(), rewards->GoldLootRewardItems},
  };
  // The crate that pays most for its price, among those paid for that pay back more than their
  // price on average: a fair one is a gamble that gains nothing, and the bot would play it for as
  // long as its Tokens last instead of buying.
  const Crate* best = nullptr;
  double best_return = 0;
  const Morvik::Profile::Currencys* asked = nullptr;  // one look-up while crates share it
  const Morvik::GameCurrency* rec = nullptr;
  for (const Crate& c : crates) {
    // Written as !(cost > 0) so that zero, negative and NaN prices all drop out before the
    // division below.
    if (!c.currency || !c.button || !c.button->interactable || !(c.cost > 0)) continue;
    // The assignment inside the call remembers which currency rec belongs to. The first crate to
    // get here always looks it up, as its currency is not null and asked still is.
    if (c.currency != asked) rec = gm_->FindCurrency(asked = c.currency);
    if (!rec || rec->Amount < static_cast<double>(c.cost)) continue;
    // The return per unit paid: a crate costing 20 that pays 25 on average gives 1.25 and
    // qualifies, one that pays 20 gives 1 and does not.
    const double back = expected_prize(c.prizes, c.currency, gm_->Level) / c.cost;
    if (back > 1 && back > best_return) {
      best = &c;
      best_return = back;
    }
  }
  if (!best || !show_menu_panel(&best->button->object()) || !best->button->Click()) return false;
  record(now, timeline, EventKind::CrateOpened, best->name, best->cost, best->currency->Name);
  dirty_ = true;
  return true;
}

bool Bot::show_menu_panel(engine::Object* inside) {
  Morvik::UIManager* ui = Morvik::UIManager::Instance.get();
  if (!ui || !inside) return false;
  if (!ui->MenuOpen()) {
    engine::Button* menu = ui->MenuButton.get();
    // MenuOpen() is asked again after the click, so menu_opened_ is set only when the bot's click
    // really opened the menu. A menu that was open already is not closed by close_menu().
    if (!menu || !menu->Click() || !ui->MenuOpen()) return false;
    menu_opened_ = true;
  }
  for (Morvik::UIPanel& p : ui->UIPanels) {
    engine::PanelGroup* group = p.canvasGroup.get();
    if (!group) continue;
    bool holds = false;
    // Walks up from the object through its parents until it meets the panel's own object, so any
    // depth of nesting is found.
    for (const engine::Object* o = inside; o && !holds; o = o->parent())
      holds = o == &group->object();
    if (!holds) continue;
    if (group->alpha > 0.001f) return true;
    engine::Button* tab = p.NavigationButton.get();
    // The tab's click counts as success only if the panel is visible right after it.
    return tab && tab->Click() && group->alpha > 0.001f;
  }
  return true;  // not on a panel of its own
}

void Bot::close_menu() {
  if (!menu_opened_) return;
  // Cleared before anything is clicked, so the closing is tried once, even if no button answers.
  menu_opened_ = false;
  Morvik::UIManager* ui = Morvik::UIManager::Instance.get();
  if (!ui || !ui->MenuOpen()) return;
  if (engine::Button* close = ui->CloseButton.get(); close && close->Click()) return;
  // Falls back on the menu button when there is no close button or its click fails.
  if (engine::Button* menu = ui->MenuButton.get()) menu->Click();
}

}  // namespace app::sim
