// Audio sources and the mixer.
#include "platform/audio.h"

#include <cmath>

#include "platform/host.h"
#include "platform/object.h"
#include "platform/reflect.h"

namespace engine {

// Tracks what a source plays, how far it has got and how loud it is, and passes that to the host's
// audio backend. Play and PlayOneShot record the clip, restart the time and wake the source so
// that on_frame runs again. There the time advances, the clip loops or ends, and volume, group
// gain and master volume are multiplied for the backend. Once nothing plays or sounds, the source
// rests.
float AudioMixer::gain(const std::string& group) const {
  float db = 0;
  if (!GetFloat(group, db)) return 1;
  if (!(db > kSilence)) return 0;
  return std::pow(10.f, db / 20.f);
}

void AudioSource::on_create() {
  if (playOnAwake && clip) Play();
}

void AudioSource::Play() {
  if (!clip) return;
  playing_ = true;
  paused_ = false;
  time_ = 0;
  playing_clip_ = clip;
  ++serial_;
  wake();
  host().audio->play(*this, *clip, false, volume);
}

// The clip field stays untouched, but playback state is shared: time and playing_clip_ now follow
// c.
void AudioSource::PlayOneShot(AudioClip* c, float volumeScale) {
  if (!c) return;
  playing_ = true;
  paused_ = false;
  time_ = 0;
  playing_clip_ = c;
  ++serial_;
  wake();
  host().audio->play(*this, *c, true, volume * volumeScale);
}

void AudioSource::Pause() {
  if (!playing_ || paused_) return;
  paused_ = true;
  host().audio->pause(*this, true);
}

void AudioSource::UnPause() {
  if (!paused_) return;
  paused_ = false;
  host().audio->pause(*this, false);
}

void AudioSource::Stop() {
  if (!playing_) return;
  playing_ = false;
  paused_ = false;
  time_ = 0;
  host().audio->stop(*this);
}

void AudioSource::on_frame() {
  Host& h = host();
  if (playing_ && !paused_ && !h.mixer.pause) {
    time_ += h.clock.unscaledDeltaTime;
    float len = playing_clip_ ? playing_clip_->length : 0;
    if (time_ >= len) {
      // Looping needs the source's own clip and a length above 0 for fmod. A 3 s clip at 3.1 s
      // carries on at 0.1 s.
      if (loop && len > 0 && playing_clip_ == clip) {
        time_ = std::fmod(time_, len);
      } else {
        playing_ = false;
        time_ = 0;
      }
    }
  }
  // The gain is read again only after a mixer edit or a change of group.
  if (!gain_known_ || gain_edits_ != h.mixer.edits() || gain_group_ != outputGroup) {
    gain_ = h.mixer.gain(outputGroup);
    gain_group_ = outputGroup;
    gain_edits_ = h.mixer.edits();
    gain_known_ = true;
  }
  h.audio->update(*this, volume * gain_ * h.mixer.masterVolume);
  // A paused source still counts as playing, so it does not rest.
  if (!playing_ && !h.audio->sounding(*this)) rest();
}

void AudioSource::on_destroy() {
  if (playing_) host().audio->stop(*this);
}

const TypeInfo& AudioSource::static_type() {
  static const TypeInfo t = TypeBuilder<AudioSource>("AudioSource", &Component::static_type())
                                .field("clip", &AudioSource::clip)
                                .field("volume", &AudioSource::volume)
                                .field("loop", &AudioSource::loop)
                                .field("playOnAwake", &AudioSource::playOnAwake)
                                .field("outputGroup", &AudioSource::outputGroup)
                                .method("Play", &AudioSource::Play)
                                .method("Stop", &AudioSource::Stop)
                                .method("Pause", &AudioSource::Pause)
                                .build();
  return t;
}

}  // namespace engine
