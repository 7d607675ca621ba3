// The music player: playlist steps, play and pause, stop, shuffle, progress and the level mapping.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "platform/object.h"
#include "settings/AudioManager.h"
#include "tests/support/engine_fixture.h"

namespace Morvik {
namespace {

// Drives the music player through its public calls and checks what reaches the audio source,
// slider, label, button icon and mixer. Player builds the scene and wires the manager's references
// by hand before it runs one frame, so each test starts with a manager that has already lived
// through a frame. Tests then call a method and, where progress, title or moving on matters, step
// further frames, because that work happens in the frame. The fixture owns the clips while the
// manager's playlist only points at them, in the same order, so an index means the same track in
// both.
struct Player : testing_support::EngineFixture {
  explicit Player(int tracks, bool with_slider = true) {
    engine::Object* o = world->create_object("AudioManager");
    am = o->add_component<AudioManager>();
    music = world->create_object("Music", o)->add_component<engine::AudioSource>();
    music->outputGroup = "Music";
    am->Music_Sources.emplace_back(music);
    for (int i = 0; i < tracks; ++i) {
      // Each clip is allocated on its own, so the pointers kept in Tracks stay valid when the
      // clips vector grows.
      auto& c = *clips.emplace_back(std::make_unique<engine::AudioClip>());
      c.asset_name = "Track " + std::to_string(i);
      // Ten seconds puts the 97% mark at 9.7 s and makes slider values read as plain seconds.
      c.length = 10;
      am->Tracks.push_back(&c);
    }
    if (with_slider) {
      slider = world->create_object("Progress", o)->add_component<engine::Slider>();
      am->PlayingSlider.reset(slider);
    }
    label = world->create_object("NowPlaying", o)->add_component<engine::Text>();
    am->NowPlayingText.reset(label);
    icon = world->create_object("PlayIcon", o)->add_component<engine::Image>();
    am->PlayButtonImage.reset(icon);
    am->PlayButtonSprite = "play";
    am->PauseButtonSprite = "pause";
    frames(1);
  }
  // Finds the track by the clip's address, not by CurrentTrack, so the two can be checked against
  // each other. It gives -1 when the source is paused or stopped.
  int Playing() const {
    for (size_t i = 0; i < clips.size(); ++i)
      if (music->isPlaying() && music->playing_clip() == clips[i].get()) return static_cast<int>(i);
    return -1;
  }
  AudioManager* am = nullptr;
  engine::AudioSource* music = nullptr;
  engine::Slider* slider = nullptr;
  engine::Text* label = nullptr;
  engine::Image* icon = nullptr;
  std::vector<std::unique_ptr<engine::AudioClip>> clips;
};

TEST(AudioManager, NextAndPrevStepThroughThePlaylistAndWrap) {
  struct Row {
    int tracks, from;
    bool next;
    int to;
  };
  // Wrapping in both directions: with three tracks, next from 2 gives 0 and previous from 0 gives
  // 2. A single track steps to itself and must still start.
  const Row rows[] = {{3, 0, true, 1},  {3, 2, true, 0}, {3, 0, false, 2},
                      {3, 1, false, 0}, {1, 0, true, 0}, {1, 0, false, 0}};
  for (const Row& r : rows) {
    Player p(r.tracks);
    p.am->CurrentTrack = r.from;
    // Set by hand so that the later check proves the step clears it.
    p.am->IsStopped = true;
    if (r.next)
      p.am->Next();
    else
      p.am->Prev();
    EXPECT_EQ(p.am->CurrentTrack, r.to) << r.tracks << " tracks from " << r.from;
    EXPECT_EQ(p.Playing(), r.to) << "the step starts the track";
    EXPECT_FALSE(p.am->IsStopped);
    EXPECT_EQ(p.icon->sprite, "pause");
  }
}

TEST(AudioManager, PlayPausesAndCarriesOnWhereItWas) {
  Player p(2);
  p.am->Play();
  EXPECT_EQ(p.Playing(), 0);
  p.frames(60);  // a second in
  p.am->Play();
  EXPECT_FALSE(p.music->isPlaying());
  EXPECT_EQ(p.icon->sprite, "play");
  // Compared exactly after resuming: a restart from 0 would fail.
  const float paused_at = p.music->time();
  EXPECT_NEAR(paused_at, 1, 0.05);
  p.am->Play();
  EXPECT_EQ(p.Playing(), 0);
  EXPECT_EQ(p.music->time(), paused_at) << "the same track resumes";
  EXPECT_EQ(p.icon->sprite, "pause");
}

TEST(AudioManager, StopHoldsTheProgressUntilPlayedAgain) {
  Player p(2);
  p.am->Play();
  p.frames(30);
  p.am->Stop();
  EXPECT_TRUE(p.am->IsStopped);
  EXPECT_FALSE(p.music->isPlaying());
  EXPECT_EQ(p.icon->sprite, "play");
  // A marker that no call here sets; if the second Stop() wrote the icon again, it would turn back
  // into "play".
  p.icon->sprite = "x";
  p.am->Stop();  // a second stop does nothing
  EXPECT_EQ(p.icon->sprite, "x");
  p.slider->set_value(3);
  p.frames(5);
  EXPECT_EQ(p.slider->value(), 3) << "no progress while stopped";
  p.am->Play();
  p.frames(1);
  // Half a second had been played before the stop, so a value under 0.1 shows the track begins
  // again instead of resuming, and that the 3 set by hand is overwritten.
  EXPECT_LT(p.slider->value(), 0.1f);
}

TEST(AudioManager, TheFrameShowsProgressAndTitleAndMovesOnNearTheEnd) {
  Player p(3);
  p.am->Play();
  p.frames(120);
  EXPECT_EQ(p.slider->maxValue, 10);
  EXPECT_NEAR(p.slider->value(), 2, 0.05);
  EXPECT_EQ(p.label->text, "'Track 0'");
  // 9.71 of 10 seconds is 97.1%, just over the mark, so the very next frame must move on.
  p.music->set_time(9.71f);  // past 97%
  p.frames(1);
  EXPECT_EQ(p.am->CurrentTrack, 1);
  EXPECT_EQ(p.Playing(), 1);
  p.frames(1);
  EXPECT_EQ(p.label->text, "'Track 1'");

  Player bare(2, false);  // without a slider a track simply ends
  bare.am->Play();
  // Eleven seconds of frames outlast the ten-second clip, yet the track number must stay.
  bare.frames(11 * 60);
  EXPECT_EQ(bare.am->CurrentTrack, 0);
}

TEST(AudioManager, InitLoadsTheTrackAndShuffleStartsOne) {
  Player p(3);
  p.am->CurrentTrack = 2;
  p.am->Init();
  EXPECT_EQ(p.music->clip, p.clips[2].get());
  EXPECT_FALSE(p.music->isPlaying()) << "shuffle off starts nothing";

  Player s(3);
  s.am->Random();
  EXPECT_TRUE(s.am->IsRandom);
  s.am->Init();
  EXPECT_TRUE(s.music->isPlaying());
  std::vector<int> picked;
  // Were the picks even and independent, a given track would be missed 30 times with a chance of
  // (2/3)^30, about 5 in a million.
  for (int i = 0; i < 30; ++i) {
    s.am->Next();
    picked.push_back(s.am->CurrentTrack);
  }
  for (int t : {0, 1, 2})
    EXPECT_NE(std::find(picked.begin(), picked.end(), t), picked.end()) << "shuffle reaches " << t;
}

TEST(AudioManager, ShuffleTintsItsButtonAndKeepsTheTrack) {
  Player p(3);
  auto* img = p.world->create_object("Shuffle")->add_component<engine::Image>();
  p.am->RandomButtonImage.reset(img);
  // Must come before Random(): with shuffle off the step surely goes from track 0 to 1, the number
  // checked below.
  p.am->Next();
  p.am->Random();
  EXPECT_EQ(img->color, p.am->RandomColourOn);
  EXPECT_EQ(p.Playing(), 1);
  p.am->Random();
  EXPECT_EQ(img->color, p.am->RandomColourOff);
}

TEST(AudioManager, LevelsBecomeDecibelsWithSilenceAtTheBottom) {
  struct Row {
    float level, db;
  };
  // The levels follow 20 * ln(level), the natural logarithm: 0.5 gives -13.8629. For 0.0183 that
  // would be about -80.02, so the floor of -80 already holds there, within the tolerance.
  const Row rows[] = {{1, 0},       {0.5f, -13.8629f}, {0.1f, -46.0517f}, {0.0183f, -79.9999f},
                      {0.01f, -80}, {0, -80}};
  for (const Row& r : rows) EXPECT_NEAR(AudioManager::Decibels(r.level), r.db, 1e-3) << r.level;
  EXPECT_EQ(AudioManager::Decibels(std::nanf("")), -80);

  Player p(1);
  p.am->Volume(0);
  float db = 0;
  ASSERT_TRUE(p.host.mixer.GetFloat("Music", db));
  EXPECT_EQ(db, -80);
  // Taken literally, -80 dB is a gain of 0.0001; the mixer must give exactly 0.
  EXPECT_EQ(p.host.mixer.gain("Music"), 0) << "the mixer's bottom is silence";
}

}  // namespace
}  // namespace Morvik
