// The authored data of one manager or boost: price, effect, scope, levels, texts and store keys.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/asset.h"
#include "business/StatType.h"

namespace engine {
class AudioClip;
struct TypeInfo;
}  // namespace engine

namespace Morvik::Profile {

// Declarations are enough here because the profile holds only pointers to these types; code that
// looks inside them needs their full headers, which UpgradeProfile.cpp includes.
class BusinessProfile;
class Currencys;

// These numbers are repeated in the ENGINE_ENUM table in UpgradeProfile.cpp, so change both
// together.
enum class UpgradeType { Manager = 0, Boost = 1 };

// Which multipliers an upgrade raises; None raises neither but still attaches.
enum class UpgradeBonusType { Speed_Bonus = 0, Collect_Bonus = 1, Both = 2, None = 3 };

class UpgradeProfile : public engine::Asset {
 public:
  static const engine::TypeInfo& static_type();
  // Gives the same description as static_type, but through a virtual call, so code holding only a
  // base reference gets the profile's own type.
  const engine::TypeInfo& type_info() const override { return static_type(); }

  // The statistics counters (shared with the other profile kind).
  using StatType = Profile::StatType;

  std::string Name = "GLOBAL SPEED BONUS";
  std::string Icon;
  float Purchase_Cost = 1;
  // Null until set. The profile has no destructor of its own, so destroying it leaves the currency
  // alive; the other raw pointers here behave the same way.
  Currencys* Purchase_Currency = nullptr;
  UpgradeType upgradeType = UpgradeType::Manager;
  UpgradeBonusType bonusType = UpgradeBonusType::Speed_Bonus;
  // UpgradeModule has a field of the same name, and its SpeedAfter adds that to the multiplier
  // passed in: 0.5 on 2 gives 2.5, and 0 changes nothing.
  float Speed_Multiplier = 0;
  float Collect_Multiplier = 0;
  bool Can_PurchaseAgain = false;
  bool Is_BusinessUpgrade = false;
  std::string Icon_Business;
  bool Add_GlobalIcon = false;
  BusinessProfile* Business_Profile = nullptr;
  bool Can_AutoCollect = false;
  bool Can_LevelUp_Upgrade = true;
  int32_t Level_Current = 1;
  int32_t Level_Max = 10;
  int32_t Upgrades_ToLevelUp = 5;
  int32_t LevelUp_Progress = 0;
  float Upgrade_Cost = 1;
  Currencys* Upgrade_Currency = nullptr;
  std::string Name_Phrase = "NAME: ";
  std::string Cost_Phrase = "COST! ";
  std::string PurchaseButton_Purchase_Phrase = "BUY BOOST!";
  std::string PurchaseButton_Owned_Phrase = "BUY BOOST!";
  std::string PurchaseButton_Business_NotOwned_Phrase = "REQUIRES OWNED BUSINESS!";
  // On the purchase button while the upgrades wait for the zoo's first business.
  std::string PurchaseButton_Waiting_Phrase = "NEEDS A\nBUSINESS";
  std::string Bonus_Phrase = "SPEED BONUS / COLLECT BONUS";
  std::string Bonus2_Phrase = "SPEED BONUS / COLLECT BONUS: x";
  std::string UpgradedCost_Phrase = "UPGRADE! ";
  std::string UpgradedMax_Phrase = "MANAGER HAS REACHED MAX LEVEL!";
  std::string UpgradedMaxButton_Phrase = "FULLY UPGRADED!";
  std::string UpgradedProgress_Phrase = "UPGRADES TO LEVELUP! ";
  bool useStats = true;
  // Each profile gets its own copy of this two-entry list, so editing one profile's counters
  // leaves the others alone.
  std::vector<StatType> Purchase_Stats{StatType::Upgrade_Purchased_Total,
                                       StatType::Currency_PurchasedUpgrade_Total};
  std::vector<StatType> Upgrade_Stats{StatType::Upgrade_Upgraded_Total,
                                      StatType::Currency_PurchasedUpgradeLevelUp_Total};
  std::vector<engine::AudioClip*> audioFX_Purchase;
  std::vector<engine::AudioClip*> audioFX_Upgrade;
  std::vector<engine::AudioClip*> audioFX_LeveledUp;
  bool useSaveLoad = true;
  // The four key names are plain defaults, not derived from Name. Profiles that share a store need
  // different keys, or they would address the same entries.
  std::string IsOwned_SaveName = "Upgrade_IsOwned_999";
  std::string OwnedTotal_SaveName = "Upgrade_OwnedTotal_999";
  std::string Level_SaveName = "Upgrade_Level_999";
  std::string LevelProgress_SameName = "Upgrade_LevelProgress_999";
  // For each of two events, three flags say what is kept. The level progress flag stands for both
  // the level and its progress, which is how three flags cover four keys.
  bool Save_IsOwned_OnLevelUp = false;
  bool Save_IsOwned_OnResetEverything = false;
  bool Save_OwnedTotal_OnLevelUp = false;
  bool Save_OwnedTotal_OnResetEverything = false;
  bool Save_LevelProgress_OnLevelUp = false;
  bool Save_LevelProgress_OnResetEverything = false;
};

}  // namespace Morvik::Profile
