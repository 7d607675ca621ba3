// The player level: level scenes, the progress bar and text, and levelling up.
#include "core/GameManager.h"

#include "core/NumberFormat.h"
#include "core/StoredNumber.h"
#include "platform/host.h"
#include "platform/object.h"
#include "platform/store.h"

namespace Morvik {

namespace {

// The table's entry for the level, its last past the end, 0 without one. Read on every collection.
inline double RequiredAt(const std::vector<double>& table, float level) {
  if (table.empty()) return 0;
  size_t i = level > 0 ? static_cast<size_t>(level) : 0;
  return table[std::min(i, table.size() - 1)];
}

}  // namespace

double GameManager::RequiredForLevel() const {
  return RequiredAt(LevelProgressRequired, Level);
}

void GameManager::Setup_Curves_AmountRequired() {
  AmountRequired_Multiplier = BuildCurve(amountRequiredCurves);
}

void GameManager::SetupLevelProgressRequired() {
  size_t n = static_cast<size_t>(static_cast<int>(MaxLevel + 1));
  LevelProgressRequired.assign(n, 0);
  for (size_t i = 0; i < n; ++i)
    LevelProgressRequired[i] =
        (static_cast<double>(i) * BaseAmountRequired) *
        static_cast<double>(AmountRequired_Multiplier.Evaluate(static_cast<float>(i)));
}

const std::string& GameManager::FormatProgressText() {
  // A collection mostly leaves both texts as they were; the amounts' texts are kept for them.
  const engine::Culture& culture = engine::Culture::current();
  const std::string* amount = progress_amount_.get(LevelAmountCollected, culture);
  const std::string* required =
      progress_required_.get(RequiredAt(LevelProgressRequired, Level), culture);
  const uint64_t made[2] = {progress_amount_.made(), progress_required_.made()};
  const size_t amount_length = amount ? amount->size() : 0;
  if (progress_text_.empty() || made[1] != progress_made_[1]) {
    progress_text_.clear();
    progress_text_ += "[ ";
    if (amount) progress_text_ += *amount;
    progress_text_ += " / ";
    if (required) progress_text_ += *required;
    progress_text_ += " ]";
  } else if (made[0] != progress_made_[0]) {
    // Only the amount's text is new: it takes the old one's place after the opening bracket.
    progress_text_.replace(2, progress_amount_length_, amount ? amount->data() : "", amount_length);
  }
  progress_made_[0] = made[0];
  progress_made_[1] = made[1];
  progress_amount_length_ = amount_length;
  return progress_text_;
}

namespace {
std::string level_text(float level) {
  return engine::Culture::current().default_text(level);
}
}  // namespace

void GameManager::SetupLevelUI() {
  if (ScenesToLoadAtLevel.empty()) {
    hasLoadedAllScenes = true;
    return;
  }
  start_routine(AsyncSceneLoader());
  if (LevelUIText) LevelUIText->set_text(level_text(Level));
  if (LevelProgressBar) {
    LevelProgressBar->set_range(0, static_cast<float>(RequiredForLevel()));
    LevelProgressBar->set_value(static_cast<float>(LevelAmountCollected));
  }
  if (LevelProgressText) LevelProgressText->set_text(FormatProgressText());
}

engine::Routine GameManager::AsyncSceneLoader() {
  size_t level = Level > 0 ? static_cast<size_t>(Level) : 0;
  if (level >= ScenesToLoadAtLevel.size()) {
    host().log.info("GameManager:  -No scenes are listed for level " + std::to_string(level) +
                    "; the scenes of the last listed level are added");
    level = ScenesToLoadAtLevel.size() - 1;
  }
  std::vector<std::string> names = ScenesToLoadAtLevel[level].ScenesToLoad;
  asyncLoad.assign(names.size(), nullptr);
  for (size_t i = 0; i < names.size(); ++i) {
    asyncLoad[i] = world().load_scene_async(names[i]);
    while (!asyncLoad[i]->isDone) co_await engine::next_frame();
    if (asyncLoad[i]->failed)
      host().log.error("GameManager:  -The level scene '" + names[i] + "' could not be added");
  }
  hasLoadedAllScenes = true;
}

void GameManager::UpdateProgressUI() {
  if (LevelProgressBar) LevelProgressBar->set_value(static_cast<float>(LevelAmountCollected));
  if (LevelProgressText) LevelProgressText->set_text(FormatProgressText());
  if (CanLevelUp() && LevelUpButton) LevelUpButton->object().SetActive(true);
}

bool GameManager::CanLevelUp() {
  return LevelAmountCollected >= RequiredAt(LevelProgressRequired, Level);
}

void GameManager::LevelUp() {
  OnLevelUp.invoke();
  if (!UseLevelUpReward) {
    StartLevelUp();
    return;
  }
  if (RewardGiver* rewards = rewardManager()) {
    rewards->GiveReward(LevelUpRewardID, RewardType::LevelUp);
    OnGiveReward.invoke();
    return;
  }
  // The level-up reward needs the reward manager; without one the player levels up at once
  // instead of facing a button that does nothing.
  host().log.error(
      "GameManager:  -'UseLevelUpReward' is on but no Reward Manager is in the scene; levelling up "
      "without a reward");
  StartLevelUp();
}

void GameManager::StartLevelUp() {
  if (Level < MaxLevel) Level += 1;
  if (engine::KeyValueStore* store = host().store.get()) {
    store->set_float(Level_SaveName, Level);
    StoredNumber::write(*store, AmountCollected_Total__SaveName, TotalAmountCollected);
    if (store->has(AmountCollected_SaveName)) store->delete_key(AmountCollected_SaveName);
    if (store->has(ProgressBar_SaveName)) store->delete_key(ProgressBar_SaveName);
  }
  ResetLevelUI();
  OnLevelUpDone.invoke();
}

void GameManager::ResetLevelUI() {
  if (LevelProgressBar) {
    LevelProgressBar->set_range(0, static_cast<float>(RequiredForLevel()));
    LevelProgressBar->set_value(0);
  }
  LevelAmountCollected = 0;
  if (LevelUIText) LevelUIText->set_text(level_text(Level));
  if (engine::Object* button = world().find_object("LevelUpButton");
      button && button->activeInHierarchy())
    button->SetActive(false);
}

void GameManager::ReloadScene() {
  // Whatever a player earned since the last save is stored before the scene goes; what the
  // level-up kept or cleared of the businesses and upgrades stays as LevelUpSave left it.
  engine::KeyValueStore* store = host().store.get();
  if (store && useSaveLoad) {
    for (const auto& rec : Currency)
      if (rec) StoredNumber::write(*store, rec->Currency_SaveName, rec->Amount);
    store->set_float(Level_SaveName, Level);
    StoredNumber::write(*store, AmountCollected_Total__SaveName, TotalAmountCollected);
    StoredNumber::write(*store, AmountCollected_SaveName, LevelAmountCollected);
    store->set_int(LevelArrival_SaveName, static_cast<int>(Level));
    store->flush();
  }
  world().load_scene(world().active_scene());
}

void GameManager::ShowArrival() {
  engine::KeyValueStore* store = host().store.get();
  if (!store || !store->has(LevelArrival_SaveName)) return;
  const int32_t arrived = store->get_int(LevelArrival_SaveName, -1);
  store->delete_key(LevelArrival_SaveName);
  // Only the level's own entry names what it opened; a level past the table opens nothing new.
  if (arrived != static_cast<int32_t>(Level) || arrived < 0 ||
      static_cast<size_t>(arrived) >= ScenesToLoadAtLevel.size())
    return;
  const std::string& name = ScenesToLoadAtLevel[static_cast<size_t>(arrived)].ShowOnArrival;
  if (name.empty()) return;
  if (engine::Object* target = world().find_object(name))
    Show_Object(target);
  else
    host().log.error("GameManager:  -Level " + std::to_string(arrived) + " shows '" + name +
                     "' on arrival, but no scene object has that name");
}

}  // namespace Morvik
