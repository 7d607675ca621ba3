// Sound output through SDL2_mixer on SDL's silent "dummy" device: mixer groups in decibels,
// master volume, one-shot scaling, global pause, stop, and clips that cannot be read.
#ifdef MENAGERIE_HAS_WINDOW

#include "platform/sdl/sdl_audio.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>

#include "platform/object.h"
#include "tests/support/engine_fixture.h"

namespace {

// Plays one real clip through an SdlAudio that is installed as the host's audio backend. Tests
// change the mixer or the source and read the resulting voice volumes, not the sound itself.
class SdlAudioTest : public ::testing::Test, public testing_support::EngineFixture {
 protected:
  void SetUp() override {
    // Must be set before open, since SDL reads the variable when it picks the audio driver.
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    auto a = std::make_unique<engine::sdl::SdlAudio>();
    std::string why;
    if (!a->open(why)) GTEST_SKIP() << "no dummy audio device: " << why;
    a->set_mixer(&host.mixer);
    audio = a.get();
    // The host takes ownership here; audio stays a plain pointer that is valid until TearDown
    // resets host.audio.
    host.audio = std::move(a);
    music.path = MENAGERIE_SOURCE_DIR "/data/sounds/Meadow Stroll.wav";
    music.length = 10;
    music.backend_id = audio->load(music.path);
    ASSERT_GE(music.backend_id, 0);
    source = world->create_object("Music")->add_component<engine::AudioSource>();
  }
  void TearDown() override {
    // The world goes first, so its sources are destroyed while the backend they play through still
    // exists.
    world.reset();
    host.audio.reset();
    unsetenv("SDL_AUDIODRIVER");
  }
  // -1 means the source has no voice at all, which keeps it apart from a muted voice at 0.
  float volume() {
    auto v = audio->voice_volumes(*source);
    return v.empty() ? -1 : v.front();
  }

  engine::sdl::SdlAudio* audio = nullptr;
  engine::AudioClip music;
  engine::AudioSource* source = nullptr;
};

TEST_F(SdlAudioTest, GroupLevelsMasterVolumeAndOneShotsSetTheVoiceVolume) {
  struct Case {
    const char* what;
    const char* group;
    float db, master, source_volume;
    bool one_shot;
    float scale, expected;
  };
  // -6.0206 dB is a factor of 10^(-6.0206/20) = 0.5, so the second case gives 0.5 * 0.5 * 0.8 =
  // 0.2. The one-shot gives 0.8 * 0.75 = 0.6, and -80 dB is 0.0001, zero within the tolerance.
  const Case cases[] = {
      {"plain", "SFX", 0, 1, 1, false, 1, 1},
      {"music at -6 dB, master 0.5", "Music", -6.0206f, 0.5f, 0.8f, false, 1, 0.2f},
      {"one-shot at 0.75", "SFX", 0, 1, 0.8f, true, 0.75f, 0.6f},
      {"muted group", "Music", -80, 1, 1, false, 1, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    host.mixer.SetFloat(c.group, c.db);
    host.mixer.masterVolume = c.master;
    source->outputGroup = c.group;
    source->volume = c.source_volume;
    source->clip = &music;
    if (c.one_shot)
      source->PlayOneShot(&music, c.scale);
    else
      source->Play();
    // SDL_mixer keeps volumes as whole steps from 0 to 128, so a result can be off by up to one
    // step.
    EXPECT_NEAR(volume(), c.expected, 1.f / 128) << "when it starts";
    frames(1);  // the frame hook follows the mixer
    EXPECT_NEAR(volume(), c.expected, 1.f / 128) << "after a frame";
    source->Stop();
    EXPECT_TRUE(audio->voice_volumes(*source).empty());
    // Back to 0 dB, so the level does not carry over to later cases that use the same group.
    host.mixer.SetFloat(c.group, 0);
  }
  // A change of level reaches a sound that is already playing.
  source->outputGroup = "Music";
  source->volume = 1;
  host.mixer.masterVolume = 1;
  source->Play();
  host.mixer.SetFloat("Music", -6.0206f);
  frames(1);
  EXPECT_NEAR(volume(), 0.5f, 1.f / 128);
}

TEST_F(SdlAudioTest, GlobalPauseHoldsEverySoundUntilLifted) {
  source->clip = &music;
  source->Play();
  host.mixer.pause = true;
  // Called directly so that the backend picks up the pause flag without a whole frame being run.
  audio->end_frame(host.mixer);
  EXPECT_TRUE(audio->output_paused());
  source->Pause();  // paused on its own as well: stays paused when the output resumes
  host.mixer.pause = false;
  audio->end_frame(host.mixer);
  EXPECT_FALSE(audio->output_paused());
  EXPECT_FALSE(audio->voice_volumes(*source).empty());  // still held, not dropped
  source->UnPause();
  frames(1);
  EXPECT_FALSE(audio->voice_volumes(*source).empty());
}

TEST_F(SdlAudioTest, UnreadableClipsStaySilent) {
  // A failed load returns -1, and playing a clip with that id must start no voice.
  EXPECT_EQ(audio->load("/nonexistent/sound.wav"), -1);
  EXPECT_EQ(audio->failed_loads(), 1);
  engine::AudioClip broken;
  broken.backend_id = -1;
  source->clip = &broken;
  source->Play();
  EXPECT_TRUE(audio->voice_volumes(*source).empty());
}

}  // namespace

#endif  // MENAGERIE_HAS_WINDOW
