// The business figures, worked out again only when their inputs move.
#include "business/BusinessEconomy.h"

#include <bit>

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

template <class T>
bool SameBits(T a, T b) {
  return Bits(a) == Bits(b);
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

  // Every frame of every business asks, and nearly always nothing moved: the inputs are compared
  // first, in the order they most often differ, and kept only when one did.
  const Inputs& in = inputs_;
  const uint64_t curveEdits = engine::ValueCurve::edits();
  const float level = gm ? gm->Level : 0.0f;
  const float speedTotal = globalSpeed * business.Speed_Multiplier;
  const float collectTotal = globalCollect * business.Collect_Multiplier;
  const float dt = clock_->deltaTime;
  // With curves the plain figures are kept at zero, so they need no look while curves stay on.
  const bool same =
      valid_ && in.owned == business.OwnedTotal && SameBits(in.managerLevels, managerLevels) &&
      in.hasManagers == hasManagers && SameBits(in.speedTotal, speedTotal) &&
      SameBits(in.collectTotal, collectTotal) && SameBits(in.level, level) &&
      in.isOwned == business.IsOwned && SameBits(in.dt, dt) && in.profile == profile &&
      in.useCurves == p.UseCurves && in.curveEdits == curveEdits &&
      (p.UseCurves ||
       (SameBits(in.purchaseCost, p.Purchase_Cost) && SameBits(in.growthRate, p.Growth_Rate) &&
        SameBits(in.initialCollect, p.Initial_Collect) &&
        SameBits(in.productionRate, p.Production_Rate) && SameBits(in.turnTime, p.Turn_Time)));
  if (same) return figures_;

  const bool plain = !p.UseCurves;
  inputs_ = Inputs{profile,
                   curveEdits,
                   level,
                   speedTotal,
                   collectTotal,
                   managerLevels,
                   dt,
                   business.OwnedTotal,
                   p.UseCurves,
                   business.IsOwned,
                   hasManagers,
                   plain ? p.Turn_Time : 0.0f,
                   plain ? p.Purchase_Cost : 0.0,
                   plain ? p.Growth_Rate : 0.0,
                   plain ? p.Initial_Collect : 0.0,
                   plain ? p.Production_Rate : 0.0};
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
