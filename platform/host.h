// The host's services, in one place: what a backend provides and what components reach.
#pragma once

#include <memory>
#include <string>

#include "platform/audio.h"
#include "platform/clock.h"
#include "platform/input.h"
#include "platform/log.h"
#include "platform/random.h"
#include "platform/services.h"

namespace engine {

class KeyValueStore;
class AdService;
class Assets;
class World;

struct Host {
  Host();
  ~Host();

  Log log;
  FrameClock clock;
  WallClock wall;
  Input input;
  Screen screen;
  DisplayPrefs display;
  Random random;
  AudioMixer mixer;
  RenderSettings render;
  AppControl app;
  Clipboard clipboard;
  std::unique_ptr<KeyValueStore> store;
  std::unique_ptr<AudioBackend> audio;
  std::unique_ptr<AdService> ads;
  std::unique_ptr<Assets> assets;
  World* world = nullptr;
};

}  // namespace engine
