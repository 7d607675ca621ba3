// Watches the statistics: marks each achievement whose threshold is reached, announces it with a
// pop-up, keeps the list of rows with claim buttons, hands out the claimed rewards, saves the
// flags.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "platform/assets.h"
#include "core/GameModule.h"
#include "platform/event.h"
#include "platform/handle.h"
#include "platform/widgets.h"
#include "progress/Achievement.h"

namespace engine {
class KeyValueStore;
}

namespace Morvik {

class AchievementPrefab;
class CameraController;
class RewardManager;
class GameManager;
class StatsManager;

class AchievementManager : public GameModule {
 public:
  static const engine::TypeInfo& static_type();
  const engine::TypeInfo& type_info() const override { return static_type(); }

  // The single instance: the first achievement manager created.
  static engine::Ref<AchievementManager> Instance;

  engine::Ref<engine::Object> Achievement_Root;
  engine::TemplateRef Achievement_Prefab;
  std::vector<Profile::Achievement*> Achievements;
  engine::Ref<engine::Object> AchievementsDisplayed_Root;
  bool UseClaimReward = true;
  engine::TemplateRef Claim_Achievement_Prefab;
  // Row i belongs to achievement i; a row whose template lacks the component stays an empty
  // place, so the later rows keep their achievements.
  std::vector<engine::Ref<AchievementPrefab>> Clones;
  engine::Event OnAwake, OnStart, OnSetup, OnCollectReward, OnLoad, OnSave, OnResetEverything;
  bool ShowHelp = false;
  int currentTab = 0;
  std::vector<std::string> TabStrings{"Achievements PopUp", "Achievements Displayed", "Events"};

  GameManager* gameManager();
  StatsManager* statsManager() {
    if (StatsManager* s = m_statsManager.get()) return s;
    return FindStatsManager();
  }
  CameraController* cameraController();
  RewardManager* rewardManager();

 protected:
  void on_create() override;
  void on_start() override;
  virtual void Subscribe();
  virtual void UnSubscribe();
  virtual void SetupAchievements();

 public:
  // Claims the reward of achievement `ID` when it is reached and not yet claimed.
  virtual void CollectReward(int ID);
  virtual void CheckAllAchievements();
  virtual void PopUpAchievementCheck();
  // After statistic `stat` rose: the pop-up of each achievement it reached, and the rows brought
  // up to date when one was (nothing else about a row moves with a statistic). Only the
  // achievements of `stat` are tested, once all were since the flags were read.
  void StatRaised(int stat);
  virtual void Load();
  virtual void GetBackAchievement();
  void Save() override;
  // A level-up keeps every flag: they are saved as they stand.
  void LevelUpSave() override { Save(); }
  void ResetEverything() override;

  // The achievement's statistic has reached its threshold.
  bool Reached(const Profile::Achievement& a);
  // How many achievements are reached and how many claimed.
  int TriggeredCount() const;
  int CollectedCount() const;

 private:
  // Marks each achievement reached and not yet marked, of statistic `stat` or of every statistic
  // (kEveryStat), with its pop-up; how many were marked.
  static constexpr int kEveryStat = -1;
  int TriggerReached(int stat);
  StatsManager* FindStatsManager();
  void ShowPopUp(const Profile::Achievement& a);
  void WriteFlags(const Profile::Achievement& a);
  // Hands a claimed achievement's reward over: a random one of the achievement rewards.
  void GiveAchievementReward();

  engine::Ref<GameManager> m_gameManager;
  engine::Ref<StatsManager> m_statsManager;
  engine::Ref<CameraController> m_cameraController;
  engine::Ref<RewardManager> m_rewardManager;
  std::vector<std::pair<engine::Ref<engine::Button>, int>> handlers_;  // added by Subscribe
  // Every achievement was tested since the flags were read: one not marked then waits for its
  // own statistic to rise. The achievements of each statistic, listed at that test.
  static constexpr int kStatTypes = 11;
  bool checkedAll_ = false;
  std::array<std::vector<Profile::Achievement*>, kStatTypes> byStat_;
  size_t indexed_ = 0;  // the size of Achievements then
  // Per achievement, its flags as a save last wrote them (bit 0 reached, bit 1 claimed): a save
  // writes again only the flags that changed. Forgotten when the flags are read or reset.
  std::vector<std::pair<const Profile::Achievement*, uint8_t>> written_;
  const engine::KeyValueStore* writtenTo_ = nullptr;
  uint64_t writtenEdits_ = 0;  // the world's edit count then
};

}  // namespace Morvik
