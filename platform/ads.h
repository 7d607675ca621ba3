// Rewarded adverts. No advertising network is reachable, so the service simulates one honestly:
// an advert loads after a delay, showing it covers the screen for a few seconds, then it raises
// earned-reward and closed. Tests and scripts can make loads or shows fail.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/event.h"

namespace engine {

class AdService;

struct AdRequest {};

class RewardedAd {
 public:
  RewardedAd(AdService& service, std::string unit_id);
  ~RewardedAd();
  RewardedAd(const RewardedAd&) = delete;
  RewardedAd& operator=(const RewardedAd&) = delete;

  void LoadAd(const AdRequest& request);
  bool IsLoaded() const { return state_ == State::Loaded; }
  void Show();
  const std::string& unit_id() const { return unit_id_; }

  Event OnAdLoaded, OnAdFailedToLoad, OnAdOpening, OnAdFailedToShow, OnAdClosed, OnUserEarnedReward;

 private:
  friend class AdService;
  enum class State { Idle, Loading, Loaded, Showing };
  AdService& service_;
  std::string unit_id_;
  State state_ = State::Idle;
  double due_ = 0;
};

class AdService {
 public:
  float load_seconds = 2;  // time until a requested advert is loaded
  float show_seconds = 5;  // how long a shown advert covers the screen
  bool fail_loads = false;
  bool fail_shows = false;

  // Advances loads and shows; the frame loop calls it with unscaled time.
  void update(double now);
  bool showing() const;
  double now() const { return now_; }
  size_t shown_count() const { return shown_; }

 private:
  friend class RewardedAd;
  std::vector<RewardedAd*> ads_;
  double now_ = 0;
  size_t shown_ = 0;
};

}  // namespace engine
