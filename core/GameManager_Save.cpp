// Saving, loading, level-up saving and the full reset of the game manager.
#include "core/GameManager.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "core/NumberFormat.h"
#include "core/StoredNumber.h"
#include "core/StoredValue.h"
#include "platform/host.h"
#include "platform/object.h"
#include "platform/store.h"

namespace Morvik {

// Moves the game's amounts, level and progress between memory and the store, and clears them on a
// full reset. Load must come before Save when a saved game exists: MaySave refuses a save until
// storeRead_ is set, and refuses all saves once resetting_ is set. Save and MySave both write
// through SaveValues, but only Save adds the time stamp and countdowns that the rewards for time
// away are measured from. After LevelUpSave, leveledUp_ changes what SaveValues has the businesses
// and upgrades write.
void GameManager::Load() {
  if (!useSaveLoad) return;
  engine::KeyValueStore* store = host().store.get();
  if (!store) return;
  engine::Log& log = host().log;
  std::string text;
  for (auto& rec : Currency) {
    if (!rec || !store->has(rec->Currency_SaveName)) continue;
    StoredValue::read(*store, rec->Currency_SaveName, rec->Amount, 0, kMaxAmount, "GameManager",
                      log);
    CurrencyPanelPrefab* panel = rec->CurrencyPrefab.get();
    if (panel && panel->CurrencyText) {
      if (NumberFormat::FormatEveryThirdPower(NumberFormat::shortNotation(), rec->Amount, "N0",
                                              "N3", text))
        panel->CurrencyText->set_text(text);
      else
        panel->CurrencyText->set_none();
    }
  }
  // The level only grows from the authored one, by whole steps, up to the highest.
  float level = Level;
  // The lower bound is the smaller of the two levels, so the range stays valid even if the
  // authored level is above MaxLevel.
  if (StoredValue::read(*store, Level_SaveName, level, std::min(Level, MaxLevel), MaxLevel,
                        "GameManager", log)) {
    // Level is used as an index into the level tables, so a fraction is cut off: 4.7 becomes 4.
    if (level != std::trunc(level))
      log.error("GameManager:  -The stored level '" + Level_SaveName + "' (" +
                engine::shortest_text(level) + ") is not a whole number; " +
                engine::shortest_text(std::trunc(level)) + " is used");
    Level = std::trunc(level);
  }
  StoredValue::read(*store, AmountCollected_Total__SaveName, TotalAmountCollected, 0, kMaxAmount,
                    "GameManager", log);
  StoredValue::read(*store, AmountCollected_SaveName, LevelAmountCollected, 0, kMaxAmount,
                    "GameManager", log);
  if (LevelProgressBar && store->has(ProgressBar_SaveName)) {
    float v = LevelProgressBar->value();
    if (StoredValue::read(*store, ProgressBar_SaveName, v, 0.f, std::numeric_limits<float>::max(),
                          "GameManager", log))
      LevelProgressBar->set_value(v);
  }
  // Set even when the store held no keys, and before OnLoad, so that a listener that saves is not
  // refused by MaySave.
  storeRead_ = true;
  OnLoad.invoke();
}

// Runs one operation on the businesses, then the upgrades, then the other modules, skipping empty
// entries. The size is read again at each step, so a list that grows during the operation is still
// walked correctly.
void GameManager::ForEachModule(void (GameModule::*op)()) {
  for (auto* list : {&Business, &Upgrade, &Modules})
    for (size_t i = 0; i < list->size(); ++i)
      if (GameModule* m = (*list)[i].get()) (m->*op)();
}

bool GameManager::MaySave() {
  // Before the store is read, memory holds only the defaults, and after a full reset only what
  // the reset cleared: either would overwrite the save.
  if (resetting_) return false;
  if (storeRead_) return true;
  const engine::KeyValueStore* store = host().store.get();
  // The level or the first currency's amount in the store is taken as the sign of an earlier saved
  // game.
  const bool saved =
      store && (store->has(Level_SaveName) ||
                (!Currency.empty() && Currency[0] && store->has(Currency[0]->Currency_SaveName)));
  if (!saved) return true;  // nothing saved yet that a save could overwrite
  host().log.error("GameManager:  -A save before the saved game was loaded was refused");
  return false;
}

// Writes the values without flushing them. It returns false only for fewer than two currencies, a
// test made before the first write, so a refused save leaves the store as it was.
bool GameManager::SaveValues(engine::KeyValueStore& store) {
  if (Currency.size() < 2) {
    host().log.error(
        "GameManager:  -Saving needs the two currencies of the game; nothing was saved");
    return false;
  }
  store.set_int(engine::kFormatVersionKey, engine::kFormatVersion);
  for (size_t i = 0; i < 2; ++i)
    if (Currency[i])
      StoredNumber::write(store, Currency[i]->Currency_SaveName, Currency[i]->Amount);
  store.set_float(Level_SaveName, Level);
  StoredNumber::write(store, AmountCollected_Total__SaveName, TotalAmountCollected);
  StoredNumber::write(store, AmountCollected_SaveName, LevelAmountCollected);
  if (LevelProgressBar) StoredNumber::write(store, ProgressBar_SaveName, LevelProgressBar->value());
  // After a level-up, the businesses and upgrades keep in the store only what the new level
  // keeps of them, whatever is saved before the next start.
  if (leveledUp_) {
    for (auto* list : {&Business, &Upgrade})
      for (size_t i = 0; i < list->size(); ++i)
        if (GameModule* m = (*list)[i].get()) m->LevelUpSave();
    // The other modules are outside the level-up rule here and save in full.
    for (size_t i = 0; i < Modules.size(); ++i)
      if (GameModule* m = Modules[i].get()) m->Save();
  } else {
    ForEachModule(&GameModule::Save);
  }
  return true;
}

// The stamp and the countdowns are written only after SaveValues succeeds, and belong together:
// the next start subtracts the time since the stamp from the stored countdowns. The flush follows
// the last write, and OnSave comes after it.
void GameManager::Save() {
  if (!useSaveLoad || !MaySave()) return;
  engine::KeyValueStore* store = host().store.get();
  if (!store || !SaveValues(*store)) return;
  engine::DateTime now = host().wall.now();
  store->set_int(HourlyYear_SaveName, now.year);
  store->set_int(HourlyMonth_SaveName, now.month);
  store->set_int(HourlyDay_SaveName, now.day);
  store->set_int(HourlyHours_SaveName, now.hour);
  store->set_int(HourlyMinutes_SaveName, now.minute);
  store->set_int(HourlySeconds_SaveName, now.second);
  // A countdown past its end is stored as ended.
  store->set_float(HourlyTimer_SaveName, std::max(0.f, HourlyCountdownTimer));
  // StoredTimer rejects a negative number as not stored, so the limit at 0 is what keeps an ended
  // countdown readable.
  store->set_float(DailyTimer_SaveName, std::max(0.f, DailyCountdownTimer));
  store->flush();
  OnSave.invoke();
}

// Unlike Save, this ignores useSaveLoad, does not flush or invoke OnSave, and leaves the time
// stamp alone, so the time away still counts from the last Save.
void GameManager::MySave() {
  if (!MaySave()) return;
  if (engine::KeyValueStore* store = host().store.get()) SaveValues(*store);
}

// Without these keys LastSaveTime and DailyAnchorTime report nothing stored: a start then counts
// no time away, and the daily check plants a new anchor. A later Save writes the save time and
// hourly countdown again.
void GameManager::TimeReset() {
  engine::KeyValueStore* store = host().store.get();
  if (!store) return;
  for (const std::string* key :
       {&HourlyTimer_SaveName, &HourlyYear_SaveName, &HourlyMonth_SaveName, &HourlyDay_SaveName,
        &HourlyHours_SaveName, &HourlyMinutes_SaveName, &HourlySeconds_SaveName,
        &DailyYear_SaveName, &DailyMonth_SaveName, &DailyDay_SaveName, &DailyHours_SaveName,
        &DailyMinutes_SaveName, &DailySeconds_SaveName})
    if (store->has(*key)) store->delete_key(*key);
}

void GameManager::LevelUpSave() {
  // Nothing here clears this again, so later saves keep calling LevelUpSave on businesses and
  // upgrades instead of Save.
  leveledUp_ = true;
  ForEachModule(&GameModule::LevelUpSave);
  if (ResetHourlyDailyOnLevelUp) TimeReset();
  if (ShowWelcomeBack || UseIdleCollection) {
    HasJustLeveledUp = true;
    // The flag goes to the store because Start_WelcomeRewards reads it there after the reload.
    if (engine::KeyValueStore* store = host().store.get()) store->set_int(JustLevelUp_SaveName, 1);
  }
}

void GameManager::ResetEverything() {
  // Listeners run before saving is blocked and before anything is cleared, so they still see the
  // old amounts.
  OnResetAll.invoke();
  resetting_ = true;  // nothing of this scene is saved again: the reload reads the store anew
  engine::KeyValueStore* store = host().store.get();
  if (!store) return;
  for (auto& rec : Currency) {
    if (!rec) continue;
    // A currency marked to survive the reset is written with its current amount, including what
    // was earned since the last save.
    if (rec->Save_OnResetEverything) {
      StoredNumber::write(*store, rec->Currency_SaveName, rec->Amount);
    } else {
      if (store->has(rec->Currency_SaveName)) store->delete_key(rec->Currency_SaveName);
      rec->Amount = 0;
    }
  }
  for (const std::string* key : {&Level_SaveName, &AmountCollected_Total__SaveName,
                                 &AmountCollected_SaveName, &ProgressBar_SaveName})
    if (store->has(*key)) store->delete_key(*key);
  ForEachModule(&GameModule::ResetEverything);
  if (ShowWelcomeBack || UseIdleCollection) {
    HasJustLeveledUp = true;
    store->set_int(JustLevelUp_SaveName, 1);
  }
  if (ResetHourlyDailyOnResetAll) TimeReset();
  // Comes last, so the reloaded scene finds the store already cleared.
  world().load_scene(world().active_scene());
}

// Unlike ReloadScene, this writes nothing first, so what was earned since the last save does not
// reach the store.
void GameManager::ReloadSavedGame() {
  resetting_ = true;  // the store holds the game to start: nothing of this scene may overwrite it
  world().load_scene(world().active_scene());
}

}  // namespace Morvik
