// The simulated advert service: fill rate, load delay, failures, and what closing early costs.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/ads.h"

namespace {

// An advert with its events written down in order.
struct Watched {
  // The handlers hold a plain pointer to this Watched, so it must stay where it was built for as
  // long as its advert can raise events: copying or moving one would leave them writing to the old
  // place.
  explicit Watched(engine::AdService& s) : ad(s, "unit") {
    ad.OnAdLoaded.add([this] { events.push_back("loaded"); });
    ad.OnAdFailedToLoad.add([this] { events.push_back("failed to load"); });
    ad.OnAdOpening.add([this] { events.push_back("opening"); });
    ad.OnAdFailedToShow.add([this] { events.push_back("failed to show"); });
    ad.OnUserEarnedReward.add([this] { events.push_back("earned"); });
    ad.OnAdClosed.add([this] { events.push_back("closed"); });
  }
  engine::RewardedAd ad;
  std::vector<std::string> events;
};

using Events = std::vector<std::string>;

TEST(AdServiceTest, LoadsAfterTheDelayAndEarnsOnlyAtTheEndOfTheCountdown) {
  engine::AdService s;
  s.load_seconds = 2;
  s.show_seconds = 5;
  Watched w(s);
  w.ad.LoadAd({});
  // update takes the time of the clock, not a step: 1.9 is just short of the load delay of 2, and
  // the next call moves on by only 0.1.
  s.update(1.9);
  EXPECT_FALSE(w.ad.IsLoaded());
  s.update(2.0);
  ASSERT_TRUE(w.ad.IsLoaded());
  w.ad.Show();
  EXPECT_TRUE(s.showing());
  s.update(4.0);
  // Shown at 2 for 5 seconds, the advert ends at 7, which leaves 3 at time 4.
  EXPECT_FLOAT_EQ(s.seconds_left(), 3);
  // Nothing calls Close here: with close_when_done left as it is by default, the end of the
  // countdown also closes the advert.
  s.update(7.0);
  EXPECT_FALSE(s.showing());
  EXPECT_EQ(w.events, (Events{"loaded", "opening", "earned", "closed"}));
  EXPECT_EQ(s.earned_count(), 1);
}

TEST(AdServiceTest, ClosingEarlyEarnsNothingAndClosingAfterTheCountdownKeepsTheReward) {
  engine::AdService s;
  s.close_when_done = false;  // as in a window: the player closes it
  Watched early(s), late(s);
  early.ad.LoadAd({});
  late.ad.LoadAd({});
  s.update(2);
  early.ad.Show();
  s.update(3);
  s.Close();
  EXPECT_EQ(early.events, (Events{"loaded", "opening", "closed"}));
  // This advert was loaded in the same update as the first and can still be shown after the first
  // closes. Its countdown runs from 3, the time of the last update.
  late.ad.Show();
  s.update(8);
  EXPECT_TRUE(s.showing());  // stays on screen until closed
  EXPECT_EQ(s.seconds_left(), 0);
  s.Close();
  EXPECT_EQ(late.events, (Events{"loaded", "opening", "earned", "closed"}));
  EXPECT_EQ(s.closed_early_count(), 1);
  EXPECT_EQ(s.earned_count(), 1);
}

TEST(AdServiceTest, FillRateSpreadsFilledLoadsEvenly) {
  struct Case {
    float fill;
    std::string pattern;  // one letter per load: f filled, x failed
  };
  // The patterns match a running sum of the rate that fills a load each time it reaches the next
  // whole number: 0.75, 1.5, 2.25, 3 gives xfff.
  for (const Case& c : {Case{1, "ffffffff"}, Case{0, "xxxxxxxx"}, Case{0.5f, "xfxfxfxf"},
                        Case{0.25f, "xxxfxxxf"}, Case{0.75f, "xfffxfff"}}) {
    engine::AdService s;
    s.fill_rate = c.fill;
    std::string got;
    for (int i = 0; i < 8; ++i) {
      // Each load uses a new advert on the same service, so the pattern holds across adverts and
      // not just within one.
      Watched w(s);
      w.ad.LoadAd({});
      s.update(s.now() + s.load_seconds);
      got += w.ad.IsLoaded() ? 'f' : 'x';
    }
    EXPECT_EQ(got, c.pattern) << "fill " << c.fill;
  }
}

TEST(AdServiceTest, FailedLoadsAndShowsRaiseTheirEvents) {
  engine::AdService s;
  s.fail_loads = true;
  Watched w(s);
  w.ad.LoadAd({});
  s.update(2);
  w.ad.Show();  // not loaded
  s.fail_loads = false;
  s.fail_shows = true;
  w.ad.LoadAd({});
  // The second load was asked for at time 2, so it is due by 4. A failed load does not stop the
  // same advert from loading later.
  s.update(4);
  w.ad.Show();
  EXPECT_EQ(w.events, (Events{"failed to load", "failed to show", "loaded", "failed to show"}));
  EXPECT_EQ(s.shown_count(), 0);
  EXPECT_EQ(s.failed_load_count(), 1);
}

TEST(AdServiceTest, AHandlerMayDropAnotherAdvertWhileTheServiceRaisesEvents) {
  engine::AdService s;
  engine::RewardedAd first(s, "unit");
  auto second = std::make_unique<engine::RewardedAd>(s, "unit");
  int loaded = 0;
  // Both loads come due in the same update, so the second advert is destroyed while its own event
  // is still to come. Its handler must then not run, which the count of 0 checks.
  first.OnAdLoaded.add([&] { second.reset(); });
  second->OnAdLoaded.add([&] { ++loaded; });
  first.LoadAd({});
  second->LoadAd({});
  s.update(2);
  EXPECT_EQ(second, nullptr);
  EXPECT_EQ(loaded, 0);
  EXPECT_TRUE(first.IsLoaded());
}

TEST(AdServiceTest, ConfigureReadsSettingsAndRefusesBadOnesWhole) {
  engine::AdService s;
  std::string why;
  ASSERT_TRUE(s.Configure("fill=0.5,load=3,show=4,fail=show", why)) << why;
  EXPECT_FLOAT_EQ(s.fill_rate, 0.5f);
  EXPECT_FLOAT_EQ(s.load_seconds, 3);
  EXPECT_FLOAT_EQ(s.show_seconds, 4);
  EXPECT_FALSE(s.fail_loads);
  EXPECT_TRUE(s.fail_shows);
  // The last entry starts with a good load=1 before its bad fill, so applying settings one by one
  // as they are read would show up as a changed load_seconds below.
  for (const char* bad :
       {"fill=2", "fill=", "load=-1", "show=abc", "fail=sometimes", "speed=3", "load=1,fill=nan"}) {
    // Emptied each time, so a message left by the entry before cannot pass for this one's.
    why.clear();
    EXPECT_FALSE(s.Configure(bad, why)) << bad;
    EXPECT_FALSE(why.empty()) << bad;
  }
  EXPECT_FLOAT_EQ(s.load_seconds, 3);  // the refused settings changed nothing
}

}  // namespace
