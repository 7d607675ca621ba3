// The simulated rewarded-advert service.
#include "platform/ads.h"

#include <algorithm>

namespace engine {

RewardedAd::RewardedAd(AdService& service, std::string unit_id)
    : service_(service), unit_id_(std::move(unit_id)) {
  service_.ads_.push_back(this);
}

RewardedAd::~RewardedAd() {
  std::erase(service_.ads_, this);
}

void RewardedAd::LoadAd(const AdRequest&) {
  if (state_ == State::Showing || state_ == State::Loaded) return;
  state_ = State::Loading;
  due_ = service_.now_ + service_.load_seconds;
}

void RewardedAd::Show() {
  if (state_ != State::Loaded || service_.fail_shows) {
    OnAdFailedToShow.invoke();
    return;
  }
  state_ = State::Showing;
  due_ = service_.now_ + service_.show_seconds;
  ++service_.shown_;
  OnAdOpening.invoke();
}

bool AdService::showing() const {
  return std::any_of(ads_.begin(), ads_.end(),
                     [](const RewardedAd* a) { return a->state_ == RewardedAd::State::Showing; });
}

void AdService::update(double now) {
  now_ = now;
  for (size_t i = 0; i < ads_.size(); ++i) {
    RewardedAd* a = ads_[i];
    if (a->state_ == RewardedAd::State::Loading && now_ >= a->due_) {
      if (fail_loads) {
        a->state_ = RewardedAd::State::Idle;
        a->OnAdFailedToLoad.invoke();
      } else {
        a->state_ = RewardedAd::State::Loaded;
        a->OnAdLoaded.invoke();
      }
    } else if (a->state_ == RewardedAd::State::Showing && now_ >= a->due_) {
      a->state_ = RewardedAd::State::Idle;
      a->OnUserEarnedReward.invoke();
      a->OnAdClosed.invoke();
    }
  }
}

}  // namespace engine
