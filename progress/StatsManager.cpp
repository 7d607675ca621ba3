// The statistics: raising, loading, saving and resetting them, and their reflected fields.
#include "progress/StatsManager.h"

#include <cmath>
#include <limits>

#include "core/GameManager.h"
#include "core/StoredNumber.h"
#include "core/StoredValue.h"
#include "platform/culture.h"
#include "platform/host.h"
#include "platform/log.h"
#include "platform/reflect.h"
#include "platform/store.h"
#include "progress/AchievementManager.h"

namespace Morvik {

// Keeps the game's running statistics, addressed by number: 0 to 6 are whole counts, 7 to 11 are
// totals held as doubles. Increase_Stat changes one value, then tells the achievement manager,
// then raises OnStatIncrease. Count and Total map a number to its member, and loading, saving and
// reading all go through them, so the switches, the name table, the save keys and the reflection
// arrays must agree on one order.
engine::Ref<StatsManager> StatsManager::Instance;

namespace {
// Indexed by statistic number, for Name, the error texts and the reflected properties. A name
// moved here would label another statistic's value.
constexpr const char* kNames[StatsManager::kStatCount] = {
    "Business_Purchased_Total",        "Business_Upgraded_Total",
    "Business_Collected_Total",        "Upgrade_Purchased_Total",
    "Upgrade_Upgraded_Total",          "Upgrade_ManagerType_Total",
    "Upgrade_BoostType_Total",         "Currency_PurchasedBusiness_Total",
    "Currency_UpgradedBusiness_Total", "Currency_CollectedBusiness_Total",
    "Currency_PurchasedUpgrade_Total", "Currency_PurchasedUpgradeLevelUp_Total"};
// The ceiling both for counting up and for values accepted from the store.
constexpr int32_t kMaxCount = std::numeric_limits<int32_t>::max();
}  // namespace

void StatsManager::on_create() {
  if (!Instance) Instance.reset(this);
  Register();
  OnAwake.invoke();
}

void StatsManager::on_start() {
  // The manager joins the game's modules first and then loads, so OnStart listeners run after the
  // stored values have been read.
  if (GameManager* gm = GameManager::Instance.get()) gm->AddModule(this);
  Load();
  OnStart.invoke();
}

// Only a manager that exists is remembered; while there is none, later calls can look again.
AchievementManager* StatsManager::FindAchievementManager() {
  AchievementManager* a = AchievementManager::Instance.get();
  if (a) m_achievementManager.reset(a);
  return a;
}

// Null means "not a count", and callers then try Total. Between them the two switches must cover
// every number below kStatCount, because Load and Save dereference Total's result unchecked when
// Count gives null.
int32_t* StatsManager::Count(int stat) {
  switch (stat) {
    case 0:
      return &m_Business_Purchased_Total;
    case 1:
      return &m_Business_Upgraded_Total;
    case 2:
      return &m_Business_Collected_Total;
    case 3:
      return &m_Upgrade_Purchased_Total;
    case 4:
      return &m_Upgrade_Upgraded_Total;
    case 5:
      return &m_Upgrade_ManagerType_Total;
    case 6:
      return &m_Upgrade_BoostType_Total;
    default:
      return nullptr;
  }
}

double* StatsManager::Total(int stat) {
  switch (stat) {
    case 7:
      return &m_Currency_PurchasedBusiness_Total;
    case 8:
      return &m_Currency_UpgradedBusiness_Total;
    case 9:
      return &m_Currency_CollectedBusiness_Total;
    case 10:
      return &m_Currency_PurchasedUpgrade_Total;
    case 11:
      return &m_Currency_PurchasedUpgradeLevelUp_Total;
    default:
      return nullptr;
  }
}

// The cast only lets a const method use Count and Total, which hand out writable pointers; nothing
// is changed here. Every 32-bit count fits a double exactly, and an unknown number reads as 0.
double StatsManager::Value(int stat) const {
  auto* self = const_cast<StatsManager*>(this);
  if (const int32_t* c = self->Count(stat)) return *c;
  if (const double* t = self->Total(stat)) return *t;
  return 0;
}

const char* StatsManager::Name(int stat) {
  return stat >= 0 && stat < kStatCount ? kNames[stat] : nullptr;
}

// The table holds addresses of this object's key strings, so the result lives as long as the
// manager and follows later edits of the key. It is null outside the range; the loops in this file
// stay inside it and dereference directly.
const std::string* StatsManager::SaveName(int stat) const {
  const std::string* keys[kStatCount] = {
      &Business_Purchased_Total_SaveName,        &Business_Upgraded_Total_SaveName,
      &Business_Collected_Total_SaveName,        &Upgrade_Purchased_Total_SaveName,
      &Upgrade_Upgraded_Total_SaveName,          &Upgrade_ManagerType_Total_SaveName,
      &Upgrade_BoostType_Total_SaveName,         &Currency_PurchasedBusiness_Total_SaveName,
      &Currency_UpgradedBusiness_Total_SaveName, &Currency_CollectedBusiness_Total_SaveName,
      &Currency_PurchasedUpgrade_Total_SaveName, &Currency_PurchasedUpgradeLevelUp_Total_SaveName};
  return stat >= 0 && stat < kStatCount ? keys[stat] : nullptr;
}

// A count rises by one whatever Amount says, a total by Amount: reporting 250 adds 1 to statistic
// 0 but 250 to statistic 7.
void StatsManager::Increase_Stat(StatType stat, double Amount) {
  const int n = static_cast<int>(stat);
  if (int32_t* c = Count(n)) {
    // At the largest int32 the count stays put, since going further would overflow a signed
    // integer.
    if (*c < kMaxCount) ++*c;
  } else if (double* t = Total(n)) {
    // An infinite or NaN amount is refused before the addition, because a total that once became
    // NaN would stay NaN through every later sum.
    if (std::isfinite(Amount)) {
      const double sum = *t + Amount;
      // A total past the largest double stays at it rather than becoming infinite.
      *t = std::isfinite(sum) ? sum : std::copysign(std::numeric_limits<double>::max(), sum);
    } else {
      host().log.error(std::string("StatsManager:  -An amount that is not a number was reported "
                                   "for '") +
                       kNames[n] + "'; the total keeps its value");
    }
  } else {
    host().log.error("StatsManager:  -Unknown statistic " + std::to_string(n) +
                     " was reported; no statistic changed");
  }
  // Comes after the change, so thresholds are tested against the new value, and before the event,
  // so listeners find the achievements already marked.
  if (AchievementManager* a = achievementManager()) a->StatRaised(n);
  OnStatIncrease.invoke();
}

void StatsManager::Load() {
  if (const engine::KeyValueStore* store = host().store.get()) {
    // Counts are whole and not negative, totals not negative; totals were once stored as floats.
    for (int i = 0; i < kStatCount; ++i) {
      const std::string& key = *SaveName(i);
      if (int32_t* c = Count(i))
        StoredValue::read(*store, key, *c, 0, kMaxCount, "StatsManager", host().log);
      else
        StoredValue::read(*store, key, *Total(i), 0, std::numeric_limits<double>::max(),
                          "StatsManager", host().log);
    }
  }
  // Raised even when there is no store and nothing was read.
  OnLoad.invoke();
}

void StatsManager::Save() {
  if (engine::KeyValueStore* store = host().store.get()) {
    for (int i = 0; i < kStatCount; ++i) {
      // Counts are stored as integers and totals through StoredNumber, matching the two kinds of
      // read in Load. Nothing is flushed here.
      if (const int32_t* c = Count(i))
        store->set_int(*SaveName(i), *c);
      else
        StoredNumber::write(*store, *SaveName(i), *Total(i));  // every digit kept, as text
    }
  }
  OnSave.invoke();
}

void StatsManager::ResetEverything() {
  if (engine::KeyValueStore* store = host().store.get()) {
    for (int i = 0; i < kStatCount; ++i)
      if (store->has(*SaveName(i))) store->delete_key(*SaveName(i));
  }
  OnResetEverything.invoke();
}

const engine::TypeInfo& StatsManager::static_type() {
  using S = StatsManager;
  // Wraps a member pointer in a getter and a setter; it is captured by value, so both stay valid
  // after the lambda returns. Setting a statistic this way skips Increase_Stat, so no achievement
  // is tested and no event is raised.
  auto count = [](int32_t S::*m) {
    return std::pair{std::function<int32_t(S&)>([m](S& s) { return s.*m; }),
                     std::function<void(S&, int32_t)>([m](S& s, int32_t v) { s.*m = v; })};
  };
  auto total = [](double S::*m) {
    return std::pair{std::function<double(S&)>([m](S& s) { return s.*m; }),
                     std::function<void(S&, double)>([m](S& s, double v) { s.*m = v; })};
  };
  static const engine::TypeInfo t = [&] {
    engine::TypeBuilder<S> b("StatsManager", &GameModule::static_type());
    // Both arrays follow the order of kNames, the totals continuing where the counts end.
    int32_t S::*counts[] = {&S::m_Business_Purchased_Total, &S::m_Business_Upgraded_Total,
                            &S::m_Business_Collected_Total, &S::m_Upgrade_Purchased_Total,
                            &S::m_Upgrade_Upgraded_Total,   &S::m_Upgrade_ManagerType_Total,
                            &S::m_Upgrade_BoostType_Total};
    double S::*totals[] = {
        &S::m_Currency_PurchasedBusiness_Total, &S::m_Currency_UpgradedBusiness_Total,
        &S::m_Currency_CollectedBusiness_Total, &S::m_Currency_PurchasedUpgrade_Total,
        &S::m_Currency_PurchasedUpgradeLevelUp_Total};
    for (int i = 0; i < kFirstTotal; ++i) {
      auto [get, set] = count(counts[i]);
      b.property<int32_t>(kNames[i], get, set);
    }
    for (int i = kFirstTotal; i < kStatCount; ++i) {
      // The offset restarts the index for the second array: with the split at 7, statistic 9 takes
      // totals[2], the collected currency.
      auto [get, set] = total(totals[i - kFirstTotal]);
      b.property<double>(kNames[i], get, set);
    }
    b.event("OnAwake", &S::OnAwake)
        .event("OnStart", &S::OnStart)
        .event("OnStatIncrease", &S::OnStatIncrease)
        .event("OnLoad", &S::OnLoad)
        .event("OnSave", &S::OnSave)
        .event("OnResetEverything", &S::OnResetEverything)
        .field("Business_Purchased_Total_SaveName", &S::Business_Purchased_Total_SaveName)
        .field("Business_Upgraded_Total_SaveName", &S::Business_Upgraded_Total_SaveName)
        .field("Business_Collected_Total_SaveName", &S::Business_Collected_Total_SaveName)
        .field("Upgrade_Purchased_Total_SaveName", &S::Upgrade_Purchased_Total_SaveName)
        .field("Upgrade_Upgraded_Total_SaveName", &S::Upgrade_Upgraded_Total_SaveName)
        .field("Upgrade_ManagerType_Total_SaveName", &S::Upgrade_ManagerType_Total_SaveName)
        .field("Upgrade_BoostType_Total_SaveName", &S::Upgrade_BoostType_Total_SaveName)
        .field("Currency_PurchasedBusiness_Total_SaveName",
               &S::Currency_PurchasedBusiness_Total_SaveName)
        .field("Currency_UpgradedBusiness_Total_SaveName",
               &S::Currency_UpgradedBusiness_Total_SaveName)
        .field("Currency_CollectedBusiness_Total_SaveName",
               &S::Currency_CollectedBusiness_Total_SaveName)
        .field("Currency_PurchasedUpgrade_Total_SaveName",
               &S::Currency_PurchasedUpgrade_Total_SaveName)
        .field("Currency_PurchasedUpgradeLevelUp_Total_SaveName",
               &S::Currency_PurchasedUpgradeLevelUp_Total_SaveName)
        .field("ShowHelp", &S::ShowHelp)
        .field("currentTab", &S::currentTab)
        .field("TabStrings", &S::TabStrings)
        .method("Increase_Stat", &S::Increase_Stat)
        .method("Load", &S::Load)
        .method("Save", &S::Save)
        .method("ResetEverything", &S::ResetEverything);
    return b.build();
  }();
  return t;
}

}  // namespace Morvik
