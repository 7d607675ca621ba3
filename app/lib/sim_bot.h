// The simulated player: reads the zoo as a player sees it (prices, amounts, which buttons can be
// pressed) and acts only by clicking the buttons a player clicks.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <typeinfo>
#include <utility>
#include <vector>

#include "app/lib/sim_report.h"
#include "app/lib/sim_strategy.h"
#include "business/BusinessEconomy.h"
#include "platform/handle.h"

namespace engine {
class Asset;
class Assets;
class Button;
class Component;
class Object;
class World;
}  // namespace engine

namespace Morvik {
class AdvertSlot;
class BusinessModule;
class GameCurrency;
class GameManager;
class UpgradeModule;
namespace Profile {
class BusinessProfile;
class Currencys;
class UpgradeProfile;
}  // namespace Profile
}  // namespace Morvik

namespace app::sim {

// The zoo's businesses and upgrades by the names reports and files use: a profile's Name, or its
// asset name where two profiles share a Name.
struct Catalogue {
  std::vector<std::string> businesses;
  std::vector<std::string> upgrades;
  std::vector<std::string> managers;       // the upgrades that are managers
  std::vector<std::string> tokens_boosts;  // boosts priced in a currency no business pays out
  std::map<std::string, std::string> business_names;  // asset name -> name
  std::map<std::string, std::string> upgrade_names;

  static Catalogue read(const engine::Assets& assets);
  std::string business(const Morvik::Profile::BusinessProfile* p) const;
  std::string upgrade(const Morvik::Profile::UpgradeProfile* p) const;
};

// Something the player can buy, now or once it can pay, and the button that buys it.
struct Offer {
  enum class Kind { Business, Upgrade, UpgradeLevel };
  Kind kind = Kind::Business;
  Morvik::BusinessModule* business = nullptr;
  Morvik::UpgradeModule* upgrade = nullptr;
  engine::Button* button = nullptr;
  const Morvik::Profile::Currencys* currency = nullptr;
  std::string name;
  double price = 0;  // of one click
  double total = 0;  // of what the gain needs: the remaining payments of an upgrade level
  double gain = 0;   // income per second added
};

// What an engaged player does besides collecting and buying; each habit can be turned off, so
// that designers can compare.
struct Habits {
  bool achievements = true;   // claims every reached achievement from the menu's list
  bool hourly = true;         // claims the hourly bonus once its countdown has run out
  bool adverts = true;        // watches the advert offers, at most one every `advert_every`
  bool crates = true;         // opens a shop crate whose prizes are worth more than its price
  bool saving = true;         // spends Tokens on nothing else while a Tokens boost is not owned
  double advert_every = 300;  // game seconds from one advert watched to the next

  // Turns off the habits named in a list such as "adverts,crates"; false with the reason when a
  // name is not a habit.
  bool turn_off(const std::string& list, std::string& error);
  // "every habit", or what is off: "no adverts, no crates".
  std::string describe() const;
};

// Brings the card that holds `button` into its list's view by the list's own buttons: opens a
// collapsed list, then scrolls. False when it cannot be brought into view.
bool scroll_into_view(engine::Button& button);

class Bot {
 public:
  // `hand_delay`: how long, on average, a finished cycle waits for the player's click.
  // `level_up`: whether the bot presses the level-up button when it shows. The catalogue stays
  // as it was read while the bot lives.
  Bot(Strategy strategy, const Catalogue& catalogue, double hand_delay, bool level_up = true,
      Habits habits = {});

  // Looks the zoo up again: after a start or restart, or when scenes were added.
  void attach(engine::World& world);

  struct Step {
    bool levelled_up = false;
    bool nothing_affordable = false;  // at this look, before buying: the player just waited
  };
  // One look at the game: collects what is ready, levels up when it can, and buys by the
  // strategy. Records what it bought in `timeline` at time `now`.
  Step decide(double now, Timeline& timeline);

  // The cheapest price on offer above what its currency's record holds, or -1.
  double cheapest_unaffordable();
  // True once after the bot has collected a welcome-back reward.
  bool take_welcome() { return std::exchange(welcome_, false); }

  // The game has started: the game manager, the businesses and the upgrades have loaded.
  bool zoo_ready();

  // The income per second of the zoo as the game shows it on the cards: every owned business's
  // rate, collected by hand or not.
  double income() const;
  // The zoo's total on the HUD: what the businesses that collect on their own earn.
  double zoo_income() const;
  // Each business's rate as its card shows it, by the names in `names` (0: not owned).
  void rates(const std::vector<std::string>& names, std::vector<double>& out);
  // The amount of the currency the businesses pay out.
  double cash() const;
  const std::vector<Offer>& offers() const { return offers_; }
  // The shortest cycle of an owned business seen at the looks so far (0: none yet), and whose.
  double shortest_cycle() const { return shortest_cycle_; }
  const std::string& shortest_cycle_of() const { return shortest_cycle_of_; }
  // Reads the offers afresh (the next decision does so by itself when it needs to).
  void gather();

 private:
  void refresh_modules();
  bool collect();
  void record_level(double now, Timeline& timeline);
  bool affordable(const Offer& o) const;
  const Offer* choose();
  const Offer* choose_by(Strategy::Kind kind) const;
  const Offer* choose_ordered();
  // Clicks the offer's button; records and returns true when the purchase went through.
  bool buy(const Offer& o, double now, Timeline& timeline);

  // Whether some offer is affordable: some currency's record holds its offers' lowest price.
  bool any_affordable() const;
  // Whether the bot keeps its Tokens from the offer, saving for a Tokens boost not yet owned.
  bool held_back(const Offer& o) const;

  // The engaged player's habits (sim_bot_habits.cpp); each returns true when it clicked something
  // that the look should end on.
  bool take_prize(double now, Timeline& timeline, Step& step);
  bool watch_advert(double now, Timeline& timeline);
  // Notes an advert watched to its end once it has closed; true while one is on screen.
  bool advert_on_screen(double now, Timeline& timeline, Step& step);
  bool claim_achievement(double now, Timeline& timeline);
  bool open_crate(double now, Timeline& timeline);
  // Shows the menu panel that holds `inside`, opening the menu first; true when it shows.
  bool show_menu_panel(engine::Object* inside);
  void close_menu();
  void record(double now, Timeline& timeline, EventKind kind, const std::string& name,
              double price = 0, const std::string& currency = {}, const std::string& source = {});
  // The catalogue's names of the businesses_ and upgrades_ at index i, looked up again only
  // when the profile or its asset name changed.
  const std::string& business_name(size_t i);
  const std::string& upgrade_name(size_t i);
  // The next offer slot of a gather; slots keep their name buffers from gather to gather.
  Offer& add_offer();

  struct Named {
    const void* profile = nullptr;
    std::string asset_name;
    const std::string* mapped = nullptr;  // the catalogue's entry, or null: the profile's Name
  };
  const std::string& named(std::vector<Named>& cache, size_t i, const engine::Asset* profile,
                           const std::string* own_name,
                           const std::map<std::string, std::string>& names);

  enum class ModuleKind : uint8_t { Other, Business, Upgrade, Advert };
  ModuleKind module_kind(engine::Component* c);

  // A business as one gather reads it.
  struct Seen {
    bool usable = false;
    double now_rate = 0;  // its income now, with the bot's hand delay
  };
  // The income per second of businesses_[i] standing so, with the bot's hand delay.
  double rate(size_t i, const Morvik::BusinessStanding& s) const;

  Strategy strategy_;
  const Catalogue& catalogue_;
  double hand_delay_;
  bool level_up_;
  Habits habits_;
  // The advert offers; when each kind was last watched (kept through restarts), and the last of
  // all.
  std::vector<Morvik::AdvertSlot*> adverts_;
  std::vector<std::pair<const std::type_info*, double>> watched_at_;
  double last_advert_ = -1e300;
  // The advert on screen: which offer, the service's earned count before it, and for the double
  // value what the prize was and the level before it.
  struct Watching {
    bool on = false;
    std::string offer;
    int earned_before = 0;
    double prize = 0;
    std::string currency;
    float level = 0;
  } watching_;
  bool menu_opened_ = false;  // the bot opened the menu and closes it when done
  double next_claim_look_ = 0;
  // Some Tokens boost shown and not owned: Tokens go to nothing else (with the saving habit).
  bool saving_for_boost_ = false;
  bool welcome_ = false;
  engine::World* world_ = nullptr;
  Morvik::GameManager* gm_ = nullptr;
  // The world's components classified so far, and the last of them.
  size_t scanned_ = 0;
  engine::Ref<engine::Component> last_scanned_;
  std::vector<Morvik::BusinessModule*> businesses_;
  std::vector<Morvik::UpgradeModule*> upgrades_;
  std::vector<const Morvik::Profile::Currencys*> paid_in_;  // what businesses pay out
  std::vector<Offer> offers_;
  size_t offer_count_ = 0;
  // Per currency of the offers, the lowest price that is a number.
  std::vector<std::pair<const Morvik::Profile::Currencys*, double>> cheapest_;
  std::vector<Seen> seen_;
  std::vector<Named> business_names_, upgrade_names_;
  std::vector<int> rate_slot_;  // per business, its index in the names rates() was asked for
  std::vector<std::pair<const std::type_info*, ModuleKind>> kinds_;
  bool dirty_ = true;
  double gathered_at_ = -1e300;
  size_t order_step_ = 0;
  double shortest_cycle_ = 0;
  std::string shortest_cycle_of_;
};

}  // namespace app::sim
