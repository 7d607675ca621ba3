// The twelve running statistics of what the player has done: raised by purchases, level payments
// and collections, kept in the store, and watched by the achievements after every raise.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "business/StatType.h"
#include "business/StatsReceiver.h"
#include "platform/event.h"
#include "platform/handle.h"

namespace Morvik {

class AchievementManager;

class StatsManager : public StatsReceiver {
 public:
  static const engine::TypeInfo& static_type();
  const engine::TypeInfo& type_info() const override { return static_type(); }

  using StatType = Profile::StatType;
  static constexpr int kStatCount = 12;
  static constexpr int kFirstTotal = 7;  // 0 to 6 are counts, 7 to 11 currency totals

  // The single instance: the first statistics manager created.
  static engine::Ref<StatsManager> Instance;

  int32_t m_Business_Purchased_Total = 0;
  int32_t m_Business_Upgraded_Total = 0;
  int32_t m_Business_Collected_Total = 0;
  int32_t m_Upgrade_Purchased_Total = 0;
  int32_t m_Upgrade_Upgraded_Total = 0;
  int32_t m_Upgrade_ManagerType_Total = 0;
  int32_t m_Upgrade_BoostType_Total = 0;
  double m_Currency_PurchasedBusiness_Total = 0;
  double m_Currency_UpgradedBusiness_Total = 0;
  double m_Currency_CollectedBusiness_Total = 0;
  double m_Currency_PurchasedUpgrade_Total = 0;
  double m_Currency_PurchasedUpgradeLevelUp_Total = 0;

  engine::Event OnAwake, OnStart, OnStatIncrease, OnLoad, OnSave, OnResetEverything;

  std::string Business_Purchased_Total_SaveName = "Stat_Business_Purchased_Total";
  std::string Business_Upgraded_Total_SaveName = "Stat_Business_Upgraded_Total";
  std::string Business_Collected_Total_SaveName = "Stat_Business_Collected_Total";
  std::string Upgrade_Purchased_Total_SaveName = "Stat_Upgrade_Purchased_Total";
  std::string Upgrade_Upgraded_Total_SaveName = "Stat_Upgrade_Upgraded_Total";
  std::string Upgrade_ManagerType_Total_SaveName = "Stat_Upgrade_ManagerType_Total";
  std::string Upgrade_BoostType_Total_SaveName = "Stat_Upgrade_BoostType_Total";
  std::string Currency_PurchasedBusiness_Total_SaveName = "Stat_Currency_PurchasedBusiness_Total";
  std::string Currency_UpgradedBusiness_Total_SaveName = "Stat_Currency_UpgradedBusiness_Total";
  std::string Currency_CollectedBusiness_Total_SaveName = "Stat_Currency_CollectedBusiness_Total";
  std::string Currency_PurchasedUpgrade_Total_SaveName = "Stat_Currency_PurchasedUpgrade_Total";
  std::string Currency_PurchasedUpgradeLevelUp_Total_SaveName =
      "Stat_Currency_PurchasedUpgradeLevelUp_Total";

  bool ShowHelp = false;
  int currentTab = 0;
  std::vector<std::string> TabStrings{"Main", "Saving", "Events"};

  AchievementManager* achievementManager() {
    if (AchievementManager* a = m_achievementManager.get()) return a;
    return FindAchievementManager();
  }

  // A statistic by its number, the counts widened; 0 for a number outside 0 to 11.
  double Value(int stat) const;
  // The statistic's name and its store key field by number; null outside 0 to 11.
  static const char* Name(int stat);
  const std::string* SaveName(int stat) const;

 protected:
  void on_create() override;
  void on_start() override;

 public:
  // A count rises by one whatever the amount and stops at the largest 32-bit count; a total adds
  // `Amount`. Every report then runs the achievement checks and OnStatIncrease.
  void Increase_Stat(StatType stat, double Amount) override;
  virtual void Load();
  void Save() override;
  // A level-up keeps every statistic: they are saved as they stand.
  void LevelUpSave() override { Save(); }
  void ResetEverything() override;

 private:
  AchievementManager* FindAchievementManager();
  int32_t* Count(int stat);
  double* Total(int stat);

  engine::Ref<AchievementManager> m_achievementManager;
};

}  // namespace Morvik
