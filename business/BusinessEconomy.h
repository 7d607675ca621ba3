// What a business's price, payout and cycle depend on, and the figures worked out from it: the
// business's frame reads them every frame, a preview of a purchase reads them for a changed
// standing.
#pragma once

#include <cstddef>
#include <cstdint>

#include "platform/bit_cast.h"

namespace Morvik {

class BusinessModule;
namespace Profile {
class BusinessProfile;
}

// Everything of a business and the game the economy formulas read, besides the profile.
struct BusinessStanding {
  int32_t owned = 0;
  bool isOwned = false;
  bool hasManagers = false;
  bool autoCollecting = false;  // no wait for a click between two cycles
  float level = 0;              // the player level
  float speedTotal = 1;         // SpeedMultiTotal
  float collectTotal = 1;       // CollectMultiTotal
  float managerLevels = 0;      // counts only with hasManagers

  // The business as it stands now.
  static BusinessStanding Of(const BusinessModule& business);
  // The same without its managers, which are left as none.
  static BusinessStanding OfAlone(const BusinessModule& business);
  // Bit for bit: a not-a-number that stays the same is the same standing.
  bool same(const BusinessStanding& o) const {
    return owned == o.owned && isOwned == o.isOwned && hasManagers == o.hasManagers &&
           autoCollecting == o.autoCollecting && Bits(level) == Bits(o.level) &&
           Bits(speedTotal) == Bits(o.speedTotal) && Bits(collectTotal) == Bits(o.collectTotal) &&
           Bits(managerLevels) == Bits(o.managerLevels);
  }
  static uint32_t Bits(float v) { return engine::bit_cast<uint32_t>(v); }
};

// The figures of a business standing so.
struct BusinessFigures {
  double price = 0;      // to buy the business, or to add a level once it is owned
  double payout = 0;     // one collection, with the collect factor applied once more
  float turnRate = 0;    // the share of a cycle one second adds
  double perSecond = 0;  // one payout per cycle at the cycle's speed; 0 while not owned
  float turnStep(float dt) const { return dt * turnRate; }
  // Income per second: one payout per cycle, and `handDelay` seconds of waiting for the click
  // after each cycle that is not collected by itself. 0 for a business not owned.
  double income(const BusinessStanding& s, double handDelay) const;

  static BusinessFigures Of(const Profile::BusinessProfile& profile, const BusinessStanding& s);
};

// The figures of one business, worked out again only when its standing or its profile moves. The
// managers' levels are summed again only when the list of managers or the world's edit count
// moved: a level is raised, loaded or reset by its upgrade, which counts the edit, or written by
// the runner, which counts every write.
class BusinessEconomy {
 public:
  const BusinessFigures& get(const BusinessModule& business);
  // The standing the figures last given were worked out for.
  const BusinessStanding& standing() const { return standing_; }
  // Moves on whenever the figures are worked out again.
  uint64_t serial() const { return serial_; }

 private:
  // What the figures read of the profile; without curves its plain numbers, which are kept at
  // zero with curves.
  struct ProfileInputs {
    const Profile::BusinessProfile* profile = nullptr;
    uint64_t curves = 0;
    bool useCurves = false;
    float turnTime = 0;
    double purchaseCost = 0, growthRate = 0, initialCollect = 0, productionRate = 0;
    static ProfileInputs Of(const Profile::BusinessProfile* profile);
    // What `Of(profile)` would give, bit for bit, without making it.
    bool same(const Profile::BusinessProfile* profile) const;
  };
  // The list of managers the levels were summed from, and the world's edits then.
  struct ManagersSeen {
    const void* list = nullptr;
    size_t count = 0;
    uint64_t edits = 0;
    bool valid = false;
  };

  // The figures given last still hold: every input is as it was.
  bool current(const BusinessModule& business, uint64_t edits) const;
  // Works the figures out again where an input moved.
  const BusinessFigures& Update(const BusinessModule& business, uint64_t edits);

  BusinessFigures figures_;
  uint64_t serial_ = 0;
  bool valid_ = false;
  BusinessStanding standing_;
  ProfileInputs profile_;
  ManagersSeen managers_;
};

}  // namespace Morvik
