// What a business asks of the managers and boosts applied to it; the upgrades build on it.
#pragma once

#include <cstdint>
#include <optional>

#include "core/GameModule.h"

namespace Morvik {

class BusinessModule;

class BusinessUpgrade : public GameModule {
 public:
  static const engine::TypeInfo& static_type();

  // The level its profile stands at, which a manager adds to the payout; none without a profile.
  // The businesses keep their managers' sum until the world counts an edit: the upgrade says
  // LevelMoved() whenever it changes the level, and the runner's writes count by themselves.
  virtual std::optional<int32_t> LevelCurrent() const = 0;
  // Whether it collects the business's payouts on its own.
  virtual bool CanAutoCollect() const = 0;
  // Points the upgrade at `business` when its profile names that business's profile.
  virtual void AttachIfFor(BusinessModule& business) = 0;

 protected:
  void LevelMoved();
};

}  // namespace Morvik
