// Base of the components that register with the game manager: what it asks of them.
#pragma once

#include <string>

#include "platform/component.h"

namespace Morvik {

// Businesses and upgrades register through AddBusiness and AddUpgrade; any other component with
// saved state (statistics, achievements, options, rewards) through GameManager::AddModule. The
// game manager knows them only by these operations, so that it builds on none of them.
class GameModule : public engine::Component {
 public:
  static const engine::TypeInfo& static_type();

  // Part of GameManager::Save: write this module's keys (the game manager flushes).
  virtual void Save() {}
  // Part of GameManager::LevelUpSave: keep or delete this module's keys for the next level.
  virtual void LevelUpSave() {}
  // Part of GameManager::ResetEverything: delete this module's keys not marked to survive it.
  virtual void ResetEverything() {}
  // Whether the module has loaded its saved state; the game manager's start waits for it.
  virtual bool ModuleLoaded() const { return true; }
  // What an owned business earns while the game is closed: its name, the payout of one cycle,
  // the plain length of a cycle in seconds and how many of its managers collect on their own.
  struct IdleIncome {
    const std::string* name = nullptr;
    double payout = 0;
    float cycle = 0;
    int collectors = 0;
  };
  // False for a module that earns nothing while away.
  virtual bool EarnsWhileAway(IdleIncome& out) const {
    (void)out;
    return false;
  }
  // What the module earns per second on its own, with no one collecting by hand; 0 by default.
  virtual double AutoIncomePerSecond() const { return 0; }
  // The sprite shown for the module in the game manager's panels of global effects, or null.
  virtual const std::string* Icon() const { return nullptr; }
};

}  // namespace Morvik
