// The authored data of one business: its economy, currencies, texts, statistics, sounds and keys.
#pragma once

#include <string>
#include <vector>

#include "core/Currency.h"
#include "core/OwnedProfile.h"
#include "business/StatType.h"
#include "platform/asset.h"
#include "platform/curve.h"

namespace engine {
class AudioClip;
struct TypeInfo;
}  // namespace engine

namespace Morvik::Profile {

class BusinessProfile : public OwnedProfile {
 public:
  static const engine::TypeInfo& static_type();
  const engine::TypeInfo& type_info() const override { return static_type(); }

  // The statistics counters (shared with the other profile kind).
  using StatType = Profile::StatType;

  // Coin animations; the member's name is the trigger fired on the coin's animator.
  enum class CoinAnims { MoveUp = 0, MoveDown = 1, MoveLeft = 2, MoveRight = 3, Spin = 4 };
  // The member's name, or empty for a value that is not a member.
  static const std::string& CoinAnimName(CoinAnims anim);

  // What every business frame reads comes first and together.
  Currencys* Purchase_Currency = nullptr;
  Currencys* Upgrade_Currency = nullptr;
  Currencys* Collect_Currency = nullptr;
  bool UseCurves = true;

 private:
  uint64_t curve_edits_ = 0;
  bool usable_ = false;  // validated, and without a fault

 public:
  double Purchase_Cost = 3.4;
  double Growth_Rate = 1.07;
  float Turn_Time = 2;
  double Initial_Collect = 1.67;
  double Production_Rate = 1.01;

  std::string Name = "MORVIK";
  std::string Info = "A brief description about this Business!";
  std::string Icon;
  engine::ValueCurve PlayerLevel_Multi_Curve;
  std::vector<CurvePrefab> PlayerLevelCurves{{1, 1}, {100, 100}};
  engine::ValueCurve Purchase_Cost_Curve;
  std::vector<CurvePrefab> PurchaseCurves{{0, 3.4f}, {1, 1}};
  engine::ValueCurve Growth_Rate_Curve;
  std::vector<CurvePrefab> GrowthCurves{{0, 1.07f}, {1, 1}};
  engine::ValueCurve Turn_Time_Curve;
  std::vector<CurvePrefab> TurnTimeCurves{{0, 2}, {1, 1}};
  engine::ValueCurve Initial_Collect_Curve;
  std::vector<CurvePrefab> CollectCurves{{0, 1.67f}, {1, 1}};
  engine::ValueCurve Production_Rate_Curve;
  std::vector<CurvePrefab> ProductionCurves{{0, 1.01f}, {1, 1}};
  engine::ValueCurve OwnershipMultiplierCurve;
  std::vector<CurvePrefab> OwnershipCurves{{0, 1},    {24, 1},   {25, 2},   {49, 2},   {50, 4},
                                           {99, 4},   {100, 6},  {199, 6},  {200, 8},  {299, 8},
                                           {300, 11}, {399, 11}, {400, 15}, {499, 15}, {500, 17},
                                           {599, 17}, {600, 20}, {999, 20}, {1000, 24}};
  float Speed_Multiplier = 1;
  float Collect_Multiplier = 1;
  std::string PurchaseText = "BUY ";
  std::string UpgradeText = "UPGRADE ";
  std::string CollectText = "COLLECT ";
  std::string InProgressText = "WORKING... ";
  std::string AutoCollectText = "AUTO COLLECTING! ";
  // While not owned: what the first purchase earns (then the payout and the cycle's seconds), and
  // the level label.
  std::string PreviewText = "EARNS ";
  std::string ForSaleText = "FOR SALE";
  std::string SpeedMText = "Speed Multi: x";
  std::string CollectMText = "Collect Multi: x";
  bool useStats = true;
  std::vector<StatType> Purchase_Stats{StatType::Business_Purchased_Total,
                                       StatType::Currency_PurchasedBusiness_Total};
  std::vector<StatType> Upgrade_Stats{StatType::Business_Upgraded_Total,
                                      StatType::Currency_UpgradedBusiness_Total};
  std::vector<StatType> Collect_Stats{StatType::Business_Collected_Total,
                                      StatType::Currency_CollectedBusiness_Total};
  std::vector<engine::AudioClip*> audioFX_Purchase;
  std::vector<engine::AudioClip*> audioFX_Upgrade;
  std::vector<engine::AudioClip*> audioFX_Collect;
  CoinAnims purchaseAnim = CoinAnims::MoveUp;
  CoinAnims upgradeAnim = CoinAnims::MoveUp;
  CoinAnims collectAnim = CoinAnims::MoveDown;
  bool useSaveLoad = true;
  std::string OwnedTotal_SaveName = "Business_OwnedTotal_999";
  const std::string& OwnedKey() const override { return OwnedTotal_SaveName; }
  BusinessProfile();
  // Counts every change of the profile's curves: the same exactly while none of them changes.
  uint64_t CurvesRevision() const { return curve_edits_; }
  std::string ProgressValue_SaveName = "Business_Progress_999";
  bool SaveOwnedTotal_OnLevelUp = false;
  bool SaveOwnedTotal_OnResetEverything = false;

  // Authoring operations: each replaces its curve by one built from its key list.
  void Setup_Curves_PurchaseCost();
  void Setup_Curves_GrowthRate();
  void Setup_Curves_TurnTime();
  void Setup_Curves_InitialCollect();
  void Setup_Curves_ProductionRate();
  void Setup_Curves_PlayerLevel();
  void Setup_Curves_Ownership();
  void Setup_CopyValuesToCurves_Default();

  // Builds every curve from its key list and checks the profile can price its business.
  void on_loaded() override;

  // Why this profile cannot price or pay out its business (a missing currency, a curve the
  // formulas read that has no keys), or empty when it can. Set by Validate().
  const std::string& Fault() const { return fault_; }
  // Validated and without a fault. A profile that was never validated prices nothing.
  bool Usable() const { return usable_; }
  // Checks the currencies and the curves the formulas read; returns Usable().
  bool Validate();

  // The current fault has been logged; later users of the profile stay quiet about it.
  bool fault_reported = false;

 private:
  std::string fault_;
};

}  // namespace Morvik::Profile
