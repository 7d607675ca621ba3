// The figures a business's frame reads every frame: its price, one collection's payout and the
// share of a cycle one frame adds. They change only with a level, a factor, the profile or the
// frame time, so they are kept with the inputs they came from and worked out again when one moves.
#pragma once

#include <cstdint>

namespace engine {
struct FrameClock;
}

namespace Morvik {

class BusinessModule;

class BusinessEconomy {
 public:
  struct Figures {
    double price = 0;   // to buy the business, or to add a level once it is owned
    double payout = 0;  // one collection, with the collect factor applied once more
    float turnStep = 0;
    uint64_t serial = 0;  // moves on whenever the figures were worked out again
  };

  // The figures for the business as it stands now.
  const Figures& get(const BusinessModule& business);

 private:
  // Compared bit for bit: a not-a-number input that stays the same is not worked out again on
  // every frame. With curves the plain figures do not count and are kept at zero.
  struct Inputs {
    const void* profile = nullptr;
    uint64_t curveEdits = 0;
    float level = 0, speedTotal = 0, collectTotal = 0, managerLevels = 0, dt = 0;
    int32_t owned = 0;
    bool useCurves = false, isOwned = false, hasManagers = false;
    // Looked at only without curves, so last.
    float turnTime = 0;
    double purchaseCost = 0, growthRate = 0, initialCollect = 0, productionRate = 0;
  };

  Figures figures_;
  const engine::FrameClock* clock_ = nullptr;
  bool valid_ = false;
  Inputs inputs_{};
};

}  // namespace Morvik
