// Rewarded adverts: the seam where an advertising network's SDK plugs in (docs/adverts.md). No
// network is reachable here, so the service simulates one honestly: an advert loads after a delay
// (or fails to, as often as the fill rate says), showing it covers the screen with a countdown,
// and only an advert watched to the end of its countdown raises earned-reward before closed.
// Everything runs on the frame loop and nothing is random, so headless runs are repeatable.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/event.h"

namespace engine {

class AdService;
struct TypeInfo;

struct AdRequest {};

// An advert must outlive its own events: its owner drops it after the event, never from inside.
class RewardedAd {
 public:
  RewardedAd(AdService& service, std::string unit_id);
  ~RewardedAd();
  RewardedAd(const RewardedAd&) = delete;
  RewardedAd& operator=(const RewardedAd&) = delete;

  void LoadAd(const AdRequest& request);
  bool IsLoaded() const { return state_ == State::Loaded; }
  void Show();
  bool IsShowing() const { return state_ == State::Showing; }
  const std::string& unit_id() const { return unit_id_; }

  Event OnAdLoaded, OnAdFailedToLoad, OnAdOpening, OnAdFailedToShow, OnAdClosed, OnUserEarnedReward;

 private:
  friend class AdService;
  enum class State { Idle, Loading, Loaded, Showing };
  AdService& service_;
  std::string unit_id_;
  State state_ = State::Idle;
  double due_ = 0;       // when a load ends, or when a shown advert has earned its reward
  bool earned_ = false;  // the shown advert ran to the end of its countdown
};

class AdService {
 public:
  static const TypeInfo& static_type();

  float fill_rate = 1;      // share of loads that get an advert, 0 to 1, spread evenly
  float load_seconds = 2;   // time until a requested advert is loaded (or fails)
  float show_seconds = 5;   // the countdown of a shown advert
  bool fail_loads = false;  // every load fails
  bool fail_shows = false;  // every show fails
  // A watched advert closes by itself at the end of its countdown; a window sets this off so the
  // player closes it with its close button.
  bool close_when_done = true;

  // Reads settings such as "fill=0.5,load=2,show=5,fail=load" (fail=none|load|show|both);
  // false with the reason when a part cannot be read, leaving the service as it was.
  bool Configure(const std::string& settings, std::string& why);

  // The player closes the advert on screen: before its countdown ends nothing is earned.
  void Close();

  // Advances loads and shows; the frame loop calls it with unscaled time.
  void update(double now);
  bool showing() const { return showing_ad() != nullptr; }
  // Seconds left of the shown advert's countdown (0 when it is over or none shows).
  float seconds_left() const;
  double now() const { return now_; }
  int shown_count() const { return shown_; }
  int earned_count() const { return earned_; }
  int closed_early_count() const { return closed_early_; }
  int failed_load_count() const { return failed_loads_; }

 private:
  friend class RewardedAd;
  RewardedAd* showing_ad() const;
  // Whether the next load gets an advert: the n-th load is filled when the count of filled loads
  // that the fill rate allows rises, so 0.5 alternates and 0.25 fills every fourth.
  bool next_load_filled();
  void finish(RewardedAd& ad);

  std::vector<RewardedAd*> ads_;
  double now_ = 0;
  uint64_t loads_ = 0;
  int shown_ = 0, earned_ = 0, closed_early_ = 0, failed_loads_ = 0;
};

}  // namespace engine
