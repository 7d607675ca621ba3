// One rewarded advert and the button that offers it: an advert is prepared at start and again
// right after one is shown, the button can be pressed exactly while an advert is loaded, and only
// the earned-reward event does anything. The boosts and the advert offers are built on it; a slot
// with state worth keeping saves it with the game as a GameModule.
#pragma once

#include <memory>
#include <string>

#include "platform/ads.h"
#include "core/GameModule.h"
#include "platform/handle.h"
#include "platform/scheduler.h"
#include "platform/widgets.h"

namespace Morvik {

class AdvertSlot : public GameModule {
 public:
  static const engine::TypeInfo& static_type();

  // The rewarded-advert unit every slot asks for, a setting of the build.
  static const char* AdUnitId();

  std::unique_ptr<engine::RewardedAd> rewardedAd;  // the advert loaded or loading
  engine::Ref<engine::Button> watchAd;             // the offer button
  // After a failed load the slot asks again this many seconds later (0: never).
  float LoadRetry_Seconds = 15;

  // Prepares a new advert in place of the current one.
  void startRew();
  bool AdLoaded() const { return rewardedAd && rewardedAd->IsLoaded(); }

  void HandleRewardedAdLoaded() {}
  void HandleRewardedAdFailedToLoad();
  void HandleRewardedAdOpening() {}
  void HandleRewardedAdFailedToShow() {}
  void HandleRewardedAdClosed();
  void HandleUserEarnedReward();

 protected:
  void on_start() override;
  void on_frame() override;
  // Shows the loaded advert and prepares the next; false when none is loaded.
  bool ShowLoadedAd();
  // What watching the advert to its end gives.
  virtual void Earned() = 0;
  // Whether the offer can be taken apart from the advert (a boost already running cannot); a
  // missing piece is named in `why`, logged once, and leaves the button unavailable.
  virtual bool OfferReady(std::string& why) const {
    (void)why;
    return true;
  }
  // Logs a configuration error once per slot, as "Class:  -message".
  void ReportOnce(const std::string& message);

 private:
  std::unique_ptr<engine::RewardedAd> shown_;  // kept until it closes, so its events still arrive
  engine::TimerId retry_ = 0;
  bool reported_ = false;
};

}  // namespace Morvik
