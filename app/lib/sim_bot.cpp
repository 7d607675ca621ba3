// The simulated player: what it can buy, what that adds, what it chooses and how it clicks.
#include "app/lib/sim_bot.h"

#include <algorithm>
#include <cstdint>
#include <optional>
#include <set>

#include "business/BusinessModule.h"
#include "business/BusinessProfile.h"
#include "business/Calculator.h"
#include "core/GameManager.h"
#include "platform/assets.h"
#include "platform/curve.h"
#include "platform/host.h"
#include "platform/object.h"
#include "platform/widgets.h"
#include "platform/world.h"
#include "rewards/AdvertSlot.h"
#include "rewards/RewardManager.h"
#include "upgrades/CardList.h"
#include "upgrades/UpgradeModule.h"
#include "upgrades/UpgradeProfile.h"

namespace app::sim {

using Morvik::BusinessModule;
using Morvik::Calculator;
using Morvik::GameManager;
using Morvik::RewardManager;
using Morvik::UpgradeModule;
using Morvik::Profile::BusinessProfile;
using Morvik::Profile::UpgradeProfile;

namespace {

// Offers are read afresh at least this often, in seconds of game time, to see cards that the
// game showed on its own (an upgrade card once the upgrades have started).
constexpr double kGatherEvery = 5;
// Seconds after a start before the bot claims the hourly bonus: the game shows the welcome-back
// 2 s and the daily reward 5 s after it starts.
constexpr double kWelcomeWait = 6;
// Purchases one look may make; the buttons' states are a frame old after the first.
constexpr int kMostPurchasesPerLook = 64;

template <class P>
std::vector<std::string> display_names(const std::vector<engine::Asset*>& assets,
                                       std::map<std::string, std::string>& by_asset) {
  std::map<std::string, int> uses;
  for (engine::Asset* a : assets) ++uses[static_cast<P*>(a)->Name];
  std::vector<std::string> names;
  std::set<std::string> taken;
  for (engine::Asset* a : assets) {
    const P* p = static_cast<P*>(a);
    std::string name = uses[p->Name] == 1 && !p->Name.empty() ? p->Name : a->asset_name;
    if (!taken.insert(name).second) continue;
    by_asset[a->asset_name] = name;
    names.push_back(name);
  }
  return names;
}

bool usable(const BusinessModule* b) {
  return b && b->alive() && b->HasLoaded && b->Business_Profile && b->Business_Profile->Usable();
}

// On the screen somewhere: shown, though perhaps scrolled out of its card list's view.
bool shown(const engine::Button* button) {
  return button && button->alive() && button->active_and_enabled();
}

}  // namespace

bool scroll_into_view(engine::Button& button) {
  if (button.clickable()) return true;
  engine::Object* card = &button.object();
  Morvik::CardList* list = nullptr;
  for (; card->parent(); card = card->parent())
    if ((list = card->parent()->get_component<Morvik::CardList>())) break;
  if (!list) return false;
  if (list->Collapsed && (!list->CollapseButton || !list->CollapseButton->Click())) return false;
  const int index = list->RowOf(card);  // in the list's own order, as last laid out
  if (index < 0) return false;
  const int rows = std::max(1, list->VisibleRows);
  for (int guard = 0; guard < 1000 && !button.clickable(); ++guard) {
    engine::Button* by = index < list->ScrollOffset           ? list->ScrollUpButton.get()
                         : index >= list->ScrollOffset + rows ? list->ScrollDownButton.get()
                                                              : nullptr;
    if (!by || !by->Click()) return false;
  }
  return button.clickable();
}

Catalogue Catalogue::read(const engine::Assets& assets) {
  Catalogue c;
  c.businesses =
      display_names<BusinessProfile>(assets.all(BusinessProfile::static_type()), c.business_names);
  const std::vector<engine::Asset*> ups = assets.all(UpgradeProfile::static_type());
  c.upgrades = display_names<UpgradeProfile>(ups, c.upgrade_names);
  std::set<const Morvik::Profile::Currencys*> paid;
  for (engine::Asset* a : assets.all(BusinessProfile::static_type()))
    paid.insert(static_cast<BusinessProfile*>(a)->Collect_Currency);
  for (engine::Asset* a : ups) {
    const auto* u = static_cast<UpgradeProfile*>(a);
    if (u->upgradeType == Morvik::Profile::UpgradeType::Manager)
      c.managers.push_back(c.upgrade_names[a->asset_name]);
    else if (u->Purchase_Currency && !paid.count(u->Purchase_Currency))
      c.tokens_boosts.push_back(c.upgrade_names[a->asset_name]);
  }
  return c;
}

std::string Catalogue::business(const BusinessProfile* p) const {
  if (!p) return "?";
  auto it = business_names.find(p->asset_name);
  return it != business_names.end() ? it->second : p->Name;
}

std::string Catalogue::upgrade(const UpgradeProfile* p) const {
  if (!p) return "?";
  auto it = upgrade_names.find(p->asset_name);
  return it != upgrade_names.end() ? it->second : p->Name;
}

Bot::Bot(Strategy strategy, const Catalogue& catalogue, double hand_delay, bool level_up,
         Habits habits)
    : strategy_(std::move(strategy)),
      catalogue_(catalogue),
      hand_delay_(hand_delay),
      level_up_(level_up),
      habits_(habits) {}

void Bot::attach(engine::World& world) {
  world_ = &world;
  scanned_ = 0;
  last_scanned_ = nullptr;
  businesses_.clear();
  upgrades_.clear();
  paid_in_.clear();
  adverts_.clear();
  menu_opened_ = false;
  watching_ = Watching{};
  refresh_modules();
}

void Bot::refresh_modules() {
  gm_ = GameManager::Instance.get();
  if (!world_) return;
  const std::vector<engine::Component*>& all = world_->components();
  // The world appends new components and erases dead ones in place: while the last component
  // seen still stands where it stood, the ones before it are those seen, and only those after it
  // are new.
  const bool kept = scanned_ == 0 || (scanned_ <= all.size() && all[scanned_ - 1] == last_scanned_);
  if (kept && all.size() == scanned_) return;
  bool appended = kept;
  if (appended)
    for (const BusinessModule* b : businesses_) appended = appended && b->alive();
  if (appended)
    for (const UpgradeModule* u : upgrades_) appended = appended && u->alive();
  if (appended)
    for (const Morvik::AdvertSlot* a : adverts_) appended = appended && a->alive();
  if (!appended) {
    scanned_ = 0;
    businesses_.clear();
    upgrades_.clear();
    paid_in_.clear();
    adverts_.clear();
    rate_slot_.clear();
    business_names_.clear();
    upgrade_names_.clear();
    seen_.clear();
  }
  for (size_t i = scanned_; i < all.size(); ++i) {
    engine::Component* c = all[i];
    if (!c->alive()) continue;
    const ModuleKind kind = module_kind(c);
    if (kind == ModuleKind::Business) {
      auto* b = static_cast<BusinessModule*>(c);
      businesses_.push_back(b);
      if (b->Business_Profile && b->Business_Profile->Collect_Currency &&
          std::find(paid_in_.begin(), paid_in_.end(), b->Business_Profile->Collect_Currency) ==
              paid_in_.end())
        paid_in_.push_back(b->Business_Profile->Collect_Currency);
    } else if (kind == ModuleKind::Upgrade) {
      upgrades_.push_back(static_cast<UpgradeModule*>(c));
    } else if (kind == ModuleKind::Advert) {
      adverts_.push_back(static_cast<Morvik::AdvertSlot*>(c));
    }
  }
  scanned_ = all.size();
  last_scanned_ = scanned_ > 0 ? all.back() : nullptr;
  rate_slot_.resize(businesses_.size(), -2);
  business_names_.resize(businesses_.size());
  upgrade_names_.resize(upgrades_.size());
  seen_.resize(businesses_.size());
  dirty_ = true;
}

// What a component is depends on its class alone: each class is cast once.
Bot::ModuleKind Bot::module_kind(engine::Component* c) {
  const std::type_info* type = &typeid(*c);
  for (const auto& [t, kind] : kinds_)
    if (t == type) return kind;
  const ModuleKind kind = dynamic_cast<BusinessModule*>(c)       ? ModuleKind::Business
                          : dynamic_cast<UpgradeModule*>(c)      ? ModuleKind::Upgrade
                          : dynamic_cast<Morvik::AdvertSlot*>(c) ? ModuleKind::Advert
                                                                 : ModuleKind::Other;
  kinds_.emplace_back(type, kind);
  return kind;
}

const std::string& Bot::named(std::vector<Named>& cache, size_t i, const engine::Asset* profile,
                              const std::string* own_name,
                              const std::map<std::string, std::string>& names) {
  static const std::string unknown = "?";
  if (!profile) return unknown;
  Named& n = cache[i];
  if (n.profile != profile || n.asset_name != profile->asset_name) {
    n.profile = profile;
    n.asset_name = profile->asset_name;
    auto it = names.find(profile->asset_name);
    n.mapped = it != names.end() ? &it->second : nullptr;
  }
  return n.mapped ? *n.mapped : *own_name;
}

const std::string& Bot::business_name(size_t i) {
  const BusinessProfile* p = businesses_[i]->Business_Profile;
  return named(business_names_, i, p, p ? &p->Name : nullptr, catalogue_.business_names);
}

const std::string& Bot::upgrade_name(size_t i) {
  const UpgradeProfile* p = upgrades_[i]->Upgrade_Profile;
  return named(upgrade_names_, i, p, p ? &p->Name : nullptr, catalogue_.upgrade_names);
}

bool Bot::zoo_ready() {
  refresh_modules();
  if (!gm_ || !gm_->HasLoaded) return false;
  for (const BusinessModule* b : businesses_)
    if (b->alive() && b->active_and_enabled() && !b->HasLoaded) return false;
  // Upgrades start once every owned business has; a zoo owning none has nothing to wait for.
  if (gm_->Business.empty()) return true;
  if (!gm_->hasLoadedAllBusinesses) return false;
  // A card not shown yet (a keeper of a business not bought) has not started; it needs no wait.
  for (const UpgradeModule* u : upgrades_)
    if (u->alive() && u->active_and_enabled() && u->Upgrade_Profile &&
        u->Upgrade_Profile->useSaveLoad && !u->HasLoaded)
      return false;
  return true;
}

double Bot::income() const {
  double sum = 0;
  for (const BusinessModule* b : businesses_)
    if (usable(b)) sum += b->IncomePerSecond();
  return sum;
}

double Bot::zoo_income() const {
  return gm_ ? gm_->IncomePerSecond() : 0;
}

void Bot::rates(const std::vector<std::string>& names, std::vector<double>& out) {
  out.assign(names.size(), 0);
  for (size_t i = 0; i < businesses_.size(); ++i) {
    if (!usable(businesses_[i])) continue;
    if (rate_slot_[i] == -2) {
      const std::string& name = business_name(i);
      const auto it = std::find(names.begin(), names.end(), name);
      rate_slot_[i] = it == names.end() ? -1 : static_cast<int>(it - names.begin());
    }
    if (rate_slot_[i] >= 0)
      out[static_cast<size_t>(rate_slot_[i])] += businesses_[i]->IncomePerSecond();
  }
}

double Bot::cash() const {
  if (!gm_) return 0;
  const Morvik::Profile::Currencys* paid = paid_in_.empty() ? nullptr : paid_in_.front();
  if (const Morvik::GameCurrency* rec = gm_->FindCurrency(paid)) return rec->Amount;
  return gm_->Currency.empty() || !gm_->Currency[0] ? 0 : gm_->Currency[0]->Amount;
}

double Bot::rate(size_t i, const Morvik::BusinessStanding& s) const {
  return Morvik::BusinessFigures::Of(*businesses_[i]->Business_Profile, s).income(s, hand_delay_);
}

Offer& Bot::add_offer() {
  if (offer_count_ == offers_.size()) offers_.emplace_back();
  Offer& o = offers_[offer_count_++];
  o.kind = Offer::Kind::Business;
  o.business = nullptr;
  o.upgrade = nullptr;
  o.button = nullptr;
  o.currency = nullptr;
  o.price = 0;
  o.total = 0;
  o.gain = 0;
  return o;
}

void Bot::gather() {
  offer_count_ = 0;
  dirty_ = false;
  cheapest_.clear();
  if (!gm_) {
    offers_.clear();
    return;
  }
  // Only the best return weighs what an offer adds; the other strategies leave every gain at 0.
  const bool gains =
      strategy_.kind == Strategy::Kind::BestReturn || strategy_.then == Strategy::Kind::BestReturn;
  // The business's income now, with the bot's own hand delay: what an offer adds is measured
  // against it. Nothing the game runs comes between these reads, so each business is read once.
  for (size_t i = 0; i < businesses_.size(); ++i) {
    const BusinessModule* b = businesses_[i];
    Seen& seen = seen_[i];
    seen.usable = usable(b);
    seen.now_rate = 0;
    if (!seen.usable) continue;
    const bool owned = b->OwnedTotal > 0;
    float per_second = 0;
    if (gains) {
      const Morvik::BusinessStanding now = Morvik::BusinessStanding::Of(*b);
      const Morvik::BusinessFigures figures =
          Morvik::BusinessFigures::Of(*b->Business_Profile, now);
      seen.now_rate = figures.income(now, hand_delay_);
      per_second = figures.turnRate;
    } else if (owned) {  // the cycle's speed needs no managers
      per_second = Calculator::TurnRate(*b->Business_Profile,
                                        Morvik::BusinessStanding::OfAlone(*b).speedTotal);
    }
    if (owned && per_second > 0 && (shortest_cycle_ == 0 || 1.0 / per_second < shortest_cycle_)) {
      shortest_cycle_ = 1.0 / static_cast<double>(per_second);
      shortest_cycle_of_ = business_name(i);
    }
  }

  for (size_t i = 0; i < businesses_.size(); ++i) {
    BusinessModule* b = businesses_[i];
    if (!seen_[i].usable || b->OwnedTotal >= 100 || !shown(b->PurchaseButton.get())) continue;
    const BusinessProfile& p = *b->Business_Profile;
    Offer& o = add_offer();
    o.kind = Offer::Kind::Business;
    o.business = b;
    o.button = b->PurchaseButton.get();
    o.name = business_name(i);
    o.currency = b->IsOwned ? p.Upgrade_Currency : p.Purchase_Currency;
    o.price = b->IsOwned ? Calculator::CashToUpgrade(*b) : Calculator::CashToPurchase(*b);
    o.total = o.price;
    if (gains) o.gain = rate(i, b->PreviewPurchase()) - seen_[i].now_rate;
  }

  for (size_t ui = 0; ui < upgrades_.size(); ++ui) {
    UpgradeModule* u = upgrades_[ui];
    if (!u->alive() || !u->HasLoaded || !u->Upgrade_Profile) continue;
    const UpgradeProfile& p = *u->Upgrade_Profile;
    BusinessModule* b = p.Is_BusinessUpgrade ? u->business_Module.get() : nullptr;
    if (p.Is_BusinessUpgrade && (!b || !b->IsOwned || !usable(b) || !p.Business_Profile)) continue;
    // What the upgrade would add to the income of each owned business it reaches.
    auto gain = [&](auto preview) {
      double sum = 0;
      for (size_t i = 0; i < businesses_.size(); ++i) {
        const BusinessModule* x = businesses_[i];
        if (!seen_[i].usable || x->OwnedTotal <= 0 || (b && x != b)) continue;
        sum += rate(i, preview(*x)) - seen_[i].now_rate;
      }
      return sum;
    };

    const bool purchasable =
        (!u->IsOwned || p.Can_PurchaseAgain) && shown(u->UpgradePurchaseButton.get());
    if (purchasable) {
      Offer& o = add_offer();
      o.kind = Offer::Kind::Upgrade;
      o.upgrade = u;
      o.button = u->UpgradePurchaseButton.get();
      o.name = upgrade_name(ui);
      o.currency = p.Purchase_Currency;
      o.price = static_cast<double>(p.Purchase_Cost);
      o.total = o.price;
      if (gains) o.gain = gain([u](const BusinessModule& x) { return u->PreviewPurchase(x); });
    }

    const bool levelable = p.Can_LevelUp_Upgrade && u->IsOwned && p.Level_Current < p.Level_Max &&
                           shown(u->UpgradeUpgradeButton.get());
    if (levelable) {
      Offer& o = add_offer();
      o.kind = Offer::Kind::UpgradeLevel;
      o.upgrade = u;
      o.button = u->UpgradeUpgradeButton.get();
      o.name = upgrade_name(ui);
      o.currency = p.Upgrade_Currency;
      o.price = static_cast<double>(p.Upgrade_Cost);
      o.total = o.price * std::max(1, p.Upgrades_ToLevelUp - p.LevelUp_Progress);
      b = nullptr;  // a level counts wherever the upgrade manages
      if (gains) o.gain = gain([u](const BusinessModule& x) { return u->PreviewLevelUp(x); });
    }
  }
  offers_.resize(offer_count_);

  saving_for_boost_ = false;
  if (habits_.saving)
    for (const Offer& o : offers_)
      if (o.kind == Offer::Kind::Upgrade && !o.upgrade->IsOwned &&
          std::find(paid_in_.begin(), paid_in_.end(), o.currency) == paid_in_.end())
        saving_for_boost_ = true;

  for (const Offer& o : offers_) {
    if (!o.currency || !(o.price == o.price) || held_back(o)) continue;  // never affordable
    auto it = std::find_if(cheapest_.begin(), cheapest_.end(),
                           [&](const auto& c) { return c.first == o.currency; });
    if (it == cheapest_.end())
      cheapest_.emplace_back(o.currency, o.price);
    else if (o.price < it->second)
      it->second = o.price;
  }
}

double Bot::cheapest_unaffordable() {
  refresh_modules();
  gather();
  // In the currency the businesses pay out: what the time away is paid in.
  const Morvik::Profile::Currencys* paid = paid_in_.empty() ? nullptr : paid_in_.front();
  double cheapest = -1;
  for (const Offer& o : offers_)
    if (o.currency == paid && !affordable(o) && (cheapest < 0 || o.price < cheapest))
      cheapest = o.price;
  return cheapest;
}

bool Bot::any_affordable() const {
  for (const auto& [currency, price] : cheapest_) {
    const Morvik::GameCurrency* rec = gm_ ? gm_->FindCurrency(currency) : nullptr;
    if (rec && rec->Amount >= price) return true;
  }
  return false;
}

bool Bot::held_back(const Offer& o) const {
  return saving_for_boost_ && !(o.kind == Offer::Kind::Upgrade && !o.upgrade->IsOwned) &&
         std::find(paid_in_.begin(), paid_in_.end(), o.currency) == paid_in_.end();
}

bool Bot::affordable(const Offer& o) const {
  const Morvik::GameCurrency* rec = gm_ ? gm_->FindCurrency(o.currency) : nullptr;
  return rec && rec->Amount >= o.price;
}

const Offer* Bot::choose_by(Strategy::Kind kind) const {
  const Offer* best = nullptr;
  // Offers of one currency come in runs; nothing changes the records while choosing.
  const Morvik::Profile::Currencys* asked = nullptr;
  const Morvik::GameCurrency* rec = nullptr;
  bool found = false;
  for (const Offer& o : offers_) {
    if (std::find(paid_in_.begin(), paid_in_.end(), o.currency) == paid_in_.end()) {
      if (!found || o.currency != asked) {
        asked = o.currency;
        rec = gm_ ? gm_->FindCurrency(asked) : nullptr;
        found = true;
      }
      if (!(rec && rec->Amount >= o.price) || held_back(o)) continue;  // not reachable
    }
    if (!best) {
      best = &o;
      continue;
    }
    if (kind == Strategy::Kind::Cheapest) {
      if (o.price < best->price) best = &o;
    } else {
      // Most added income per price; among offers that add nothing, the cheapest.
      const double r = o.total > 0 ? o.gain / o.total : 0;
      const double rb = best->total > 0 ? best->gain / best->total : 0;
      if (r > rb || (r == rb && o.price < best->price)) best = &o;
    }
  }
  return best;
}

const Offer* Bot::choose_ordered() {
  while (order_step_ < strategy_.steps.size()) {
    const OrderStep& step = strategy_.steps[order_step_];
    bool done = false, present = false;
    if (step.kind == OrderStep::Kind::Business) {
      for (size_t i = 0; i < businesses_.size(); ++i)
        if (const BusinessModule* b = businesses_[i]; usable(b) && business_name(i) == step.name) {
          present = true;
          done = b->OwnedTotal >= step.target || b->OwnedTotal >= 100;
          break;
        }
    } else {
      for (size_t i = 0; i < upgrades_.size(); ++i)
        if (const UpgradeModule* u = upgrades_[i];
            u->alive() && u->HasLoaded && upgrade_name(i) == step.name) {
          const UpgradeProfile& p = *u->Upgrade_Profile;
          present = true;
          if (step.kind == OrderStep::Kind::Upgrade)
            done = u->OwnedTotal >= step.target || (u->IsOwned && !p.Can_PurchaseAgain);
          else
            done = p.Level_Current >= step.target || p.Level_Current >= p.Level_Max ||
                   !p.Can_LevelUp_Upgrade;
          break;
        }
    }
    if (!done) {
      if (!present) return nullptr;  // not in the zoo yet: wait for it
      const Offer::Kind want = step.kind == OrderStep::Kind::Business  ? Offer::Kind::Business
                               : step.kind == OrderStep::Kind::Upgrade ? Offer::Kind::Upgrade
                                                                       : Offer::Kind::UpgradeLevel;
      for (const Offer& o : offers_)
        if (o.kind == want && o.name == step.name) return &o;
      return nullptr;  // its button is not on offer yet
    }
    ++order_step_;
  }
  return strategy_.then == Strategy::Kind::None ? nullptr : choose_by(strategy_.then);
}

const Offer* Bot::choose() {
  if (strategy_.kind == Strategy::Kind::Order) return choose_ordered();
  return choose_by(strategy_.kind);
}

bool Bot::collect() {
  bool any = false;
  for (BusinessModule* b : businesses_) {
    // A business in its cycle has nothing to collect: that test comes first.
    if (b->IsInTurn || !b->IsOwned || b->IsAutoCollecting || !b->alive()) continue;
    engine::Button* c = b->CollectButton.get();
    // Click() takes the press only when the button is clickable.
    if (c && c->interactable) any |= c->Click();
  }
  return any;
}

bool Bot::buy(const Offer& o, double now, Timeline& timeline) {
  if (!o.button || !o.button->interactable || !scroll_into_view(*o.button)) return false;
  Event e;
  e.time = now;
  e.name = o.name;
  e.price = o.price;
  if (o.currency) e.currency = o.currency->Name;
  switch (o.kind) {
    case Offer::Kind::Business: {
      const int32_t before = o.business->OwnedTotal;
      o.button->Click();
      if (o.business->OwnedTotal == before) return false;
      e.kind = before == 0 ? EventKind::BusinessBought : EventKind::BusinessLevel;
      e.level = o.business->OwnedTotal;
      break;
    }
    case Offer::Kind::Upgrade: {
      const int32_t before = o.upgrade->OwnedTotal;
      o.button->Click();
      if (o.upgrade->OwnedTotal == before) return false;
      e.kind = EventKind::UpgradeBought;
      e.level = o.upgrade->OwnedTotal;
      e.manager = o.upgrade->Upgrade_Profile->upgradeType == Morvik::Profile::UpgradeType::Manager;
      break;
    }
    case Offer::Kind::UpgradeLevel: {
      const UpgradeProfile& p = *o.upgrade->Upgrade_Profile;
      const int32_t level = p.Level_Current, progress = p.LevelUp_Progress;
      o.button->Click();
      if (p.Level_Current == level && p.LevelUp_Progress == progress) return false;
      e.kind = EventKind::UpgradeLevelPaid;
      e.level = p.Level_Current;
      e.manager = p.upgradeType == Morvik::Profile::UpgradeType::Manager;
      break;
    }
  }
  dirty_ = true;
  e.cash = cash();
  e.income = income();
  timeline.events.push_back(std::move(e));
  return true;
}

void Bot::record_level(double now, Timeline& timeline) {
  Event e;
  e.time = now;
  e.kind = EventKind::PlayerLevel;
  e.level = static_cast<int>(gm_->Level);
  e.cash = cash();
  e.income = income();
  timeline.events.push_back(std::move(e));
}

Bot::Step Bot::decide(double now, Timeline& timeline) {
  Step step;
  refresh_modules();
  if (!gm_ || !gm_->HasLoaded) return step;
  // An advert covers the screen while it shows: the player watches it.
  if (advert_on_screen(now, timeline, step)) return step;
  // The reward panel covers the zoo while it is open: the player collects its prize first.
  if (const RewardManager* rewards = RewardManager::Instance.get();
      rewards && rewards->RewardPanelMain && rewards->RewardPanelMain->blocksRaycasts) {
    take_prize(now, timeline, step);
    return step;
  }
  // The hourly bonus, achievements, crates and adverts open the reward panel; just after a start
  // the welcome-back and the daily reward come first, so that no panel opened now covers theirs.
  const bool settled = world_->host().clock.timeSinceLevelLoad >= kWelcomeWait;
  if (settled) {
    if (const RewardManager* rewards = RewardManager::Instance.get(); rewards && habits_.hourly)
      if (engine::Button* claim = rewards->ClaimHourlyButton.get(); claim && claim->clickable()) {
        claim->Click();
        return step;
      }
    if (claim_achievement(now, timeline) || open_crate(now, timeline)) return step;
    close_menu();
  }
  collect();  // collections change no price: the offers stand
  if (engine::Button* up = gm_->LevelUpButton.get(); level_up_ && up && up->clickable()) {
    const float before = gm_->Level;
    up->Click();
    if (const RewardManager* rewards = RewardManager::Instance.get();
        rewards && rewards->RewardPanelMain && rewards->RewardPanelMain->blocksRaycasts)
      return step;  // the level rises when its reward is collected
    if (gm_->Level != before) {
      Event e;
      e.time = now;
      e.kind = EventKind::PlayerLevel;
      e.level = static_cast<int>(gm_->Level);
      e.cash = cash();
      e.income = income();
      timeline.events.push_back(std::move(e));
      step.levelled_up = true;
      dirty_ = true;
      // The new level begins at the next start; a purchase now would save the state the
      // level-up has just cleared.
      return step;
    }
  }
  if (dirty_ || now - gathered_at_ >= kGatherEvery) {
    gather();
    gathered_at_ = now;
  }
  // Cash only grows between two looks: nothing affordable now means nothing was since the last.
  step.nothing_affordable = !any_affordable();
  for (int n = 0; n < kMostPurchasesPerLook && !step.nothing_affordable; ++n) {
    if (dirty_) {
      gather();
      gathered_at_ = now;
    }
    const Offer* o = choose();
    if (!o || !affordable(*o) || !buy(*o, now, timeline)) break;
  }
  // An advert covers the screen: watched once the look's purchases are made.
  if (settled) watch_advert(now, timeline);
  return step;
}

}  // namespace app::sim
