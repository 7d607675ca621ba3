// The business figures, worked out again only when what they depend on moves.
#include "business/BusinessEconomy.h"

#include <cmath>

#include "business/BusinessModule.h"
#include "business/BusinessProfile.h"
#include "business/Calculator.h"
#include "core/GameManager.h"
#include "platform/bit_cast.h"
#include "platform/world.h"

namespace Morvik {

namespace {

// Compares the stored bits, so a not-a-number that stays put counts as unchanged, where == would
// ask for new figures on every call. 0 and -0 count as different, which costs one extra
// calculation.
bool SameBits(float a, float b) {
  return engine::bit_cast<uint32_t>(a) == engine::bit_cast<uint32_t>(b);
}
bool SameBits(double a, double b) {
  return engine::bit_cast<uint64_t>(a) == engine::bit_cast<uint64_t>(b);
}

}  // namespace

BusinessStanding BusinessStanding::OfAlone(const BusinessModule& business) {
  // The reads of Calculator::Level, SpeedMultiTotal and CollectMultiTotal, with the game manager
  // looked up once.
  const GameManager* gm = GameManager::Instance.get();
  BusinessStanding s;
  s.owned = business.OwnedTotal;
  s.isOwned = business.IsOwned;
  s.autoCollecting = business.IsAutoCollecting;
  s.level = gm ? gm->Level : 0;
  // Without a game manager the global factors count as 1 and the level as 0.
  // BusinessEconomy::current() repeats these expressions, so a change here must be made there too.
  s.speedTotal = (gm ? gm->GlobalSpeedM : 1) * business.Speed_Multiplier;
  s.collectTotal = (gm ? gm->GlobalCollectM : 1) * business.Collect_Multiplier;
  return s;
}

BusinessStanding BusinessStanding::Of(const BusinessModule& business) {
  BusinessStanding s = OfAlone(business);
  s.hasManagers = Calculator::ManagerLevels(business, s.managerLevels);
  return s;
}

BusinessFigures BusinessFigures::Of(const Profile::BusinessProfile& p, const BusinessStanding& s) {
  BusinessFigures f;
  f.price = s.isOwned ? Calculator::CashToUpgrade(p, s.level, s.owned)
                      : Calculator::CashToPurchase(p, s.level);
  f.payout = Calculator::CashToCollect(p, s.owned, s.collectTotal, s.hasManagers, s.managerLevels) *
             static_cast<double>(s.collectTotal);
  f.turnRate = Calculator::TurnRate(p, s.speedTotal);
  if (s.isOwned) {
    // A Turn_Time of 10 at a speedTotal of 2 lasts 5 seconds, so a payout of 50 gives 10 per
    // second. A cycle of 0 or not-a-number seconds gives 0, and so does a rate that overflows.
    const float turn = p.UseCurves ? p.Turn_Time_Curve.Evaluate(0) : p.Turn_Time;
    const double seconds = static_cast<double>(turn) / static_cast<double>(s.speedTotal);
    const double rate = seconds > 0 ? f.payout / seconds : 0;
    f.perSecond = std::isfinite(rate) ? rate : 0;
  }
  return f;
}

double BusinessFigures::income(const BusinessStanding& s, double handDelay) const {
  // The negated comparison also turns away a not-a-number turnRate. With a turnRate of 0.25 a
  // cycle takes 4 seconds; a handDelay of 1 makes it 5, so a payout of 50 earns 10 per second, or
  // 12.5 when collected by itself.
  if (s.owned <= 0 || !(turnRate > 0)) return 0;
  const double cycle = 1.0 / static_cast<double>(turnRate) + (s.autoCollecting ? 0 : handDelay);
  return payout / cycle;
}

BusinessEconomy::ProfileInputs BusinessEconomy::ProfileInputs::Of(
    const Profile::BusinessProfile* p) {
  ProfileInputs in;
  in.profile = p;
  if (!p) return in;
  in.curves = p->CurvesRevision();
  in.useCurves = p->UseCurves;
  if (!p->UseCurves) {
    in.turnTime = p->Turn_Time;
    in.purchaseCost = p->Purchase_Cost;
    in.growthRate = p->Growth_Rate;
    in.initialCollect = p->Initial_Collect;
    in.productionRate = p->Production_Rate;
  }
  return in;
}

// Has to test the same fields that Of() copies, under the same UseCurves condition; a field
// missing here would leave old figures in use after it changed.
inline bool BusinessEconomy::ProfileInputs::same(const Profile::BusinessProfile* p) const {
  if (p != profile) return false;
  if (!p) return true;
  if (p->CurvesRevision() != curves || p->UseCurves != useCurves) return false;
  return p->UseCurves ||
         (SameBits(p->Turn_Time, turnTime) && SameBits(p->Purchase_Cost, purchaseCost) &&
          SameBits(p->Growth_Rate, growthRate) && SameBits(p->Initial_Collect, initialCollect) &&
          SameBits(p->Production_Rate, productionRate));
}

// The quick test made on every get(). It must cover each input of the figures, since a match
// returns them without further checks.
inline bool BusinessEconomy::current(const BusinessModule& business, uint64_t edits) const {
  // The reads of OfAlone, compared where they stand.
  const GameManager* gm = GameManager::Instance.get();
  const BusinessStanding& s = standing_;
  return valid_ && s.owned == business.OwnedTotal && s.isOwned == business.IsOwned &&
         s.autoCollecting == business.IsAutoCollecting && managers_.edits == edits &&
         managers_.list == business.Managers.data() &&
         managers_.count == business.Managers.size() && SameBits(s.level, gm ? gm->Level : 0) &&
         SameBits(s.speedTotal, (gm ? gm->GlobalSpeedM : 1) * business.Speed_Multiplier) &&
         SameBits(s.collectTotal, (gm ? gm->GlobalCollectM : 1) * business.Collect_Multiplier) &&
         profile_.same(business.Business_Profile);
}

const BusinessFigures& BusinessEconomy::get(const BusinessModule& business) {
  const engine::World* world = business.world_if_any();
  // Without a world the count stays 0, and only the address or the size of the manager list can
  // then show a change.
  const uint64_t edits = world ? world->edits() : 0;
  return current(business, edits) ? figures_ : Update(business, edits);
}

const BusinessFigures& BusinessEconomy::Update(const BusinessModule& business, uint64_t edits) {
  BusinessStanding standing = BusinessStanding::OfAlone(business);
  const ManagersSeen managers{business.Managers.data(), business.Managers.size(), edits, true};
  // Summing the managers' levels is skipped while the list and the edit count are those of the
  // last sum; the earlier result is carried over into the new standing.
  if (managers_.valid && managers.list == managers_.list && managers.count == managers_.count &&
      managers.edits == managers_.edits) {
    standing.hasManagers = standing_.hasManagers;
    standing.managerLevels = standing_.managerLevels;
  } else {
    standing.hasManagers = Calculator::ManagerLevels(business, standing.managerLevels);
    managers_ = managers;
  }
  const Profile::BusinessProfile* profile = business.Business_Profile;
  // An edit elsewhere in the world fails current() though nothing changed for this business.
  // managers_ has the new edit count by now, so the figures and serial_ stay and the next call
  // passes the quick test.
  if (valid_ && standing.same(standing_) && profile_.same(profile)) return figures_;
  standing_ = standing;
  profile_ = ProfileInputs::Of(profile);
  // Without a profile the figures are all zero and valid_ stays false, so the next call comes
  // through here again.
  valid_ = profile != nullptr;
  figures_ = valid_ ? BusinessFigures::Of(*profile, standing) : BusinessFigures{};
  // BusinessModule compares this number to learn that its labels and its bulk offer are out of
  // date.
  ++serial_;
  return figures_;
}

}  // namespace Morvik
