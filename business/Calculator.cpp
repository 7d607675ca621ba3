// The economy formulas, with each float and double step where the figures need it.
#include "business/Calculator.h"

#include "business/BusinessModule.h"
#include "business/BusinessProfile.h"
#include "core/GameManager.h"
#include "core/Money.h"
#include "platform/host.h"
#include "platform/random.h"

namespace Morvik {

namespace {
// Works out prices, payouts and cycle progress from a profile, the player level and the
// multipliers. The price, payout and turn time functions that take a business gather its inputs,
// give 0 without a profile, and pass plain values to their counterparts on a profile. Upgrade
// prices build on the purchase price, and BulkPurchase() steps through both. The game manager is
// looked up at each call and may be absent, which leaves level 0 and global factors of 1.
// Regrouping the float and double steps can change the last digits of a figure.
const GameManager* manager() {
  return GameManager::Instance.get();
}
}  // namespace

float Calculator::Level() {
  const GameManager* gm = manager();
  return gm ? gm->Level : 0;
}

float Calculator::SpeedMultiTotal(const BusinessModule& business) {
  const GameManager* gm = manager();
  const float global = gm ? gm->GlobalSpeedM : 1;
  return global * business.Speed_Multiplier;
}

float Calculator::CollectMultiTotal(const BusinessModule& business) {
  const GameManager* gm = manager();
  const float global = gm ? gm->GlobalCollectM : 1;
  return global * business.Collect_Multiplier;
}

float Calculator::TurnRate(const Profile::BusinessProfile& profile, float speedMultiTotal) {
  const float t = profile.UseCurves ? profile.Turn_Time_Curve.Evaluate(0) : profile.Turn_Time;
  const float s = speedMultiTotal;
  // A turn of 2 seconds at speed 4 gives 2 / 4 = 0.5 and so 2 cycles a second. With speed 0 the
  // inner quotient of a positive turn time is infinite and the rate 0, so the cycle stands still.
  return 1.0f / (t / s);
}

float Calculator::TurnTime(const Profile::BusinessProfile& profile, float speedMultiTotal,
                           float dt) {
  return dt * TurnRate(profile, speedMultiTotal);
}

// True means the list has entries, even if all are empty or have no level; the sum is then 0, yet
// CashToCollect() still takes its formula with managers.
bool Calculator::ManagerLevels(const BusinessModule& business, float& sum) {
  sum = 0;
  if (business.Managers.empty()) return false;
  for (const auto& ref : business.Managers) {
    const BusinessUpgrade* m = ref.get();
    if (!m) continue;
    if (std::optional<int32_t> level = m->LevelCurrent()) sum += static_cast<float>(*level);
  }
  return true;
}

float Calculator::TurnTime(const BusinessModule& business) {
  if (!business.Business_Profile) return 0;
  return TurnTime(*business.Business_Profile, SpeedMultiTotal(business),
                  business.host().clock.deltaTime);
}

double Calculator::CashToPurchase(const Profile::BusinessProfile& profile, float level) {
  if (!profile.UseCurves) return profile.Purchase_Cost;
  const float a = profile.Purchase_Cost_Curve.Evaluate(0);
  // Drops the fraction, so level 7.9 is priced as 7.
  const float L = static_cast<float>(static_cast<int>(level));
  const float b = profile.PlayerLevel_Multi_Curve.Evaluate(L);
  // Multiplied in float and widened afterwards; a product in double could differ in its last
  // digits.
  const float product = a * b;
  return static_cast<double>(product);
}

double Calculator::CashToPurchase(const BusinessModule& business) {
  if (!business.Business_Profile) return 0;
  return CashToPurchase(*business.Business_Profile, Level());
}

// The growth compounds per level owned: price 3.4, growth 1.07 and 2 owned give 3.4 * 1.1449,
// about 3.89. With none owned it equals the purchase price.
double Calculator::CashToUpgrade(const Profile::BusinessProfile& profile, float level,
                                 int32_t owned) {
  const double p = CashToPurchase(profile, level);
  const double g = profile.UseCurves ? static_cast<double>(profile.Growth_Rate_Curve.Evaluate(0))
                                     : profile.Growth_Rate;
  return p * std::pow(g, static_cast<double>(owned));
}

double Calculator::CashToUpgrade(const BusinessModule& business) {
  if (!business.Business_Profile) return 0;
  return CashToUpgrade(*business.Business_Profile, Level(), business.OwnedTotal);
}

double Calculator::CashToCollect(const Profile::BusinessProfile& profile, int32_t owned,
                                 float collectMultiTotal, bool hasManagers, float managerLevels) {
  double I, P;
  if (profile.UseCurves) {
    I = static_cast<double>(profile.Initial_Collect_Curve.Evaluate(0));
    P = static_cast<double>(profile.Production_Rate_Curve.Evaluate(0));
  } else {
    I = profile.Initial_Collect;
    P = profile.Production_Rate;
  }
  const float o = profile.OwnershipMultiplierCurve.Evaluate(static_cast<float>(owned));
  const float M = collectMultiTotal;
  double e;
  if (!hasManagers) {
    e = (static_cast<double>(owned) * static_cast<double>(o)) * static_cast<double>(M);
  } else {
    const float managers = managerLevels * M;
    e = static_cast<double>(managers) + static_cast<double>(owned) * static_cast<double>(o);
  }
  return I * std::pow(P, e);
}

double Calculator::CashToCollect(const BusinessModule& business) {
  if (!business.Business_Profile) return 0;
  float levels = 0;
  const bool hasManagers = ManagerLevels(business, levels);
  return CashToCollect(*business.Business_Profile, business.OwnedTotal, CollectMultiTotal(business),
                       hasManagers, levels);
}

// `money` is a copy that is drawn down level by level; the caller's balance stays as it is.
Calculator::Bulk Calculator::BulkPurchase(const Profile::BusinessProfile& profile, float level,
                                          int32_t owned, bool isOwned, int32_t amount, double money,
                                          int32_t cap, bool sameCurrency) {
  Bulk bulk;
  if (owned < 0) owned = 0;
  // At the cap the result keeps its defaults: no levels, price 0, not affordable.
  if (owned >= cap) return bulk;
  int32_t most = cap - owned;
  if (!isOwned && !sameCurrency) most = 1;
  const bool all = amount <= 0;
  const int32_t wanted = all ? most : (amount < most ? amount : most);
  bulk.affordable = true;
  for (int32_t i = 0; i < wanted; ++i) {
    // Just the first level can be the purchase itself; those after it are upgrades priced at the
    // count reached so far.
    const bool buys = i == 0 ? !isOwned : false;
    const double price =
        buys ? CashToPurchase(profile, level) : CashToUpgrade(profile, level, owned + i);
    const bool pays = money >= price;
    // With prices 3, 4 and 5 and money 8, buying all stops here at the third: 2 levels for 7,
    // still affordable.
    if (all && !pays && bulk.count > 0) break;
    // A fixed amount goes on after a level that cannot be paid, so the price shown covers the
    // whole amount: the same prices with money 5 and amount 3 give 12, not affordable.
    if (!pays) bulk.affordable = false;
    if (pays) Money::Add(money, -price);
    Money::Add(bulk.price, price);
    ++bulk.count;
    // Reached when even the first level is too dear: it is counted to show its price, then the
    // loop ends.
    if (all && !pays) break;
  }
  return bulk;
}

// Kept out of the header, where engine::Random is just declared and RewardedValue() could not call
// Range().
float Calculator::DrawBetween(engine::Random& random, float min, float max) {
  return random.Range(min, max);
}

}  // namespace Morvik
