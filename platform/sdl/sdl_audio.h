// Sound output through SDL2_mixer: clips decoded once, sources played on mixer channels, the
// mixer's groups (decibels), master volume and global pause applied every frame.
#pragma once

#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/audio.h"
#include "platform/handle.h"

struct Mix_Chunk;

namespace engine::sdl {

class SdlAudio : public AudioBackend {
 public:
  SdlAudio();
  ~SdlAudio() override;

  // Opens the output device. False (and silent from then on) when there is none.
  bool open(std::string& why);
  bool is_open() const { return open_; }
  // The mixer whose groups apply at once when a sound starts.
  void set_mixer(const AudioMixer* m) { mixer_ = m; }
  int loaded_clips() const { return static_cast<int>(chunks_.size()); }
  int failed_loads() const { return failed_; }

  // The volumes (0..1) the source's sounding voices play at now, and whether output is paused.
  std::vector<float> voice_volumes(const AudioSource& s) const;
  bool output_paused() const { return all_paused_; }

  int load(const std::string& path) override;
  void play(AudioSource& s, AudioClip& c, bool one_shot, float volume) override;
  void stop(AudioSource& s) override;
  void pause(AudioSource& s, bool paused) override;
  void update(AudioSource& s, float gain) override;
  bool sounding(const AudioSource& s) const override;
  void end_frame(const AudioMixer& m) override;

 private:
  struct Voice {
    int channel;
    uint64_t token;
    float scale;  // one-shot volume relative to the source's own
    bool one_shot;
  };
  struct SourceState {
    std::shared_ptr<Life> life;
    std::vector<Voice> voices;
    bool paused = false;
  };
  bool owns(const Voice& v) const;
  void set_volume(const Voice& v, float gain);
  SourceState* state(AudioSource& s);

  bool open_ = false;
  bool all_paused_ = false;
  const AudioMixer* mixer_ = nullptr;
  std::vector<Mix_Chunk*> chunks_;
  int failed_ = 0;
  std::unordered_map<const AudioSource*, SourceState> sources_;
  std::vector<uint64_t> channel_owner_;
  uint64_t next_token_ = 1;
};

}  // namespace engine::sdl
