// The statistics counters that purchases, upgrades and collections report: 0 to 6 count events,
// 7 to 11 add up currency amounts. Business and upgrade profiles both name it as their StatType.
#pragma once

#include "platform/reflect.h"

namespace Morvik::Profile {

enum class StatType {
  Business_Purchased_Total = 0,
  Business_Upgraded_Total = 1,
  Business_Collected_Total = 2,
  Upgrade_Purchased_Total = 3,
  Upgrade_Upgraded_Total = 4,
  Upgrade_ManagerType_Total = 5,
  Upgrade_BoostType_Total = 6,
  Currency_PurchasedBusiness_Total = 7,
  Currency_UpgradedBusiness_Total = 8,
  Currency_CollectedBusiness_Total = 9,
  Currency_PurchasedUpgrade_Total = 10,
  Currency_PurchasedUpgradeLevelUp_Total = 11,
};

}  // namespace Morvik::Profile

ENGINE_ENUM(Morvik::Profile::StatType, "StatType",
            {{"Business_Purchased_Total", 0},
             {"Business_Upgraded_Total", 1},
             {"Business_Collected_Total", 2},
             {"Upgrade_Purchased_Total", 3},
             {"Upgrade_Upgraded_Total", 4},
             {"Upgrade_ManagerType_Total", 5},
             {"Upgrade_BoostType_Total", 6},
             {"Currency_PurchasedBusiness_Total", 7},
             {"Currency_UpgradedBusiness_Total", 8},
             {"Currency_CollectedBusiness_Total", 9},
             {"Currency_PurchasedUpgrade_Total", 10},
             {"Currency_PurchasedUpgradeLevelUp_Total", 11}});
