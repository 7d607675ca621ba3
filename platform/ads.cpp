// The simulated rewarded-advert service.
#include "platform/ads.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <sstream>

#include "platform/reflect.h"

namespace engine {

// Simulates rewarded adverts on a clock that the service advances in update(). An advert enrols
// with the service when it is made and leaves when it is destroyed, so the service must outlive
// it. LoadAd and Show only set a state and a due time; update() later ends the load or grants the
// reward. Events are raised directly from these calls, after any change of state. One advert shows
// at a time across the service, and closing makes it idle, so it has to be loaded again before
// another show.
RewardedAd::RewardedAd(AdService& service, std::string unit_id)
    : service_(service), unit_id_(std::move(unit_id)) {
  service_.ads_.push_back(this);
}

RewardedAd::~RewardedAd() {
  std::erase(service_.ads_, this);
}

void RewardedAd::LoadAd(const AdRequest&) {
  // A request during a running load starts its delay again; a loaded or showing advert is left as
  // it is.
  if (state_ == State::Showing || state_ == State::Loaded) return;
  state_ = State::Loading;
  due_ = service_.now_ + service_.load_seconds;
}

void RewardedAd::Show() {
  // A refused show does not change the state, so an advert that was loaded stays loaded and can be
  // shown later.
  if (state_ != State::Loaded || service_.fail_shows || service_.showing()) {
    OnAdFailedToShow.invoke();
    return;
  }
  state_ = State::Showing;
  earned_ = false;
  due_ = service_.now_ + service_.show_seconds;
  ++service_.shown_;
  OnAdOpening.invoke();
}

RewardedAd* AdService::showing_ad() const {
  for (RewardedAd* a : ads_)
    if (a->state_ == RewardedAd::State::Showing) return a;
  return nullptr;
}

float AdService::seconds_left() const {
  const RewardedAd* a = showing_ad();
  // An earned advert may still be on screen, waiting to be closed, with no countdown left.
  if (!a || a->earned_) return 0;
  return static_cast<float>(std::max(0.0, a->due_ - now_));
}

bool AdService::next_load_filled() {
  const double rate = std::clamp(static_cast<double>(fill_rate), 0.0, 1.0);
  const uint64_t n = loads_++;
  // With a rate of 0.75 the floors run 0, 0, 1, 2, 3, so the first load of every four fails and
  // the next three are filled.
  return std::floor(static_cast<double>(n + 1) * rate) > std::floor(static_cast<double>(n) * rate);
}

void AdService::finish(RewardedAd& ad) {
  // Idle before the event, so that a handler of OnAdClosed can call LoadAd at once; while showing,
  // that call would do nothing.
  ad.state_ = RewardedAd::State::Idle;
  ad.OnAdClosed.invoke();
}

void AdService::Close() {
  RewardedAd* a = showing_ad();
  if (!a) return;
  if (!a->earned_) ++closed_early_;
  finish(*a);
}

void AdService::update(double now) {
  now_ = now;
  const auto due = [this](const RewardedAd* a) {
    return now_ >= a->due_ && (a->state_ == RewardedAd::State::Loading ||
                               (a->state_ == RewardedAd::State::Showing && !a->earned_));
  };
  if (std::none_of(ads_.begin(), ads_.end(), due)) return;  // most frames
  // Handlers may make or drop adverts: walk a copy and skip any that went meanwhile.
  const std::vector<RewardedAd*> ads = ads_;
  for (RewardedAd* a : ads) {
    if (std::find(ads_.begin(), ads_.end(), a) == ads_.end()) continue;
    if (a->state_ == RewardedAd::State::Loading && now_ >= a->due_) {
      // A forced failure skips next_load_filled(), so it does not use up a turn in the fill
      // pattern.
      if (fail_loads || !next_load_filled()) {
        a->state_ = RewardedAd::State::Idle;
        ++failed_loads_;
        a->OnAdFailedToLoad.invoke();
      } else {
        a->state_ = RewardedAd::State::Loaded;
        a->OnAdLoaded.invoke();
      }
    } else if (a->state_ == RewardedAd::State::Showing && !a->earned_ && now_ >= a->due_) {
      // Set before the event: the reward is granted once, and a handler that calls Close() is not
      // counted as closing early.
      a->earned_ = true;
      ++earned_;
      a->OnUserEarnedReward.invoke();
      if (close_when_done && std::find(ads_.begin(), ads_.end(), a) != ads_.end()) finish(*a);
    }
  }
}

bool AdService::Configure(const std::string& settings, std::string& why) {
  // Settings are read into a copy and taken over only when every part was good. The five settings
  // alone are copied back, so the adverts, clock and counts stay untouched.
  AdService next = *this;
  next.ads_.clear();
  std::stringstream parts(settings);
  std::string part;
  while (std::getline(parts, part, ',')) {
    if (part.empty()) continue;
    const size_t eq = part.find('=');
    const std::string key = part.substr(0, eq);
    const std::string value = eq == std::string::npos ? std::string() : part.substr(eq + 1);
    auto number = [&](float lo, float hi, float& out) {
      char* end = nullptr;
      const float v = std::strtof(value.c_str(), &end);
      // The range test is written as a negation so that a NaN is refused too; `*end` refuses
      // trailing characters, as in "0.5x".
      if (value.empty() || *end || !(v >= lo && v <= hi)) {
        std::ostringstream msg;
        msg << "'" << part << "': " << key << " wants a number from " << lo << " to " << hi;
        why = msg.str();
        return false;
      }
      out = v;
      return true;
    };
    if (key == "fill") {
      if (!number(0, 1, next.fill_rate)) return false;
    } else if (key == "load") {
      if (!number(0, 3600, next.load_seconds)) return false;
    } else if (key == "show") {
      if (!number(0, 3600, next.show_seconds)) return false;
    } else if (key == "fail") {
      if (value != "none" && value != "load" && value != "show" && value != "both") {
        why = "'" + part + "': fail wants none, load, show or both";
        return false;
      }
      next.fail_loads = value == "load" || value == "both";
      next.fail_shows = value == "show" || value == "both";
    } else {
      why = "'" + part + "': the advert settings are fill, load, show and fail";
      return false;
    }
  }
  fill_rate = next.fill_rate;
  load_seconds = next.load_seconds;
  show_seconds = next.show_seconds;
  fail_loads = next.fail_loads;
  fail_shows = next.fail_shows;
  return true;
}

const TypeInfo& AdService::static_type() {
  static const TypeInfo t = TypeBuilder<AdService>("AdService")
                                .field("fill_rate", &AdService::fill_rate)
                                .field("load_seconds", &AdService::load_seconds)
                                .field("show_seconds", &AdService::show_seconds)
                                .field("fail_loads", &AdService::fail_loads)
                                .field("fail_shows", &AdService::fail_shows)
                                .field("close_when_done", &AdService::close_when_done)
                                .method("Close", &AdService::Close)
                                .method("showing", &AdService::showing)
                                .method("seconds_left", &AdService::seconds_left)
                                .method("shown_count", &AdService::shown_count)
                                .method("earned_count", &AdService::earned_count)
                                .method("closed_early_count", &AdService::closed_early_count)
                                .method("failed_load_count", &AdService::failed_load_count)
                                .build();
  return t;
}

}  // namespace engine
