// The headless backend: no window, silent audio, input only from scripts, and a wall clock that
// moves with game time. It drives every test and the scenario runner.
#pragma once

#include "platform/audio.h"

namespace engine {
struct Host;
}

namespace engine::headless {

// Plays nothing; sources still keep their own state (playing, position, end of clip).
class SilentAudio final : public AudioBackend {};

// Gives a host the headless services: silent audio and the simulated advert service.
void install(Host& host);

}  // namespace engine::headless
