// The advert slot shared by the boosts and the advert offers.
#include "rewards/AdvertSlot.h"

#include "platform/host.h"
#include "platform/reflect.h"

#ifndef MENAGERIE_ADVERT_UNIT
// Keeps one rewarded advert ready behind a button and passes a watched one on to the derived
// class. startRew creates an advert, attaches the handlers and begins loading; ShowLoadedAd shows
// it and calls startRew at once for the next. The advert on screen moves to shown_, so one can
// play while another loads. A failed load schedules another try, and the earned-reward event leads
// to Earned(). The build can define the unit name itself; otherwise this one is used.
#define MENAGERIE_ADVERT_UNIT "menagerie-rewarded-test"
#endif

namespace Morvik {

const char* AdvertSlot::AdUnitId() {
  return MENAGERIE_ADVERT_UNIT;
}

void AdvertSlot::on_start() {
  startRew();
}

void AdvertSlot::startRew() {
  // A retry left pending could fire while the new advert is still loading and replace it.
  if (retry_) {
    cancel(retry_);
    retry_ = 0;
  }
  engine::AdService* service = host().ads.get();
  if (!service) {
    ReportOnce("There is no advert service! The offer stays unavailable.");
    return;
  }
  // An advert on screen keeps its handlers until it closes; only a waiting one is replaced.
  if (rewardedAd && rewardedAd->IsShowing()) shown_ = std::move(rewardedAd);
  rewardedAd = std::make_unique<engine::RewardedAd>(*service, AdUnitId());
  engine::RewardedAd& ad = *rewardedAd;
  // The handlers are attached before LoadAd, so even an event raised during that call finds them.
  ad.OnAdLoaded.add([this] { HandleRewardedAdLoaded(); });
  ad.OnAdFailedToLoad.add([this] { HandleRewardedAdFailedToLoad(); });
  ad.OnAdOpening.add([this] { HandleRewardedAdOpening(); });
  ad.OnAdFailedToShow.add([this] { HandleRewardedAdFailedToShow(); });
  ad.OnUserEarnedReward.add([this] { HandleUserEarnedReward(); });
  ad.OnAdClosed.add([this] { HandleRewardedAdClosed(); });
  ad.LoadAd(engine::AdRequest{});
}

void AdvertSlot::HandleRewardedAdFailedToLoad() {
  // Without a retry the offer would stay unavailable until the scene starts again.
  if (LoadRetry_Seconds > 0 && !retry_)
    retry_ = schedule(LoadRetry_Seconds, [this] {
      // Cleared first, so that startRew does not cancel the timer now running and a later failure
      // can schedule a new one.
      retry_ = 0;
      if (!AdLoaded()) startRew();
    });
}

void AdvertSlot::HandleRewardedAdClosed() {
  // The closed advert is dropped after the event has finished with it.
  if (shown_ && !shown_->IsShowing())
    schedule(0, [this] {
      // Tested again because another advert may have moved into shown_ and be on screen by the
      // time this runs.
      if (shown_ && !shown_->IsShowing()) shown_.reset();
    });
}

void AdvertSlot::HandleUserEarnedReward() {
  Earned();
}

bool AdvertSlot::ShowLoadedAd() {
  if (!AdLoaded()) return false;
  rewardedAd->Show();
  // Must follow Show: startRew keeps the old advert only if it reports that it is showing.
  startRew();
  return true;
}

void AdvertSlot::on_frame() {
  engine::Button* button = watchAd.get();
  if (!button) return;
  std::string why;
  const bool ready = OfferReady(why);
  if (!why.empty()) ReportOnce(why);
  button->interactable = ready && AdLoaded();
}

void AdvertSlot::ReportOnce(const std::string& message) {
  // One flag serves all messages, so the first is logged and later ones are dropped, even though
  // on_frame may pass one in every frame.
  if (reported_) return;
  reported_ = true;
  host().log.error(type_info().name + ":  -" + message);
}

const engine::TypeInfo& AdvertSlot::static_type() {
  static const engine::TypeInfo t =
      engine::TypeBuilder<AdvertSlot>("AdvertSlot", &GameModule::static_type())
          .field("watchAd", &AdvertSlot::watchAd)
          .field("LoadRetry_Seconds", &AdvertSlot::LoadRetry_Seconds)
          .method("startRew", &AdvertSlot::startRew)
          .method("AdLoaded", &AdvertSlot::AdLoaded)
          .method("HandleRewardedAdLoaded", &AdvertSlot::HandleRewardedAdLoaded)
          .method("HandleRewardedAdFailedToLoad", &AdvertSlot::HandleRewardedAdFailedToLoad)
          .method("HandleRewardedAdOpening", &AdvertSlot::HandleRewardedAdOpening)
          .method("HandleRewardedAdFailedToShow", &AdvertSlot::HandleRewardedAdFailedToShow)
          .method("HandleRewardedAdClosed", &AdvertSlot::HandleRewardedAdClosed)
          .method("HandleUserEarnedReward", &AdvertSlot::HandleUserEarnedReward)
          .build();
  return t;
}

}  // namespace Morvik
