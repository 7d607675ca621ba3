// The music player and its playlist, the mixer's music level, and the effect pool's instance.
#include "settings/AudioManager.h"

#include <cmath>

#include "platform/host.h"
#include "platform/reflect.h"

namespace Morvik {

// Runs a music playlist on the first music source and keeps its small player in step with it. The
// button handlers change CurrentTrack, IsRandom and IsStopped and drive the source; on_frame then
// reads the source back into the slider and the title, and moves on near the end of a clip.
// on_create sets the mixer that Volume writes to, and on_start wires the buttons before it may
// call Init. A missing source or widget, or an empty track list, is passed over quietly.
engine::Ref<AudioManager> AudioManager::Instance;

// With the natural logarithm a level of 1 gives 0 dB, 0.5 about -13.9 and 0.01 about -92, which is
// raised to kSilence. A NaN fails every comparison, so turning the test round to db < kSilence
// would let it through to the mixer.
float AudioManager::Decibels(float level) {
  float db = 20.f * std::log(level);
  return db >= kSilence ? db : kSilence;  // -inf and NaN too
}

void AudioManager::on_create() {
  if (!Instance) Instance.reset(this);
  take_instance();
  // While this is null, Volume and the music and effects handlers in Options return without doing
  // anything.
  audioMixer = &host().mixer;
}

void AudioManager::on_start() {
  Subscribe();
  if (PlayOnStart) Init();
}

engine::AudioSource* AudioManager::MusicSource() const {
  return Music_Sources.empty() ? nullptr : Music_Sources[0].get();
}

// Callers check that Tracks is not empty first. The result is used directly as an index, so the
// upper bound must be exclusive.
int AudioManager::RandomTrack() {
  return host().random.Range(0, static_cast<int>(Tracks.size()));
}

void AudioManager::SetIcon(const std::string& sprite) {
  if (engine::Image* img = PlayButtonImage.get(); img && !sprite.empty()) img->sprite = sprite;
}

// Adds listeners without looking for earlier ones, so a second call needs UnSubscribe first, or
// one press would run its handler twice.
void AudioManager::Subscribe() {
  auto wire = [](engine::Ref<engine::Button>& b, auto fn) {
    if (b) b->onClick.add(fn);
  };
  wire(PlayButton, [this] { Play(); });
  wire(StopButton, [this] { Stop(); });
  wire(PrevButton, [this] { Prev(); });
  wire(NextButton, [this] { Next(); });
  wire(RandomButton, [this] { Random(); });
}

void AudioManager::UnSubscribe() {
  // remove_all clears the whole click list of each button, including listeners that other code
  // added.
  for (auto* b : {&PlayButton, &StopButton, &PrevButton, &NextButton, &RandomButton})
    if (*b) (*b)->onClick.remove_all();
}

void AudioManager::Init() {
  if (Tracks.empty()) return;
  engine::AudioSource* src = MusicSource();
  // CurrentTrack is a reflected field and may hold a number outside the list, so it is brought
  // back to 0 before it is used as an index.
  if (CurrentTrack < 0 || CurrentTrack >= static_cast<int>(Tracks.size())) CurrentTrack = 0;
  if (IsRandom) {
    CurrentTrack = RandomTrack();
    // A clip already on the source is kept; the playlist only fills an empty one.
    if (src && !src->clip) src->clip = Tracks[static_cast<size_t>(CurrentTrack)];
    Play();
    return;
  }
  if (src && !src->clip) src->clip = Tracks[static_cast<size_t>(CurrentTrack)];
}

void AudioManager::Volume(float Volume) {
  if (audioMixer) audioMixer->SetFloat("Music", Decibels(Volume));
}

void AudioManager::Play() {
  IsStopped = false;
  engine::AudioSource* src = MusicSource();
  if (!src || Tracks.empty()) return;
  // One button serves for play and pause: a press while music sounds pauses it and ends here, with
  // the track and IsStopped left as they are.
  if (src->isPlaying()) {
    src->Pause();
    SetIcon(PlayButtonSprite);
    return;
  }
  if (IsRandom) CurrentTrack = RandomTrack();
  if (CurrentTrack < 0 || CurrentTrack >= static_cast<int>(Tracks.size())) CurrentTrack = 0;
  engine::AudioClip* track = Tracks[static_cast<size_t>(CurrentTrack)];
  // The same track on a paused source carries on where it was paused.
  if (src->paused() && src->playing_clip() == track) {
    src->UnPause();
  } else {
    src->clip = track;
    src->Play();
  }
  SetIcon(PauseButtonSprite);
}

void AudioManager::Stop() {
  if (IsStopped) return;
  engine::AudioSource* src = MusicSource();
  // The icon is settled before the source is stopped, because isPlaying would no longer tell
  // afterwards. A paused source already shows the play icon.
  if (src && src->isPlaying()) SetIcon(PlayButtonSprite);
  if (src) src->Stop();
  IsStopped = true;
}

// Shared by Next and Prev. With five tracks, +1 from track 4 gives 5 and wraps to 0, and -1 from 0
// gives -1 and wraps to 4. In random mode the direction is ignored.
void AudioManager::Step(int direction) {
  IsStopped = false;
  if (Tracks.empty()) return;
  const int n = static_cast<int>(Tracks.size());
  if (IsRandom) {
    CurrentTrack = RandomTrack();
  } else {
    CurrentTrack += direction;
    if (CurrentTrack >= n) CurrentTrack = 0;
    if (CurrentTrack < 0) CurrentTrack = n - 1;
  }
  if (engine::AudioSource* src = MusicSource()) {
    src->clip = Tracks[static_cast<size_t>(CurrentTrack)];
    src->Play();
  }
  SetIcon(PauseButtonSprite);
}

void AudioManager::Next() {
  Step(+1);
}

void AudioManager::Prev() {
  Step(-1);
}

void AudioManager::Random() {
  IsRandom = !IsRandom;
  if (engine::Image* img = RandomButtonImage.get())
    img->color = IsRandom ? RandomColourOn : RandomColourOff;
}

void AudioManager::on_frame() {
  engine::AudioSource* src = MusicSource();
  if (IsStopped || Tracks.empty() || !src || !src->clip) return;
  engine::Slider* slider = PlayingSlider.get();
  const engine::AudioClip* clip = src->playing_clip() ? src->playing_clip() : src->clip;
  if (slider) {
    // The range is set before the time, so the new position is measured against the current clip
    // and not the one before it.
    if (slider->minValue != 0 || slider->maxValue != clip->length)
      slider->set_range(0, clip->length);
    slider->set_value(src->time());
  }
  // The title is built only when the clip pointer changes, which spares making the string and
  // setting the label on every frame.
  if (engine::Text* label = NowPlayingText.get(); label && clip != now_playing_clip_) {
    now_playing_.assign("'").append(clip->asset_name).append("'");  // in the room kept
    now_playing_clip_ = clip;
    label->set_text(now_playing_);
  }
  // A clip of 200 seconds moves on at 194. The test reads the slider, so this advance needs one
  // assigned.
  if (slider && slider->value() >= 0.97f * slider->maxValue) Next();
}

const engine::TypeInfo& AudioManager::static_type() {
  using A = AudioManager;
  // audioMixer is reflected as a bool: reading tells whether a mixer is set, writing true points
  // it at the host's mixer and writing false clears it.
  static const engine::TypeInfo t =
      engine::TypeBuilder<A>("AudioManager", &EffectPool::static_type())
          .field("PlayOnStart", &A::PlayOnStart)
          .field("CurrentTrack", &A::CurrentTrack)
          .field("IsRandom", &A::IsRandom)
          .field("IsStopped", &A::IsStopped)
          .field("Tracks", &A::Tracks)
          .field("PlayingSlider", &A::PlayingSlider)
          .field("NowPlayingText", &A::NowPlayingText)
          .field("PlayButtonImage", &A::PlayButtonImage)
          .field("PlayButtonSprite", &A::PlayButtonSprite)
          .field("PauseButtonSprite", &A::PauseButtonSprite)
          .field("PlayButton", &A::PlayButton)
          .field("StopButton", &A::StopButton)
          .field("PrevButton", &A::PrevButton)
          .field("NextButton", &A::NextButton)
          .field("RandomButton", &A::RandomButton)
          .field("RandomButtonImage", &A::RandomButtonImage)
          .field("RandomColourOff", &A::RandomColourOff)
          .field("RandomColourOn", &A::RandomColourOn)
          .field("Music_Sources", &A::Music_Sources)
          .property<bool>(
              "audioMixer", [](A& a) { return a.audioMixer != nullptr; },
              [](A& a, bool on) { a.audioMixer = on ? &a.host().mixer : nullptr; })
          .method("Init", &A::Init)
          .method("Volume", &A::Volume)
          .method("Play", &A::Play)
          .method("Stop", &A::Stop)
          .method("Prev", &A::Prev)
          .method("Next", &A::Next)
          .method("Random", &A::Random)
          .method("Subscribe", &A::Subscribe)
          .method("UnSubscribe", &A::UnSubscribe)
          .build();
  return t;
}

}  // namespace Morvik
