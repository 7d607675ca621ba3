// SDL2_mixer sound output.
#include "platform/sdl/sdl_audio.h"

#include <SDL.h>
#include <SDL_mixer.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>

namespace engine::sdl {

namespace {
// Plays loaded clips on SDL_mixer channels and remembers which source started which voice. The
// mixer hands out a channel again once it is free, so a voice keeps a token next to its channel
// number, and owns compares it with channel_owner_ before a channel is touched. Sound needs open
// first, then load, whose index play expects in the clip's backend_id. After that update drops
// ended voices and sets volumes, while end_frame applies the global pause and forgets dead
// sources.
constexpr int kChannels = 24;
// Where the doubling in play ends: 24 channels grow to 48, then to 64.
constexpr int kMaxChannels = 64;
}  // namespace

SdlAudio::SdlAudio() = default;

SdlAudio::~SdlAudio() {
  if (!open_) return;
  // Playback stops before the chunks are freed, and they are freed before the mixer closes.
  Mix_HaltChannel(-1);
  for (Mix_Chunk* c : chunks_)
    if (c) Mix_FreeChunk(c);
  Mix_CloseAudio();
  SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

namespace {
// Whether any sound output could exist; asking the audio libraries without one only fills the
// terminal with their complaints.
bool output_possible() {
#ifdef __EMSCRIPTEN__
  return true;  // the page's audio context
#endif
  // A driver or server named in the environment is enough, even without a device on this machine.
  if (std::getenv("SDL_AUDIODRIVER") || std::getenv("PULSE_SERVER")) return true;
  // With an error code the checks do not throw; a path that cannot be examined counts as absent.
  std::error_code ec;
  if (std::filesystem::exists("/dev/snd", ec)) return true;
  if (const char* run = std::getenv("XDG_RUNTIME_DIR"); run && *run) {
    std::filesystem::path r(run);
    if (std::filesystem::exists(r / "pulse/native", ec) ||
        std::filesystem::exists(r / "pipewire-0", ec))
      return true;
  }
  return false;
}
}  // namespace

bool SdlAudio::open(std::string& why) {
  if (!output_possible()) {
    why = "no sound device or sound server";
    return false;
  }
  if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
    why = SDL_GetError();
    return false;
  }
  if (Mix_OpenAudio(44100, AUDIO_S16SYS, 2, 1024) != 0) {
    why = Mix_GetError();
    // Undoes the step above, because the destructor does nothing while open_ is false.
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    return false;
  }
  Mix_AllocateChannels(kChannels);
  // Must stay as long as the mixer's channel list, since play indexes it with the channel numbers
  // it gets back.
  channel_owner_.assign(kChannels, 0);
  open_ = true;
  return true;
}

int SdlAudio::load(const std::string& path) {
  if (!open_) return -1;
  Mix_Chunk* c = Mix_LoadWAV(path.c_str());
  if (!c) {
    ++failed_;
    std::fprintf(stderr, "menagerie: cannot read the sound %s (%s); it stays silent\n",
                 path.c_str(), Mix_GetError());
    // play ignores negative ids, so a clip carrying this one makes no sound.
    return -1;
  }
  chunks_.push_back(c);
  return static_cast<int>(chunks_.size()) - 1;
}

SdlAudio::SourceState* SdlAudio::state(AudioSource& s) {
  auto it = sources_.find(&s);
  if (it != sources_.end() && it->second.life.get() != s.life().get()) {
    sources_.erase(it);  // another source that lived at the same address
    it = sources_.end();
  }
  if (it == sources_.end()) it = sources_.emplace(&s, SourceState{s.life(), {}, false}).first;
  return &it->second;
}

// A paused channel still counts as playing for the mixer, so pausing does not lose the voice.
bool SdlAudio::owns(const Voice& v) const {
  return v.channel >= 0 && static_cast<size_t>(v.channel) < channel_owner_.size() &&
         channel_owner_[static_cast<size_t>(v.channel)] == v.token && Mix_Playing(v.channel);
}

// Scale 0.5 and gain 0.8 give 0.4 of the mixer's 128, rounded to 51.
void SdlAudio::set_volume(const Voice& v, float gain) {
  float vol = std::clamp(v.scale * gain, 0.f, 1.f);
  Mix_Volume(v.channel, static_cast<int>(std::lround(vol * MIX_MAX_VOLUME)));
}

void SdlAudio::play(AudioSource& s, AudioClip& c, bool one_shot, float volume) {
  if (!open_ || c.backend_id < 0 || c.backend_id >= static_cast<int>(chunks_.size())) return;
  SourceState* st = state(s);
  st->paused = false;
  // A normal play replaces the source's previous normal voice; one-shots overlap freely.
  if (!one_shot) {
    for (const Voice& v : st->voices)
      if (!v.one_shot && owns(v)) Mix_HaltChannel(v.channel);
    std::erase_if(st->voices, [](const Voice& v) { return !v.one_shot; });
  }
  int ch =
      Mix_PlayChannel(-1, chunks_[static_cast<size_t>(c.backend_id)], !one_shot && s.loop ? -1 : 0);
  if (ch < 0 && static_cast<int>(channel_owner_.size()) < kMaxChannels) {
    int n = std::min(kMaxChannels, static_cast<int>(channel_owner_.size()) * 2);
    Mix_AllocateChannels(n);
    channel_owner_.resize(static_cast<size_t>(n), 0);
    ch = Mix_PlayChannel(-1, chunks_[static_cast<size_t>(c.backend_id)],
                         !one_shot && s.loop ? -1 : 0);
  }
  if (ch < 0) return;
  // Divides the source's volume out, as the gain brings it back in: volume 0.4 on a source at 0.8
  // is stored as 0.5. At source volume 0 the division is skipped.
  Voice v{ch, next_token_++, s.volume > 0 ? volume / s.volume : volume, one_shot};
  channel_owner_[static_cast<size_t>(ch)] = v.token;
  float gain = s.volume;
  if (mixer_) gain *= mixer_->gain(s.outputGroup) * mixer_->masterVolume;
  set_volume(v, gain);
  // A voice started during the global pause waits for end_frame to resume it.
  if (all_paused_) Mix_Pause(ch);
  st->voices.push_back(v);
}

void SdlAudio::stop(AudioSource& s) {
  auto it = sources_.find(&s);
  if (it == sources_.end()) return;
  for (const Voice& v : it->second.voices)
    if (owns(v)) Mix_HaltChannel(v.channel);
  sources_.erase(it);
}

void SdlAudio::pause(AudioSource& s, bool paused) {
  SourceState* st = state(s);
  st->paused = paused;
  for (const Voice& v : st->voices) {
    if (!owns(v)) continue;
    // Resuming a source during the global pause just clears its flag; end_frame starts the channel
    // later.
    if (paused)
      Mix_Pause(v.channel);
    else if (!all_paused_)
      Mix_Resume(v.channel);
  }
}

void SdlAudio::update(AudioSource& s, float gain) {
  auto it = sources_.find(&s);
  if (it == sources_.end()) return;
  auto& voices = it->second.voices;
  // Ended voices go first, as their channels may already play for another source.
  std::erase_if(voices, [this](const Voice& v) { return !owns(v); });
  for (const Voice& v : voices) set_volume(v, gain);
}

bool SdlAudio::sounding(const AudioSource& s) const {
  auto it = sources_.find(&s);
  if (it == sources_.end()) return false;
  const auto& voices = it->second.voices;
  return std::any_of(voices.begin(), voices.end(), [this](const Voice& v) { return owns(v); });
}

std::vector<float> SdlAudio::voice_volumes(const AudioSource& s) const {
  std::vector<float> out;
  auto it = sources_.find(&s);
  if (it == sources_.end()) return out;
  // Passing -1 to Mix_Volume reads the volume without changing it.
  for (const Voice& v : it->second.voices)
    if (owns(v)) out.push_back(static_cast<float>(Mix_Volume(v.channel, -1)) / MIX_MAX_VOLUME);
  return out;
}

void SdlAudio::end_frame(const AudioMixer& m) {
  if (!open_) return;
  // Acts on a change only. Sources paused on their own stay paused when the global pause ends.
  if (m.pause != all_paused_) {
    all_paused_ = m.pause;
    if (all_paused_) {
      Mix_Pause(-1);
    } else {
      for (auto& [src, st] : sources_)
        if (!st.paused)
          for (const Voice& v : st.voices)
            if (owns(v)) Mix_Resume(v.channel);
    }
  }
  // Forget sources that are gone.
  std::erase_if(sources_, [](const auto& kv) { return !kv.second.life->alive; });
}

}  // namespace engine::sdl
