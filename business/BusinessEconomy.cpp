// The business figures, worked out again only when their inputs move.
#include "business/BusinessEconomy.h"

#include <cstring>

#include "business/BusinessModule.h"
#include "business/BusinessProfile.h"
#include "business/Calculator.h"
#include "platform/curve.h"
#include "platform/host.h"

namespace Morvik {

namespace {

// Stores the value and says whether its bits differ from those kept. Field by field: the inputs
// are gathered straight into place, and the same bits always give the same figures.
template <class T>
bool Keep(T& kept, T now) {
  if (std::memcmp(&kept, &now, sizeof(T)) == 0) return false;
  kept = now;
  return true;
}

}  // namespace

const BusinessEconomy::Figures& BusinessEconomy::get(const BusinessModule& business) {
  const Profile::BusinessProfile* profile = business.Business_Profile;
  if (!profile) {
    valid_ = false;
    figures_ = Figures{};
    return figures_;
  }
  const Profile::BusinessProfile& p = *profile;
  Inputs& in = inputs_;
  float managerLevels = 0;
  const bool hasManagers = Calculator::ManagerLevels(business, managerLevels);
  bool changed = !valid_;
  changed |= Keep<const void*>(in.profile, profile);
  changed |= Keep(in.curveEdits, engine::ValueCurve::edits());
  changed |= Keep(in.purchaseCost, p.Purchase_Cost);
  changed |= Keep(in.growthRate, p.Growth_Rate);
  changed |= Keep(in.initialCollect, p.Initial_Collect);
  changed |= Keep(in.productionRate, p.Production_Rate);
  changed |= Keep(in.turnTime, p.Turn_Time);
  changed |= Keep(in.level, Calculator::Level());
  changed |= Keep(in.speedTotal, Calculator::SpeedMultiTotal(business));
  changed |= Keep(in.collectTotal, Calculator::CollectMultiTotal(business));
  changed |= Keep(in.managerLevels, managerLevels);
  changed |= Keep(in.dt, business.host().clock.deltaTime);
  changed |= Keep(in.owned, business.OwnedTotal);
  changed |= Keep(in.useCurves, p.UseCurves);
  changed |= Keep(in.isOwned, business.IsOwned);
  changed |= Keep(in.hasManagers, hasManagers);
  if (!changed) return figures_;

  const Inputs& now = in;
  valid_ = true;
  figures_.price = now.isOwned ? Calculator::CashToUpgrade(p, now.level, now.owned)
                               : Calculator::CashToPurchase(p, now.level);
  figures_.payout = Calculator::CashToCollect(p, now.owned, now.collectTotal, now.hasManagers,
                                              now.managerLevels) *
                    static_cast<double>(now.collectTotal);
  figures_.turnStep = Calculator::TurnTime(p, now.speedTotal, now.dt);
  return figures_;
}

}  // namespace Morvik
