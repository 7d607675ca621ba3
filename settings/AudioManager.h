// The audio manager: the music playlist with its small player, the mixer, and the pool of
// sound-effect sources.
#pragma once

#include <string>
#include <vector>

#include "business/EffectPool.h"
#include "platform/audio.h"
#include "platform/handle.h"
#include "platform/math.h"
#include "platform/widgets.h"

namespace Morvik {

class AudioManager : public EffectPool {
 public:
  static const engine::TypeInfo& static_type();
  const engine::TypeInfo& type_info() const override { return static_type(); }

  // The single instance: the first audio manager created.
  static engine::Ref<AudioManager> Instance;

  // A level of 0..1 in decibels, 20 x ln(level); below -80 dB (a level of 0 included) it is
  // -80, the mixer's silence.
  static float Decibels(float level);
  static constexpr float kSilence = engine::AudioMixer::kSilence;

  bool PlayOnStart = false;
  int CurrentTrack = 0;
  bool IsRandom = false;
  bool IsStopped = false;
  std::vector<engine::AudioClip*> Tracks;
  engine::Ref<engine::Slider> PlayingSlider;
  engine::Ref<engine::Text> NowPlayingText;
  engine::Ref<engine::Image> PlayButtonImage;
  std::string PlayButtonSprite, PauseButtonSprite;
  engine::Ref<engine::Button> PlayButton, StopButton, PrevButton, NextButton, RandomButton;
  engine::Ref<engine::Image> RandomButtonImage;
  engine::Color RandomColourOff{1, 1, 1, 1}, RandomColourOn{0.55f, 0.85f, 0.55f, 1};
  std::vector<engine::Ref<engine::AudioSource>> Music_Sources;  // element 0 plays the music
  engine::AudioMixer* audioMixer = nullptr;                     // the host's, set at creation

  virtual void Subscribe();
  virtual void UnSubscribe();
  virtual void Init();
  virtual void Volume(float Volume);
  virtual void Play();
  virtual void Stop();
  virtual void Prev();
  virtual void Next();
  virtual void Random();

  // The source the music plays on, or null.
  engine::AudioSource* MusicSource() const;

 protected:
  void on_create() override;
  void on_start() override;
  void on_frame() override;

 private:
  void SetIcon(const std::string& sprite);
  void Step(int direction);
  int RandomTrack();
  std::string now_playing_;  // the label text last made, for the clip it was made for
  const engine::AudioClip* now_playing_clip_ = nullptr;
};

}  // namespace Morvik
