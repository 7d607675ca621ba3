// Achievements: the checks after every raised statistic, pop-ups, the list of rows, claims and
// the saved flags.
#include "progress/AchievementManager.h"

#include <string>
#include <vector>

#include "camera/CameraController.h"
#include "core/GameManager.h"
#include "core/StoredValue.h"
#include "platform/assets.h"
#include "platform/host.h"
#include "platform/log.h"
#include "platform/object.h"
#include "platform/reflect.h"
#include "platform/store.h"
#include "platform/widgets.h"
#include "platform/world.h"
#include "progress/AchievementPrefab.h"
#include "progress/StatsManager.h"
#include "rewards/RewardManager.h"

namespace Morvik {

// Turns raised statistics into marked achievements, and marked achievements into claimed rewards.
// On start it builds the rows, reads the saved flags and brings the rows up to date. A raised
// statistic enters through StatRaised, where TriggerReached sets HasTriggered and shows the
// pop-up. A click on a row's button enters through CollectReward, which sets HasBeenCollected,
// saves, and asks the reward manager for the reward. Both flags live in the Achievement objects
// themselves, and one index links an achievement, its row and its click handler.
engine::Ref<AchievementManager> AchievementManager::Instance;

void AchievementManager::on_create() {
  // The first manager created takes the static handle; one created while it is held still raises
  // OnAwake but does not replace it.
  if (!Instance) Instance.reset(this);
  OnAwake.invoke();
}

void AchievementManager::on_start() {
  if (GameManager* gm = gameManager()) gm->AddModule(this);
  // The order matters: the rows must exist before they can be refreshed, and the flags must be
  // read before CheckAllAchievements, or a reward claimed in an earlier session would still show
  // as open.
  SetupAchievements();
  Load();
  CheckAllAchievements();
  OnStart.invoke();
}

// A manager that is found is remembered, a missing one is not, so a call made too early returns
// null and a later call looks again. The lookups below follow the same pattern; for the
// statistics, statsManager() in the header tries the remembered handle first.
GameManager* AchievementManager::gameManager() {
  if (GameManager* g = m_gameManager.get()) return g;
  GameManager* g = GameManager::Instance.get();
  if (g) m_gameManager.reset(g);
  return g;
}

StatsManager* AchievementManager::FindStatsManager() {
  StatsManager* s = StatsManager::Instance.get();
  if (s) m_statsManager.reset(s);
  return s;
}

CameraController* AchievementManager::cameraController() {
  if (CameraController* c = m_cameraController.get()) return c;
  CameraController* c = CameraController::Instance.get();
  if (c) m_cameraController.reset(c);
  return c;
}

RewardManager* AchievementManager::rewardManager() {
  if (RewardManager* r = m_rewardManager.get()) return r;
  RewardManager* r = RewardManager::Instance.get();
  if (r) m_rewardManager.reset(r);
  return r;
}

void AchievementManager::SetupAchievements() {
  // Without achievements nothing is subscribed and OnSetup is not raised. With achievements but no
  // list root, row template or assets, only the building of rows is skipped.
  if (Achievements.empty()) return;
  engine::Assets* assets = host().assets.get();
  if (AchievementsDisplayed_Root && !Claim_Achievement_Prefab.empty() && assets) {
    for (size_t i = 0; i < Achievements.size(); ++i) {
      const Profile::Achievement* a = Achievements[i];
      engine::Object* o =
          assets->instantiate(world(), Claim_Achievement_Prefab, AchievementsDisplayed_Root.get());
      AchievementPrefab* row = o ? o->get_component<AchievementPrefab>() : nullptr;
      if (o && a) o->set_name("Achievement " + a->asset_name);
      if (!row) {
        host().log.error(
            "AchievementManager:  -The row template '" + Claim_Achievement_Prefab.name +
            "' has no AchievementPrefab; achievement " + std::to_string(i) + " has no row");
      } else if (a) {
        if (row->Name_UIText && row->Info_UIText) {
          row->Name_UIText->set_text(a->Name);
          row->Info_UIText->set_text(a->Info);
        }
        if (row->Icon_ImageBase && !a->Icon.empty()) row->Icon_ImageBase->sprite = a->Icon;
      }
      // A null row is appended too, which keeps the indexes aligned: if the second of three rows
      // lacks the component, Clones holds row, null, row, and the last still belongs to
      // achievement 2.
      Clones.emplace_back(row);
    }
  }
  Subscribe();
  OnSetup.invoke();
}

void AchievementManager::Subscribe() {
  if (!UseClaimReward) return;
  // The handler holds a Ref and the row's number instead of a bare pointer, so a click that comes
  // when the manager is gone does nothing.
  engine::Ref<AchievementManager> self(this);
  for (size_t k = 0; k < Clones.size(); ++k) {
    AchievementPrefab* row = Clones[k].get();
    engine::Button* button = row ? row->Claim_UIButton.get() : nullptr;
    if (!button) continue;
    const int id = static_cast<int>(k);
    handlers_.emplace_back(button, button->onClick.add([self, id] {
      if (AchievementManager* m = self.get()) m->CollectReward(id);
    }));
  }
}

// Uses the ids that Subscribe stored and skips buttons that no longer exist. Call it before
// subscribing again, or each click would run CollectReward twice.
void AchievementManager::UnSubscribe() {
  for (auto& [button, id] : handlers_)
    if (engine::Button* b = button.get()) b->onClick.remove(id);
  handlers_.clear();
}

// The threshold is inclusive: a RequiredValue of 10 is reached at exactly 10, and the default of 0
// is reached at the first test of a statistic standing at 0. A Type outside 0 to 10 is never
// reached.
bool AchievementManager::Reached(const Profile::Achievement& a) {
  const int type = static_cast<int>(a.Type);
  if (type < 0 || type >= kStatTypes) return false;
  StatsManager* stats = statsManager();
  return stats && a.RequiredValue <= stats->Value(type);
}

int AchievementManager::TriggerReached(int stat) {
  // Leaving before checkedAll_ is set keeps the full test due, so it runs on a later raise once a
  // statistics manager exists.
  if (!statsManager()) return 0;
  if (stat == kEveryStat) {
    // The lists are rebuilt from empty, so repeated full tests do not enter an achievement twice.
    for (auto& list : byStat_) list.clear();
    for (Profile::Achievement* a : Achievements)
      if (const int type = a ? static_cast<int>(a->Type) : -1; type >= 0 && type < kStatTypes)
        byStat_[static_cast<size_t>(type)].push_back(a);
    indexed_ = Achievements.size();
    checkedAll_ = true;
  } else if (stat < 0 || stat >= kStatTypes) {
    // Statistic 11 ends here, because achievement types stop at 10 and byStat_ has no list for it.
    return 0;
  }
  int marked = 0;
  auto mark = [&](Profile::Achievement* a) {
    // Either flag is enough to skip an achievement, so one loaded as claimed gets no second
    // pop-up. Null places in Achievements are passed over here as well.
    if (!a || a->HasTriggered || a->HasBeenCollected || !Reached(*a)) return;
    a->HasTriggered = true;
    ++marked;
    ShowPopUp(*a);
  };
  if (stat == kEveryStat)
    for (Profile::Achievement* a : Achievements) mark(a);
  else
    for (Profile::Achievement* a : byStat_[static_cast<size_t>(stat)]) mark(a);
  return marked;
}

// Marks and announces but does not touch the rows; their buttons follow at the next
// CheckAllAchievements.
void AchievementManager::PopUpAchievementCheck() {
  TriggerReached(kEveryStat);
}

void AchievementManager::StatRaised(int stat) {
  // Comparing sizes catches achievements added since the last full test: with five indexed and a
  // sixth appended, 5 differs from 6, so all are tested and the lists are rebuilt.
  const bool indexed = checkedAll_ && indexed_ == Achievements.size();
  if (TriggerReached(indexed ? stat : kEveryStat) > 0) CheckAllAchievements();
}

void AchievementManager::ShowPopUp(const Profile::Achievement& a) {
  engine::Assets* assets = host().assets.get();
  // The achievement is already marked at this point, so without a root, template or assets it
  // stays reached and its pop-up is not shown later.
  if (!Achievement_Root || Achievement_Prefab.empty() || !assets) return;
  engine::Object* o = assets->instantiate(world(), Achievement_Prefab, Achievement_Root.get());
  AchievementPrefab* popup = o ? o->get_component<AchievementPrefab>() : nullptr;
  if (!popup) return;
  if (popup->Name_UIText && popup->Info_UIText) {
    popup->Name_UIText->set_text(a.Name);
    popup->Info_UIText->set_text(a.Info);
  }
  if (popup->Icon_ImageBase && !a.Icon.empty()) popup->Icon_ImageBase->sprite = a.Icon;
}

void AchievementManager::CheckAllAchievements() {
  // Clones is empty when no list is configured and may differ in length from Achievements, so only
  // the indexes present in both are visited.
  const size_t n = std::min(Clones.size(), Achievements.size());
  for (size_t i = 0; i < n; ++i) {
    AchievementPrefab* row = Clones[i].get();
    const Profile::Achievement* a = Achievements[i];
    if (!row || !a) continue;
    engine::Text* label = row->ClaimText_UIText.get();
    engine::Button* button = row->Claim_UIButton.get();
    const bool claimed = a->HasBeenCollected;
    // Where nothing can be claimed, the button only mirrors whether the achievement is reached;
    // texts and row visibility stay as they are.
    if (!UseClaimReward) {
      if (button) button->interactable = a->HasTriggered;
      continue;
    }
    if (claimed) {
      if (row->object().activeSelf()) row->object().SetActive(false);
      if (label) label->set_text(a->ClaimedText);
      if (button) button->interactable = false;
    } else {
      if (label) label->set_text(a->ClaimText);
      if (button) button->interactable = a->HasTriggered;
    }
  }
}

void AchievementManager::CollectReward(int ID) {
  if (ID < 0 || static_cast<size_t>(ID) >= Achievements.size() || !Achievements[ID]) {
    host().log.error("AchievementManager:  -There is no achievement " + std::to_string(ID) +
                     " to claim");
    return;
  }
  Profile::Achievement& a = *Achievements[static_cast<size_t>(ID)];
  // Decide: only a reached achievement that is not yet claimed gives its reward, once.
  const char* why = !UseClaimReward      ? "achievements are not claimed here"
                    : !a.HasTriggered    ? "it is not reached yet"
                    : a.HasBeenCollected ? "it is claimed already"
                                         : nullptr;
  if (why) {
    host().log.info("AchievementManager:  -'" + a.Name + "' was not claimed: " + why);
    return;
  }
  // Act: the camera moves again, and the claim reaches the store before the reward is handed over.
  if (CameraController* camera = cameraController(); camera && !camera->enabled())
    camera->set_enabled(true);
  // Set before saving, so the save includes the claim, and before the reward, so a further click
  // is refused by the check above.
  a.HasBeenCollected = true;
  if (GameManager* gm = gameManager()) {
    gm->Save();
  } else if (engine::KeyValueStore* store = host().store.get()) {
    // This path bypasses written_, so the next Save sees changed flags and writes the same two
    // values once more.
    WriteFlags(a);
    store->flush();
  }
  CheckAllAchievements();
  GiveAchievementReward();
  OnCollectReward.invoke();
}

// The claim is already flagged when this runs, so a missing reward manager costs the reward but
// does not reopen the claim.
void AchievementManager::GiveAchievementReward() {
  if (RewardManager* rewards = rewardManager())
    rewards->GiveReward(-1, RewardType::Achievement);
  else
    host().log.info("AchievementManager:  -No reward manager; the claim is recorded");
}

void AchievementManager::Load() {
  // Flags just read may leave an achievement unmarked although its statistic is already high
  // enough, so the next raise of any statistic must test them all again.
  checkedAll_ = false;
  written_.clear();
  engine::KeyValueStore* store = host().store.get();
  if (store) {
    for (Profile::Achievement* a : Achievements) {
      if (!a) continue;
      for (auto [key, flag] :
           {std::pair{&a->Achievement_SaveName, &a->HasTriggered},
            std::pair{&a->AchievementHasCollect_SaveName, &a->HasBeenCollected}}) {
        // Starts from the current flag, which changes only when the read reports success.
        int32_t stored = *flag ? 1 : 0;
        if (StoredValue::read(*store, *key, stored, 0, 1, "AchievementManager", host().log))
          *flag = stored != 0;
      }
    }
  }
  OnLoad.invoke();
}

void AchievementManager::WriteFlags(const Profile::Achievement& a) {
  engine::KeyValueStore* store = host().store.get();
  if (!store) return;
  store->set_int(a.Achievement_SaveName, a.HasTriggered ? 1 : 0);
  store->set_int(a.AchievementHasCollect_SaveName, a.HasBeenCollected ? 1 : 0);
}

void AchievementManager::Save() {
  // Every achievement is written, with or without a list of rows, so no flag is lost; once
  // written, only when its flags changed.
  const engine::KeyValueStore* store = host().store.get();
  if (!store) return;
  // A world edit (the runner's set, call or store command) may have changed the store behind us.
  const engine::World* w = world_if_any();
  const uint64_t edits = w ? w->edits() : 0;
  if (store != writtenTo_ || edits != writtenEdits_) written_.clear();
  writtenTo_ = store;
  writtenEdits_ = edits;
  // New places hold a null pointer, which matches no achievement, so a first save writes an entry
  // even when both its flags are false.
  written_.resize(Achievements.size(), {nullptr, 0});
  for (size_t i = 0; i < Achievements.size(); ++i) {
    const Profile::Achievement* a = Achievements[i];
    if (!a) continue;
    // Reached but unclaimed gives 1, reached and claimed gives 3; a claim therefore changes the
    // entry and causes one write.
    const uint8_t flags = (a->HasTriggered ? 1 : 0) | (a->HasBeenCollected ? 2 : 0);
    if (written_[i] == std::pair{a, flags}) continue;
    WriteFlags(*a);
    written_[i] = {a, flags};
  }
}

// Save raises no event itself; this wrapper adds OnSave once the flags are written.
void AchievementManager::GetBackAchievement() {
  Save();
  OnSave.invoke();
}

void AchievementManager::ResetEverything() {
  engine::KeyValueStore* store = host().store.get();
  for (Profile::Achievement* a : Achievements) {
    if (!a) continue;
    if (store) {
      if (store->has(a->Achievement_SaveName)) store->delete_key(a->Achievement_SaveName);
      if (store->has(a->AchievementHasCollect_SaveName))
        store->delete_key(a->AchievementHasCollect_SaveName);
    }
    a->HasTriggered = false;
    a->HasBeenCollected = false;
  }
  checkedAll_ = false;
  // The keys are gone from the store, so the record of what was written no longer holds and the
  // next Save must write every flag.
  written_.clear();
  OnResetEverything.invoke();
}

// A claim leaves HasTriggered set, so a claimed achievement is counted here as well as in
// CollectedCount.
int AchievementManager::TriggeredCount() const {
  int n = 0;
  for (const Profile::Achievement* a : Achievements) n += a && a->HasTriggered;
  return n;
}

int AchievementManager::CollectedCount() const {
  int n = 0;
  for (const Profile::Achievement* a : Achievements) n += a && a->HasBeenCollected;
  return n;
}

const engine::TypeInfo& AchievementManager::static_type() {
  using M = AchievementManager;
  // Built once, on the first call, on top of the GameModule type. The private caches and indexes
  // are left out, so they cannot be reached by name.
  static const engine::TypeInfo t =
      engine::TypeBuilder<M>("AchievementManager", &GameModule::static_type())
          .field("Achievement_Root", &M::Achievement_Root)
          .field("Achievement_Prefab", &M::Achievement_Prefab)
          .field("Achievements", &M::Achievements)
          .field("AchievementsDisplayed_Root", &M::AchievementsDisplayed_Root)
          .field("UseClaimReward", &M::UseClaimReward)
          .field("Claim_Achievement_Prefab", &M::Claim_Achievement_Prefab)
          .field("Clones", &M::Clones)
          .event("OnAwake", &M::OnAwake)
          .event("OnStart", &M::OnStart)
          .event("OnSetup", &M::OnSetup)
          .event("OnCollectReward", &M::OnCollectReward)
          .event("OnLoad", &M::OnLoad)
          .event("OnSave", &M::OnSave)
          .event("OnResetEverything", &M::OnResetEverything)
          .field("ShowHelp", &M::ShowHelp)
          .field("currentTab", &M::currentTab)
          .field("TabStrings", &M::TabStrings)
          .method("CollectReward", &M::CollectReward)
          .method("CheckAllAchievements", &M::CheckAllAchievements)
          .method("PopUpAchievementCheck", &M::PopUpAchievementCheck)
          .method("Load", &M::Load)
          .method("GetBackAchievement", &M::GetBackAchievement)
          .method("Save", &M::Save)
          .method("ResetEverything", &M::ResetEverything)
          .method("TriggeredCount", &M::TriggeredCount)
          .method("CollectedCount", &M::CollectedCount)
          .build();
  return t;
}

}  // namespace Morvik
