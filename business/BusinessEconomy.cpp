// The business figures, worked out again only when their inputs move.
#include "business/BusinessEconomy.h"

#include <bit>
#include <cstring>

#include "business/BusinessModule.h"
#include "business/BusinessProfile.h"
#include "business/Calculator.h"
#include "core/GameManager.h"
#include "platform/curve.h"
#include "platform/host.h"

namespace Morvik {

namespace {

template <class T>
uint64_t Bits(T v) {
  if constexpr (sizeof(T) == 8) {
    return std::bit_cast<uint64_t>(v);
  } else if constexpr (sizeof(T) == 4) {
    return std::bit_cast<uint32_t>(v);
  } else {
    static_assert(sizeof(T) == 1);
    return std::bit_cast<uint8_t>(v);
  }
}

// Stores the value and gathers whether its bits differ from those kept, without a branch: this
// runs for every business on every frame.
template <class T>
void Keep(T& kept, T now, uint64_t& differ) {
  differ |= Bits(kept) ^ Bits(now);
  kept = now;
}

}  // namespace

const BusinessEconomy::Figures& BusinessEconomy::get(const BusinessModule& business) {
  const Profile::BusinessProfile* profile = business.Business_Profile;
  if (!profile) {
    valid_ = false;
    const uint64_t serial = figures_.serial + 1;
    figures_ = Figures{};
    figures_.serial = serial;
    return figures_;
  }
  if (!clock_) clock_ = &business.host().clock;
  const Profile::BusinessProfile& p = *profile;
  // The reads of the formulas' module versions (Calculator::Level, SpeedMultiTotal and
  // CollectMultiTotal), with the game manager looked up once.
  const GameManager* gm = GameManager::Instance.get();
  const float globalSpeed = gm ? gm->GlobalSpeedM : 1;
  const float globalCollect = gm ? gm->GlobalCollectM : 1;
  float managerLevels = 0;
  const bool hasManagers = Calculator::ManagerLevels(business, managerLevels);
  const bool plain = !p.UseCurves;

  Inputs& in = inputs_;
  uint64_t differ = valid_ ? 0 : 1;
  Keep<const void*>(in.profile, profile, differ);
  Keep(in.curveEdits, engine::ValueCurve::edits(), differ);
  Keep(in.purchaseCost, plain ? p.Purchase_Cost : 0.0, differ);
  Keep(in.growthRate, plain ? p.Growth_Rate : 0.0, differ);
  Keep(in.initialCollect, plain ? p.Initial_Collect : 0.0, differ);
  Keep(in.productionRate, plain ? p.Production_Rate : 0.0, differ);
  Keep(in.turnTime, plain ? p.Turn_Time : 0.0f, differ);
  Keep(in.level, gm ? gm->Level : 0.0f, differ);
  Keep(in.speedTotal, globalSpeed * business.Speed_Multiplier, differ);
  Keep(in.collectTotal, globalCollect * business.Collect_Multiplier, differ);
  Keep(in.managerLevels, managerLevels, differ);
  Keep(in.dt, clock_->deltaTime, differ);
  Keep(in.owned, business.OwnedTotal, differ);
  Keep(in.useCurves, p.UseCurves, differ);
  Keep(in.isOwned, business.IsOwned, differ);
  Keep(in.hasManagers, hasManagers, differ);
  if (differ == 0) return figures_;

  valid_ = true;
  figures_.price = in.isOwned ? Calculator::CashToUpgrade(p, in.level, in.owned)
                              : Calculator::CashToPurchase(p, in.level);
  figures_.payout =
      Calculator::CashToCollect(p, in.owned, in.collectTotal, in.hasManagers, in.managerLevels) *
      static_cast<double>(in.collectTotal);
  figures_.turnStep = Calculator::TurnTime(p, in.speedTotal, in.dt);
  ++figures_.serial;
  return figures_;
}

}  // namespace Morvik
