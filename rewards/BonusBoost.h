// Timed boosts of the whole zoo: the speed boost, earned by watching a rewarded advert, multiplies
// the global speed with a countdown on screen; the collect boost multiplies the global payout. An
// x2 badge shows while either runs. A running boost is kept in the store with its time left; its
// clock runs in real time, so time away uses it up.
#pragma once

#include <string>

#include "platform/handle.h"
#include "platform/routine.h"
#include "platform/widgets.h"
#include "rewards/AdvertSlot.h"

namespace engine {
class Object;
}

namespace Morvik {

class GameManager;
class RewardManager;

class BonusBoost : public AdvertSlot {
 public:
  static const engine::TypeInfo& static_type();
  const engine::TypeInfo& type_info() const override { return static_type(); }

  // The single instance: the first boost component created.
  static engine::Ref<BonusBoost> Instance;

  std::string TimeCounter;
  engine::Ref<engine::Text> ValueText;
  std::string Minute;
  bool TEST_ONSTART_CollectBonus = false;
  bool Can_UseCollectBonus = false;
  float CollectBonus_TimeInSecs = 360;
  float CollectBonus_Multi = 2;
  float _CollectionBonusTimeInSecs = 0;
  bool StartedCollectBonus = false;
  bool CollectBonusInUse = false;
  bool TEST_ONSTART_SpeedBonus = false;
  bool Can_UseSpeedBonus = false;
  float SpeedBonus_TimeInSecs = 360;
  float SpeedBonus_Multi = 2;
  float _SpeedBonusTimeInSecs = 0;
  bool StartedSpeedBonus = false;
  bool SpeedBonusInUse = false;
  // Shows the collect boost's countdown, when set.
  engine::Ref<engine::Text> CollectValueText;
  // Store keys of the running boosts' time left, in seconds (0: none runs).
  std::string SpeedBonus_SaveName = "Boost_SpeedBonus_TimeLeft";
  std::string CollectBonus_SaveName = "Boost_CollectBonus_TimeLeft";

  GameManager* gameManager();

  static engine::Object* FindObject(const std::string& name, bool bOnlyRoot);

 protected:
  void on_create() override;
  void on_start() override;

 public:
  virtual void ActivateCollectBonus();
  virtual void ActivateCollectBonus(float Activation_Time);

 protected:
  virtual engine::Routine Update_CollectBonus(float Activation_Time);

 public:
  virtual void ActivateSpeedBonus();
  virtual void ActivateSpeedBonus(float Activation_Time);

 protected:
  virtual engine::Routine Update_SpeedBonus(float Activation_Time);

 public:
  virtual void timerTextUI(float TimerZ);

  void UserChoseToWatchAd();

  // The countdown text for `seconds` left: whole minutes and seconds, "05:59".
  static std::string CountdownText(float seconds);

  // Time left of each boost, 0 when it does not run (an untimed collect boost counts as none).
  float SpeedTimeLeft() const;
  float CollectTimeLeft() const;

  void Save() override;
  void LevelUpSave() override { Save(); }
  void ResetEverything() override;

 private:
  // Takes up the boosts stored by the last game, less the time since it was saved.
  void Restore();
  void SaveNow();
  void Earned() override;
  bool OfferReady(std::string& why) const override;
  void ShowBadge(bool shown);

  engine::Ref<GameManager> m_gameManager;
  // What each running boost added to its global multiplier, taken off again when it ends, so
  // that an upgrade bought meanwhile keeps all of its effect.
  float speedAdded_ = 0;
  float collectAdded_ = 0;
  // The authored lengths, the most a stored time left can hold.
  float speedLength_ = 0;
  float collectLength_ = 0;
  bool restored_ = false;   // the stored boosts are taken up; saving may write over them
  bool restoring_ = false;  // activations while taking them up are not saved again
};

}  // namespace Morvik
