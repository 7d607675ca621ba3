// The rewarded-advert offers: the double-value offer of the reward panel, the sponsor offer that
// pays what the current level requires, and the level offer that pays a Tokens reward.
#pragma once

#include <string>

#include "platform/event.h"
#include "platform/handle.h"
#include "platform/widgets.h"
#include "rewards/AdvertSlot.h"

namespace Morvik {
class GameManager;
}

// Watching the advert credits the reward on the reward panel a second time.
class Rewardedx2 : public Morvik::AdvertSlot {
 public:
  static const engine::TypeInfo& static_type();
  const engine::TypeInfo& type_info() const override { return static_type(); }

  void UserChoseToWatchAd() { ShowLoadedAd(); }

 private:
  void Earned() override;
  bool OfferReady(std::string& why) const override;
};

// Watching the advert pays the sponsor value into the first currency. The offer is made when an
// advert is ready and a pause has passed since the last one was taken; the scene binds the two
// events to the sponsor value and the sponsor button's arrival and departure.
class RewardedSponsor : public Morvik::AdvertSlot {
 public:
  static const engine::TypeInfo& static_type();
  const engine::TypeInfo& type_info() const override { return static_type(); }

  float OfferPause_Seconds = 120;  // between a taken offer and the next
  engine::Event OnOfferReady, OnOfferTaken;

  void UserChoseToWatchAd() { ShowLoadedAd(); }

 protected:
  void on_frame() override;

 private:
  void Earned() override;
  bool OfferReady(std::string& why) const override;
  bool offered_ = false;
  double taken_at_ = -1e9;  // game time of the last taken offer
};

// Watching the advert gives the Custom reward `RewardID` of the reward manager (the shipped zoo
// authors a Tokens reward there), credited and saved the moment it is earned. After each the
// offer waits `Cooldown_Seconds`, counted on while the game is closed and kept in the store, and
// `WaitText` shows the wait in place of its own text.
class RewardLVL : public Morvik::AdvertSlot {
 public:
  static const engine::TypeInfo& static_type();
  const engine::TypeInfo& type_info() const override { return static_type(); }

  int RewardID = 0;
  float Cooldown_Seconds = 0;
  std::string Cooldown_SaveName = "RewardLVL_Cooldown";
  engine::Ref<engine::Text> WaitText;
  std::string Wait_Phrase = "NEXT IN ";

  void UserChoseToWatchAd() { ShowLoadedAd(); }
  // Seconds until the offer is made again; 0 when it is.
  float CooldownLeft() const { return cooldown_; }

  void Save() override;
  void LevelUpSave() override { Save(); }
  void ResetEverything() override;

 protected:
  void on_start() override;
  void on_frame() override;

 private:
  void Earned() override;
  bool OfferReady(std::string& why) const override;
  void ShowWait();

  float cooldown_ = 0;
  bool restored_ = false;
  std::string readyText_;  // what WaitText says while the offer is made
};
