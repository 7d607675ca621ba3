// Reflected fields of the upgrade profile and the names of its enumerations.
#include "upgrades/UpgradeProfile.h"

#include "business/BusinessProfile.h"
#include "core/Currency.h"
#include "platform/audio.h"
#include "platform/reflect.h"

// Describes the upgrade profile to the engine's reflection: two tables pair enumerator names with
// numbers, and a builder pairs each data member of the profile with a text name. The description
// is built on the first call of static_type and shared from then on; type_info returns the same
// object, and register_upgrade_types hands it to the type registry. Names and numbers here repeat
// the header by hand, so a member or enumerator added there stays out of the description until it
// is listed here too.
ENGINE_ENUM(Morvik::Profile::UpgradeType, "UpgradeType", {{"Manager", 0}, {"Boost", 1}});
// The numbers are plain choices, not bit flags: Speed_Bonus (0) combined by OR with Collect_Bonus
// (1) gives 1, which is Collect_Bonus again and not Both (2). Code has to compare whole values.
ENGINE_ENUM(Morvik::Profile::UpgradeBonusType, "UpgradeBonusType",
            {{"Speed_Bonus", 0}, {"Collect_Bonus", 1}, {"Both", 2}, {"None", 3}});

namespace Morvik::Profile {

// Needs no profile object, so the registry can ask for the description before any profile exists.
const engine::TypeInfo& UpgradeProfile::static_type() {
  using P = UpgradeProfile;
  // A function-local static is initialised once, even when several threads make the first call
  // together, and every later call skips the builder. The strings are separate from the member
  // pointers beside them: renaming a member breaks the build here, while its text name stays as it
  // was until edited, as with LevelProgress_SameName.
  static const engine::TypeInfo t =
      engine::TypeBuilder<P>("UpgradeProfile")
          .field("Name", &P::Name)
          .field("Icon", &P::Icon)
          .field("Purchase_Cost", &P::Purchase_Cost)
          .field("Purchase_Currency", &P::Purchase_Currency)
          .field("upgradeType", &P::upgradeType)
          .field("bonusType", &P::bonusType)
          .field("Speed_Multiplier", &P::Speed_Multiplier)
          .field("Collect_Multiplier", &P::Collect_Multiplier)
          .field("Can_PurchaseAgain", &P::Can_PurchaseAgain)
          .field("Is_BusinessUpgrade", &P::Is_BusinessUpgrade)
          .field("Icon_Business", &P::Icon_Business)
          .field("Add_GlobalIcon", &P::Add_GlobalIcon)
          .field("Business_Profile", &P::Business_Profile)
          .field("Can_AutoCollect", &P::Can_AutoCollect)
          .field("Can_LevelUp_Upgrade", &P::Can_LevelUp_Upgrade)
          .field("Level_Current", &P::Level_Current)
          .field("Level_Max", &P::Level_Max)
          .field("Upgrades_ToLevelUp", &P::Upgrades_ToLevelUp)
          .field("LevelUp_Progress", &P::LevelUp_Progress)
          .field("Upgrade_Cost", &P::Upgrade_Cost)
          .field("Upgrade_Currency", &P::Upgrade_Currency)
          .field("Name_Phrase", &P::Name_Phrase)
          .field("Cost_Phrase", &P::Cost_Phrase)
          .field("PurchaseButton_Purchase_Phrase", &P::PurchaseButton_Purchase_Phrase)
          .field("PurchaseButton_Owned_Phrase", &P::PurchaseButton_Owned_Phrase)
          .field("PurchaseButton_Business_NotOwned_Phrase",
                 &P::PurchaseButton_Business_NotOwned_Phrase)
          .field("PurchaseButton_Waiting_Phrase", &P::PurchaseButton_Waiting_Phrase)
          .field("Bonus_Phrase", &P::Bonus_Phrase)
          .field("Bonus2_Phrase", &P::Bonus2_Phrase)
          .field("UpgradedCost_Phrase", &P::UpgradedCost_Phrase)
          .field("UpgradedMax_Phrase", &P::UpgradedMax_Phrase)
          .field("UpgradedMaxButton_Phrase", &P::UpgradedMaxButton_Phrase)
          .field("UpgradedProgress_Phrase", &P::UpgradedProgress_Phrase)
          .field("useStats", &P::useStats)
          .field("Purchase_Stats", &P::Purchase_Stats)
          .field("Upgrade_Stats", &P::Upgrade_Stats)
          .field("audioFX_Purchase", &P::audioFX_Purchase)
          .field("audioFX_Upgrade", &P::audioFX_Upgrade)
          .field("audioFX_LeveledUp", &P::audioFX_LeveledUp)
          .field("useSaveLoad", &P::useSaveLoad)
          .field("IsOwned_SaveName", &P::IsOwned_SaveName)
          .field("OwnedTotal_SaveName", &P::OwnedTotal_SaveName)
          .field("Level_SaveName", &P::Level_SaveName)
          .field("LevelProgress_SameName", &P::LevelProgress_SameName)
          .field("Save_IsOwned_OnLevelUp", &P::Save_IsOwned_OnLevelUp)
          .field("Save_IsOwned_OnResetEverything", &P::Save_IsOwned_OnResetEverything)
          .field("Save_OwnedTotal_OnLevelUp", &P::Save_OwnedTotal_OnLevelUp)
          .field("Save_OwnedTotal_OnResetEverything", &P::Save_OwnedTotal_OnResetEverything)
          .field("Save_LevelProgress_OnLevelUp", &P::Save_LevelProgress_OnLevelUp)
          .field("Save_LevelProgress_OnResetEverything", &P::Save_LevelProgress_OnResetEverything)
          .build();
  // The reference stays valid after the return because the object has static storage, so callers
  // may keep its address.
  return t;
}

}  // namespace Morvik::Profile
