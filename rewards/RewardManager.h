// The reward manager: every prize of the game passes through it. A prize is credited and saved when
// it is given (a level-up prize when it is collected); the panel spins, reveals it and closes when
// the player collects it.
#pragma once

#include <string>
#include <vector>

#include "core/RewardGiver.h"
#include "core/RewardType.h"
#include "platform/event.h"
#include "platform/handle.h"
#include "platform/scheduler.h"
#include "platform/widgets.h"
#include "rewards/Reward.h"

namespace engine {
class AudioClip;
}

namespace Morvik {

class CameraController;
class GameManager;
class ModuleFX;

class RewardManager : public RewardGiver {
 public:
  using RewardType = Morvik::RewardType;

  static const engine::TypeInfo& static_type();
  const engine::TypeInfo& type_info() const override { return static_type(); }

  // The single instance: the first reward manager created.
  static engine::Ref<RewardManager> Instance;

  float SpinTime = 3;
  float SpinMulti = 1;
  float RandomiserSpeed = 0.125f;
  std::vector<std::string> Random_Strings{"0", "1", "2", "3", "4", "5", "6", "7", "8", "9"};
  std::vector<std::string> Random_Icons;
  std::vector<Profile::Reward*> CustomRewardItems, MessageItems, LevelUpRewardItems,
      AchievementsRewardItems, DailyRewardItems, HourlyRewardItems, BronzeLootRewardItems,
      SilverLootRewardItems, GoldLootRewardItems;
  Profile::Reward* RewardChosen = nullptr;
  std::vector<engine::AudioClip*> audioFX_Accept;
  engine::Ref<engine::PanelGroup> RewardPanelMain;
  engine::Ref<engine::Button> CollectButton;
  engine::Ref<engine::Button> CollectX2;
  engine::Ref<engine::Image> RewardIconHolder;
  std::string RewardIconNull;
  engine::Ref<engine::Text> RewardTitleText, RewardMessageText, RewardValueText;
  std::string HourlyRewardTitle_Description = "Claim Next Bonus in ";
  engine::Ref<engine::Text> HourlyRewardTitleText;
  engine::Ref<engine::Text> HourlyRewardTimeText;
  std::string HourlyRewardInfo_Description = "WIN! Upto 250!";
  engine::Ref<engine::Text> HourlyRewardInfoText;
  engine::Ref<engine::Button> ClaimHourlyButton;
  std::string ClaimHourlyButtonText_Description = "Claim Bonus!";
  engine::Ref<engine::Text> ClaimHourlyButtonText;
  // What happened while the player was away, shown with the welcome-back reward: how long, and
  // the idle earnings per business. The group is hidden for every other reward.
  engine::Ref<engine::Object> TimeAwayGroup;
  engine::Ref<engine::Text> TimeAwayText;
  engine::Ref<engine::Text> TimeAwayLedgerText;
  // Lines of the ledger before the rest are summed into one.
  int TimeAwayLedgerLines = 5;
  engine::Event OnAwake, OnStart, OnRewardPopUp, OnAcceptReward, OnReset;
  bool ShowHelp = false;
  int currentTab = 0;
  std::vector<std::string> TabStrings{"Main", "UI", "Events", "Debug"};
  int EDITOR_USE_RewardID = -1;

  GameManager* gameManager();
  CameraController* cameraController();
  ModuleFX* moduleFX();

 protected:
  void on_create() override;
  void on_start() override;

 public:
  virtual void Reset();
  virtual void Subscribe(RewardType reward);
  virtual void UnSubscribe();
  virtual void RandomiseAll();
  virtual void GiveReward(int RewardID);
  void GiveReward(int RewardID, RewardType reward) override;
  // Picks, credits and saves the prize at once (a level-up prize: at the reveal, kept when it is
  // collected), then spins the panel to reveal it.
  virtual void GiveReward(int RewardID, RewardType reward, bool IsRandom);
  // For a prize the player has paid for: as GiveReward, and the save is made even when nothing is
  // credited, so that it keeps the payment made before the call. False, with nothing credited,
  // when the list is empty.
  virtual bool GivePaidReward(int RewardID, RewardType reward);
  virtual void ShowReward();
  virtual void ShowRewardDailyBonus();
  virtual void CollectReward(bool IsLevelUpReward, bool isDoubleCollect);
  virtual void DoubleCollect();

  // The list of a reward type, or null for a value outside the type.
  std::vector<Profile::Reward*>* Items(RewardType reward);
  bool SetRewardMessage(RewardType reward, int index, const std::string& message) override;
  engine::Button* HourlyClaimButton() const override { return ClaimHourlyButton.get(); }
  engine::Text* HourlyTimeText() const override { return HourlyRewardTimeText.get(); }

 private:
  std::string RandomString();
  std::string RandomIcon();
  // With `granted` the prize was picked and credited when it was given: `credited` (null when the
  // list was empty) is revealed as worth `amount`.
  engine::Routine StartSpin(int RewardID, RewardType reward, bool IsRandom, bool granted = false,
                            Profile::Reward* credited = nullptr, double amount = 0);
  // Shows the panel spinning, its buttons off.
  void OpenPanel();
  // The value of a reward shown by ShowReward, by the names with a value of their own.
  double ValueOf(Profile::Reward& R);
  // The daily bonus's multiplier: the stored login streak plus one.
  double DailyStreakFactor();
  // Values the prize by its type's rule into `amount` and credits it; true when a record was.
  bool Grant(Profile::Reward& R, RewardType reward, double& amount);
  // The prize of reward `RewardID` of the list, by the panel's rules; null (logged) without one.
  Profile::Reward* Pick(int RewardID, RewardType reward, bool IsRandom);
  // Adds `value` to every currency record named like the reward's currency; true when one is.
  bool Credit(const Profile::Reward& reward, double value);
  void ShowTimeAway();
  void SetPanelShown(bool shown);

  engine::Ref<GameManager> m_gameManager;
  engine::Ref<CameraController> m_cameraController;
  engine::Ref<ModuleFX> m_moduleFX;
  engine::TimerId randomiser_ = 0;
  RewardType shown_type_ = RewardType::Custom;  // of the reward being shown
  bool warned_strings_ = false;
  bool revealing_credited_ = false;  // the prize being revealed was credited when it was given
  double revealed_value_ = 0;        // and is worth this
};

}  // namespace Morvik
