// The business profile's curve set-up, its check, and its reflected fields.
#include "business/BusinessProfile.h"

#include <array>

#include "platform/audio.h"
#include "platform/reflect.h"

// Turns a business profile's key lists into the curves the price formulas read, checks that the
// profile can price its business, and registers its data for reflection. The constructor ties the
// curves to one edit counter; on_loaded() builds them from the lists and then runs Validate(),
// which leaves its result in the fault text and the usable flag. Building has to come before
// checking, because an empty curve counts as a fault. The enum registered first supplies the names
// that CoinAnimName() hands out as animator triggers.
ENGINE_ENUM(Morvik::Profile::BusinessProfile::CoinAnims, "CoinAnims",
            {{"MoveUp", 0}, {"MoveDown", 1}, {"MoveLeft", 2}, {"MoveRight", 3}, {"Spin", 4}});

namespace Morvik::Profile {

namespace {

// The members' names by value, made once: a collection asks for one every time.
struct CoinAnimNames {
  // Uses each enum value as an index, so the members must stay numbered from 0 without gaps. A
  // value with no registered name keeps its slot as an empty string.
  CoinAnimNames() {
    const engine::EnumInfo& members = engine::EnumTraits<BusinessProfile::CoinAnims>::info();
    for (size_t i = 0; i < names.size(); ++i)
      if (const char* n = members.name_of(static_cast<int>(i))) names[i] = n;
  }
  // One slot for each of the values 0 to 4; a member added with value 5 needs a sixth slot, or its
  // name comes back empty.
  std::array<std::string, 5> names;
  // A member and not a temporary, because CoinAnimName() returns a reference to it.
  std::string none;
};

}  // namespace

// All seven curves share the one counter behind CurvesRevision(). A curve added to the class has
// to join this list, or its edits go unseen by whoever compares revisions.
BusinessProfile::BusinessProfile() {
  for (engine::ValueCurve* c :
       {&PlayerLevel_Multi_Curve, &Purchase_Cost_Curve, &Growth_Rate_Curve, &Turn_Time_Curve,
        &Initial_Collect_Curve, &Production_Rate_Curve, &OwnershipMultiplierCurve})
    c->count_edits_in(&curve_edits_);
}

// The table is built at the first call and lives on, so the returned reference stays valid. Spin,
// value 4, gives "Spin"; a cast 5 or -1 gives the empty string.
const std::string& BusinessProfile::CoinAnimName(CoinAnims anim) {
  static const CoinAnimNames table;
  const auto i = static_cast<size_t>(anim);  // a negative value wraps past the table
  return i < table.names.size() ? table.names[i] : table.none;
}

// Replaces the whole curve, so keys put there by other means are lost. Like the other set-ups it
// leaves the fault and the usable flag as they were until Validate() runs again.
void BusinessProfile::Setup_Curves_PurchaseCost() {
  Purchase_Cost_Curve = BuildCurve(PurchaseCurves);
}
void BusinessProfile::Setup_Curves_GrowthRate() {
  Growth_Rate_Curve = BuildCurve(GrowthCurves);
}
void BusinessProfile::Setup_Curves_TurnTime() {
  Turn_Time_Curve = BuildCurve(TurnTimeCurves);
}
void BusinessProfile::Setup_Curves_InitialCollect() {
  Initial_Collect_Curve = BuildCurve(CollectCurves);
}
void BusinessProfile::Setup_Curves_ProductionRate() {
  Production_Rate_Curve = BuildCurve(ProductionCurves);
}
// The purchase price reads this curve at the whole player level, unlike the five that are read at
// 0.
void BusinessProfile::Setup_Curves_PlayerLevel() {
  PlayerLevel_Multi_Curve = BuildCurve(PlayerLevelCurves);
}
// Read at the number of levels owned: the default keys hold 1 up to 24 levels and reach 2 at 25.
void BusinessProfile::Setup_Curves_Ownership() {
  OwnershipMultiplierCurve = BuildCurve(OwnershipCurves);
}

// Works from the plain numbers and leaves the key lists alone, so the next on_loaded() or matching
// set-up puts the lists' curves back. The player level and ownership curves have no plain number
// and are not touched. Doubles are narrowed to float here, so 1.07 becomes the nearest float.
void BusinessProfile::Setup_CopyValuesToCurves_Default() {
  const std::pair<engine::ValueCurve*, float> pairs[] = {
      {&Purchase_Cost_Curve, static_cast<float>(Purchase_Cost)},
      {&Growth_Rate_Curve, static_cast<float>(Growth_Rate)},
      {&Turn_Time_Curve, Turn_Time},
      {&Initial_Collect_Curve, static_cast<float>(Initial_Collect)},
      {&Production_Rate_Curve, static_cast<float>(Production_Rate)},
  };
  for (const auto& [curve, number] : pairs) {
    // A fresh curve each round keeps old keys from piling up under the new ones.
    engine::ValueCurve c;
    // The formulas read these five curves at 0, so this key carries the number.
    c.AddKey(0, number);
    // Gives the same two-key shape as the default lists, such as {0, 3.4} and {1, 1}.
    c.AddKey(1, 1);
    *curve = std::move(c);
  }
}

void BusinessProfile::on_loaded() {
  Setup_Curves_PurchaseCost();
  Setup_Curves_GrowthRate();
  Setup_Curves_TurnTime();
  Setup_Curves_InitialCollect();
  Setup_Curves_ProductionRate();
  Setup_Curves_PlayerLevel();
  Setup_Curves_Ownership();
  // Last, since it looks for keys in the curves built above.
  Validate();
}

// Reports the first fault it meets, so mending one may bring up the next. It builds no curves and
// logs nothing; the text waits in Fault().
bool BusinessProfile::Validate() {
  const char* why = nullptr;
  if (!Purchase_Currency)
    why = "'Purchase_Currency' is not set";
  else if (!Upgrade_Currency)
    why = "'Upgrade_Currency' is not set";
  else if (!Collect_Currency)
    why = "'Collect_Currency' is not set";
  // The ownership curve is read whatever UseCurves says; the others only with curves.
  else if (OwnershipMultiplierCurve.empty())
    why = "the curve of 'OwnershipCurves' has no keys";
  else if (UseCurves) {
    // The formulas take the plain numbers instead when UseCurves is off, so empty curves here are
    // no fault then.
    const std::pair<const engine::ValueCurve*, const char*> used[] = {
        {&Purchase_Cost_Curve, "the curve of 'PurchaseCurves' has no keys"},
        {&Growth_Rate_Curve, "the curve of 'GrowthCurves' has no keys"},
        {&Turn_Time_Curve, "the curve of 'TurnTimeCurves' has no keys"},
        {&Initial_Collect_Curve, "the curve of 'CollectCurves' has no keys"},
        {&Production_Rate_Curve, "the curve of 'ProductionCurves' has no keys"},
        {&PlayerLevel_Multi_Curve, "the curve of 'PlayerLevelCurves' has no keys"},
    };
    for (const auto& [curve, fault] : used)
      if (curve->empty()) {
        why = fault;
        // Keeps the first empty curve; going on would let a later one overwrite it.
        break;
      }
  }
  std::string fault;
  if (why) {
    // Falls back to the display name, so that a profile without an asset name can still be told
    // apart in the log.
    const std::string& who = asset_name.empty() ? Name : asset_name;
    fault = "BusinessProfile:  -'" + who + "' cannot price its business: " + why +
            "; the business stays unbuyable until the profile is mended";
  }
  // Must run before fault_ is overwritten. An unchanged text keeps its reported mark and stays
  // quiet; a different one may be logged anew. Passing through a faultless check also clears the
  // mark, so the same fault is reported again if it returns.
  if (fault != fault_) fault_reported = false;
  fault_ = std::move(fault);
  usable_ = fault_.empty();
  return usable_;
}

// The curves themselves are not registered, just their key lists and the plain numbers; that is
// why on_loaded() has to build them. A new authored field needs its line here to be known to
// reflection.
const engine::TypeInfo& BusinessProfile::static_type() {
  using P = BusinessProfile;
  static const engine::TypeInfo t =
      engine::TypeBuilder<P>("BusinessProfile", &OwnedProfile::static_type())
          .field("Name", &P::Name)
          .field("Info", &P::Info)
          .field("Icon", &P::Icon)
          .field("Purchase_Currency", &P::Purchase_Currency)
          .field("Upgrade_Currency", &P::Upgrade_Currency)
          .field("Collect_Currency", &P::Collect_Currency)
          .field("PlayerLevelCurves", &P::PlayerLevelCurves)
          .field("UseCurves", &P::UseCurves)
          .field("PurchaseCurves", &P::PurchaseCurves)
          .field("GrowthCurves", &P::GrowthCurves)
          .field("TurnTimeCurves", &P::TurnTimeCurves)
          .field("CollectCurves", &P::CollectCurves)
          .field("ProductionCurves", &P::ProductionCurves)
          .field("Purchase_Cost", &P::Purchase_Cost)
          .field("Growth_Rate", &P::Growth_Rate)
          .field("Turn_Time", &P::Turn_Time)
          .field("Initial_Collect", &P::Initial_Collect)
          .field("Production_Rate", &P::Production_Rate)
          .field("OwnershipCurves", &P::OwnershipCurves)
          .field("Speed_Multiplier", &P::Speed_Multiplier)
          .field("Collect_Multiplier", &P::Collect_Multiplier)
          .field("PurchaseText", &P::PurchaseText)
          .field("UpgradeText", &P::UpgradeText)
          .field("CollectText", &P::CollectText)
          .field("InProgressText", &P::InProgressText)
          .field("AutoCollectText", &P::AutoCollectText)
          .field("PreviewText", &P::PreviewText)
          .field("ForSaleText", &P::ForSaleText)
          .field("SpeedMText", &P::SpeedMText)
          .field("CollectMText", &P::CollectMText)
          .field("useStats", &P::useStats)
          .field("Purchase_Stats", &P::Purchase_Stats)
          .field("Upgrade_Stats", &P::Upgrade_Stats)
          .field("Collect_Stats", &P::Collect_Stats)
          .field("audioFX_Purchase", &P::audioFX_Purchase)
          .field("audioFX_Upgrade", &P::audioFX_Upgrade)
          .field("audioFX_Collect", &P::audioFX_Collect)
          .field("purchaseAnim", &P::purchaseAnim)
          .field("upgradeAnim", &P::upgradeAnim)
          .field("collectAnim", &P::collectAnim)
          .field("useSaveLoad", &P::useSaveLoad)
          .field("OwnedTotal_SaveName", &P::OwnedTotal_SaveName)
          .field("ProgressValue_SaveName", &P::ProgressValue_SaveName)
          .field("SaveOwnedTotal_OnLevelUp", &P::SaveOwnedTotal_OnLevelUp)
          .field("SaveOwnedTotal_OnResetEverything", &P::SaveOwnedTotal_OnResetEverything)
          .method("Setup_Curves_PurchaseCost", &P::Setup_Curves_PurchaseCost)
          .method("Setup_Curves_GrowthRate", &P::Setup_Curves_GrowthRate)
          .method("Setup_Curves_TurnTime", &P::Setup_Curves_TurnTime)
          .method("Setup_Curves_InitialCollect", &P::Setup_Curves_InitialCollect)
          .method("Setup_Curves_ProductionRate", &P::Setup_Curves_ProductionRate)
          .method("Setup_Curves_PlayerLevel", &P::Setup_Curves_PlayerLevel)
          .method("Setup_Curves_Ownership", &P::Setup_Curves_Ownership)
          .method("Setup_CopyValuesToCurves_Default", &P::Setup_CopyValuesToCurves_Default)
          .build();
  return t;
}

}  // namespace Morvik::Profile
