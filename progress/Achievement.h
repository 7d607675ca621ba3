// One achievement: a threshold on one statistic, its texts and icon, and its two saved flags.
#pragma once

#include <string>
#include <vector>

#include "platform/asset.h"
#include "platform/reflect.h"

namespace Morvik::Profile {

class Achievement : public engine::Asset {
 public:
  static const engine::TypeInfo& static_type();
  const engine::TypeInfo& type_info() const override { return static_type(); }

  // The statistic watched, by the numbers of the statistics; the last statistic has no member.
  enum class AchievementType {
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
  };

  std::string Name = "ACHIEVEMENT TITLE!";
  std::string Info = "Achievement Message...";
  std::string Icon;  // a sprite of the data folder
  AchievementType Type = AchievementType::Business_Purchased_Total;
  double RequiredValue = 0;
  std::string ClaimText = "CLAIM REWARD!";
  std::string ClaimedText = "CLAIMED!";
  std::string Achievement_SaveName = "Achievement_SaveName_999";
  std::string AchievementHasCollect_SaveName = "AchievementHasCollected_SaveName_999";
  // Written during play; they last until the game ends.
  bool HasTriggered = false;
  bool HasBeenCollected = false;
  bool ShowHelp = false;
  int currentTab = 0;
  std::vector<std::string> TabStrings{"Main", "Saving"};
};

}  // namespace Morvik::Profile

ENGINE_ENUM(Morvik::Profile::Achievement::AchievementType, "AchievementType",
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
             {"Currency_PurchasedUpgrade_Total", 10}});
