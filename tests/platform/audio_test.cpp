// What a playing source hands the backend each frame: its volume through the mixer's group gain.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>

#include "platform/audio.h"
#include "platform/headless/headless_host.h"
#include "platform/object.h"
#include "tests/support/engine_fixture.h"

namespace {

// A backend whose voices never end: every source stays followed.
class RecordingBackend : public engine::AudioBackend {
 public:
  void update(engine::AudioSource& s, float gain) override {
    (void)s;
    last = gain;
  }
  bool sounding(const engine::AudioSource& s) const override {
    (void)s;
    return true;
  }
  float last = -1;
};

struct AudioTest : ::testing::Test, testing_support::EngineFixture {
  AudioTest() {
    auto backend = std::make_unique<RecordingBackend>();
    recorded = backend.get();
    host.audio = std::move(backend);
    source = world->create_object("speaker")->add_component<engine::AudioSource>();
    source->volume = 0.5f;
  }
  RecordingBackend* recorded = nullptr;
  engine::AudioSource* source = nullptr;
};

TEST_F(AudioTest, FrameGainFollowsMixerChangesAndGroupSwaps) {
  struct Step {
    const char* what;
    const char* group;
    const char* set_name;  // a mixer parameter set before the frame, or null
    float set_db;
    float want;
  };
  const Step steps[] = {
      {"unset group plays at its volume", "SFX", nullptr, 0, 0.5f},
      {"the group's level applies on the next frame", "SFX", "SFX", -20, 0.05f},
      {"another group's level leaves it alone", "SFX", "Music", -6, 0.05f},
      {"a swapped group reads its own level", "Music", nullptr, 0, 0.5f * std::pow(10.f, -0.3f)},
      {"a group set back to 0 dB is at full gain again", "Music", "Music", 0, 0.5f},
      {"back to the first group", "SFX", nullptr, 0, 0.05f},
  };
  for (const Step& s : steps) {
    SCOPED_TRACE(s.what);
    source->outputGroup = s.group;
    if (s.set_name) host.mixer.SetFloat(s.set_name, s.set_db);
    frames(1);
    EXPECT_NEAR(recorded->last, s.want, 1e-6f);
  }
  host.mixer.masterVolume = 0.5f;
  frames(1);
  EXPECT_NEAR(recorded->last, 0.025f, 1e-6f);
}

// A source is followed while it plays or its backend still sounds it, and keeps its clip's time
// whether or not anything plays it.
TEST(AudioSourceFrameTest, SourcesLeaveTheWalkOnlyWhenNothingOfThemSounds) {
  for (const bool silent : {true, false}) {
    SCOPED_TRACE(silent ? "silent backend" : "backend that follows sources");
    testing_support::EngineFixture f;
    RecordingBackend* recorded = nullptr;
    if (silent) {
      f.host.audio = std::make_unique<engine::headless::SilentAudio>();
    } else {
      auto backend = std::make_unique<RecordingBackend>();
      recorded = backend.get();
      f.host.audio = std::move(backend);
    }
    engine::AudioClip clip;
    clip.length = 0.5f;
    auto* source = f.world->create_object("speaker")->add_component<engine::AudioSource>();
    source->clip = &clip;
    const size_t idle = silent ? 0 : 1;  // on the walk while it does not play
    f.frames(2);
    EXPECT_EQ(f.world->frame_walk_length(), idle);

    source->Play();
    EXPECT_EQ(f.world->frame_walk_length(), 1u);
    f.frames(15, 1.f / 60);
    EXPECT_TRUE(source->isPlaying());
    EXPECT_NEAR(source->time(), 0.25f, 1e-5f);
    f.frames(16, 1.f / 60);
    EXPECT_FALSE(source->isPlaying()) << "the clip ended";
    f.frames(1);
    EXPECT_EQ(f.world->frame_walk_length(), idle);

    source->PlayOneShot(&clip, 1);
    EXPECT_EQ(f.world->frame_walk_length(), 1u);
    f.frames(1, 0.1f);
    EXPECT_NEAR(source->time(), 0.1f, 1e-6f);
    if (recorded) {
      recorded->last = -1;
      source->Stop();
      f.frames(3);
      EXPECT_NEAR(recorded->last, 1.f, 1e-6f) << "a stopped source is still followed";
    }
  }
}

}  // namespace
