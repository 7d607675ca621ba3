// The simulated player: reads the zoo as a player sees it (prices, amounts, which buttons can be
// pressed) and acts only by clicking the buttons a player clicks.
#pragma once

#include <map>
#include <string>
#include <vector>

#include "app/lib/sim_report.h"
#include "app/lib/sim_strategy.h"

namespace engine {
class Assets;
class Button;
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
  // `level_up`: whether the bot presses the level-up button when it shows.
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
  bool affordable(const Offer& o) const;
  bool reachable(const Offer& o) const;
  const Offer* choose();
  const Offer* choose_by(Strategy::Kind kind) const;
  const Offer* choose_ordered();
  // Clicks the offer's button; records and returns true when the purchase went through.
  bool buy(const Offer& o, double now, Timeline& timeline);

  Strategy strategy_;
  const Catalogue& catalogue_;
  double hand_delay_;
  bool level_up_;
  engine::World* world_ = nullptr;
  Morvik::GameManager* gm_ = nullptr;
  size_t component_count_ = 0;
  std::vector<Morvik::BusinessModule*> businesses_;
  std::vector<Morvik::UpgradeModule*> upgrades_;
  std::vector<const Morvik::Profile::Currencys*> paid_in_;  // what businesses pay out
  std::vector<Offer> offers_;
  bool dirty_ = true;
  double gathered_at_ = -1e300;
  size_t order_step_ = 0;
  double shortest_cycle_ = 0;
  std::string shortest_cycle_of_;
};

}  // namespace app::sim
