// The economy in one place: prices, payouts, cycle progress and reward values.
#pragma once

#include <cmath>
#include <cstdint>

namespace engine {
class Random;
}

namespace Morvik {

class BusinessModule;
namespace Profile {
class BusinessProfile;
}

class Calculator {
 public:
  // The player level as the game manager stores it; 0 without a game manager.
  static float Level();
  // Global factor times the business's own factor, one float multiplication each.
  static float SpeedMultiTotal(const BusinessModule& business);
  static float CollectMultiTotal(const BusinessModule& business);
  // The fraction of a cycle that passes in this frame.
  static float TurnTime(const BusinessModule& business);
  static double CashToPurchase(const BusinessModule& business);
  static double CashToUpgrade(const BusinessModule& business);
  // The payout of one cycle, before the collector applies CollectMultiTotal once more.
  static double CashToCollect(const BusinessModule& business);

  // The same formulas on plain inputs; the module versions above read these from the business,
  // its managers and the game manager.
  static float TurnTime(const Profile::BusinessProfile& profile, float speedMultiTotal, float dt);
  // The share of a cycle one second adds; TurnTime is dt times this.
  static float TurnRate(const Profile::BusinessProfile& profile, float speedMultiTotal);
  static double CashToPurchase(const Profile::BusinessProfile& profile, float level);
  static double CashToUpgrade(const Profile::BusinessProfile& profile, float level, int32_t owned);
  // `managerLevels` is the float sum of the managers' levels; it counts only with `hasManagers`.
  static double CashToCollect(const Profile::BusinessProfile& profile, int32_t owned,
                              float collectMultiTotal, bool hasManagers, float managerLevels);
  // A purchase of several levels, charged as that many single purchases one after another: each
  // level's price as a single purchase works it out, taken from the money in turn.
  struct Bulk {
    int32_t count = 0;        // levels bought; 0 at the level cap
    double price = 0;         // the count's prices added up in order
    bool affordable = false;  // the money pays for every one of them
  };
  // `amount` levels (0: as many as `money` pays for, at least one to show a price) from `owned`,
  // never past `cap`. Without `sameCurrency` the first purchase is paid in another currency than
  // the levels after it, so a business not yet owned is bought on its own.
  static Bulk BulkPurchase(const Profile::BusinessProfile& profile, float level, int32_t owned,
                           bool isOwned, int32_t amount, double money, int32_t cap,
                           bool sameCurrency);

  // Sums the current levels of the business's managers in list order; false when it has none.
  static bool ManagerLevels(const BusinessModule& business, float& sum);

  // The value of a reward: its maximum, or a draw from `random` between its minimum and maximum
  // rounded half to even, times its multiplier and, if asked, the player `level`. Resets
  // RewardValue first; the caller stores the result.
  template <class Reward>
  static double RewardedValue(Reward& reward, engine::Random& random, float level);

 private:
  static float DrawBetween(engine::Random& random, float min, float max);
};

template <class Reward>
double Calculator::RewardedValue(Reward& reward, engine::Random& random, float level) {
  reward.RewardValue = 0;
  double base;
  if (reward.UseRandomRewardValue) {
    const float r = DrawBetween(random, static_cast<float>(reward.RewardMinValue),
                                static_cast<float>(reward.RewardMaxValue));
    base = std::nearbyint(static_cast<double>(r));
  } else {
    base = static_cast<double>(reward.RewardMaxValue);
  }
  if (reward.UseLevelMulti)
    return (base * static_cast<double>(reward.RewardValueMulti)) * static_cast<double>(level);
  return base * static_cast<double>(reward.RewardValueMulti);
}

}  // namespace Morvik
