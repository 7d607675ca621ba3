// Audio: clips, sources that play them, and the mixer with named groups in decibels.
// A backend (silent headless, or real output) turns source state into sound.
#pragma once

#include <string>
#include <unordered_map>

#include "platform/asset.h"
#include "platform/component.h"

namespace engine {

// A sound file of the data folder, known by name.
class AudioClip : public Asset {
 public:
  static const TypeInfo& static_type();
  const TypeInfo& type_info() const override { return static_type(); }
  std::string path;     // file under the data folder
  float length = 0;     // seconds
  int backend_id = -1;  // the backend's handle to the decoded sound
};

class AudioSource : public Component {
 public:
  static const TypeInfo& static_type();
  const TypeInfo& type_info() const override { return static_type(); }

  AudioClip* clip = nullptr;
  float volume = 1;
  bool loop = false;
  bool playOnAwake = false;
  std::string outputGroup = "SFX";  // mixer group: "Music" or "SFX"

  void Play();
  void Pause();
  void UnPause();
  void Stop();
  void PlayOneShot(AudioClip* c, float volumeScale = 1);
  bool isPlaying() const { return playing_ && !paused_; }
  bool paused() const { return paused_; }
  float time() const { return time_; }
  void set_time(float t) { time_ = t; }
  AudioClip* playing_clip() const { return playing_clip_; }
  uint64_t play_serial() const { return serial_; }

  void on_create() override;
  void on_frame() override;
  void on_destroy() override;

 private:
  bool playing_ = false;
  bool paused_ = false;
  float time_ = 0;
  AudioClip* playing_clip_ = nullptr;
  uint64_t serial_ = 0;
  // The group gain last read from the mixer, with what it was read for.
  std::string gain_group_;
  uint64_t gain_edits_ = 0;
  float gain_ = 1;
  bool gain_known_ = false;
};

// Output volume, pause, and the mixer's named parameters ("Music", "SFX") in decibels.
class AudioMixer {
 public:
  bool SetFloat(const std::string& name, float db) {
    params_[name] = db;
    ++edits_;
    return true;
  }
  bool GetFloat(const std::string& name, float& db) const {
    auto it = params_.find(name);
    if (it == params_.end()) return false;
    db = it->second;
    return true;
  }
  // Linear gain of a group: 10^(dB/20), 1 when unset, 0 at kSilence or below (and for NaN).
  float gain(const std::string& group) const;
  static constexpr float kSilence = -80;
  // Counts the parameter changes: a gain read while it stays the same is still current.
  uint64_t edits() const { return edits_; }

  float masterVolume = 1;  // 0..1
  bool pause = false;

 private:
  std::unordered_map<std::string, float> params_;
  uint64_t edits_ = 0;
};

// What a backend does with sources. The headless backend does nothing.
class AudioBackend {
 public:
  virtual ~AudioBackend() = default;
  virtual int load(const std::string& path) {
    (void)path;
    return -1;
  }
  virtual void play(AudioSource& s, AudioClip& c, bool one_shot, float volume) {
    (void)s;
    (void)c;
    (void)one_shot;
    (void)volume;
  }
  virtual void stop(AudioSource& s) { (void)s; }
  virtual void pause(AudioSource& s, bool paused) {
    (void)s;
    (void)paused;
  }
  // Called each frame for every source that plays or still sounds, to follow volume and mixer
  // changes.
  virtual void update(AudioSource& s, float gain) {
    (void)s;
    (void)gain;
  }
  // Whether a voice of the source still plays: a one-shot may outlast the clip the source plays
  // now. A source that neither plays nor sounds rests until it plays again.
  virtual bool sounding(const AudioSource& s) const {
    (void)s;
    return false;
  }
  virtual void end_frame(const AudioMixer& m) { (void)m; }
};

}  // namespace engine
