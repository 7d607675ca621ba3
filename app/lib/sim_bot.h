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

namespace engine {
class Asset;
class Assets;
class Button;
class Component;
class World;
}  // namespace engine

namespace Morvik {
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
  std::vector<std::string> managers;                  // the upgrades that are managers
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

class Bot {
 public:
  // `hand_delay`: how long, on average, a finished cycle waits for the player's click.
  // `level_up`: whether the bot presses the level-up button when it shows. The catalogue stays
  // as it was read while the bot lives.
  Bot(Strategy strategy, const Catalogue& catalogue, double hand_delay, bool level_up = true);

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

  // The income per second of the zoo as it stands: every owned business's payout per cycle over
  // its cycle time.
  double income() const;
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

  enum class ModuleKind : uint8_t { Other, Business, Upgrade };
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
  bool welcome_ = false;
  engine::World* world_ = nullptr;
  Morvik::GameManager* gm_ = nullptr;
  size_t component_count_ = 0;
  std::vector<Morvik::BusinessModule*> businesses_;
  std::vector<Morvik::UpgradeModule*> upgrades_;
  std::vector<const Morvik::Profile::Currencys*> paid_in_;  // what businesses pay out
  std::vector<Offer> offers_;
  size_t offer_count_ = 0;
  // Per currency of the offers, the lowest price that is a number.
  std::vector<std::pair<const Morvik::Profile::Currencys*, double>> cheapest_;
  std::vector<Seen> seen_;
  std::vector<Named> business_names_, upgrade_names_;
  std::vector<std::pair<const std::type_info*, ModuleKind>> kinds_;
  bool dirty_ = true;
  double gathered_at_ = -1e300;
  size_t order_step_ = 0;
  double shortest_cycle_ = 0;
  std::string shortest_cycle_of_;
};

}  // namespace app::sim
