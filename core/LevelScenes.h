// The scenes added to the main scene at one player level.
#pragma once

#include <string>
#include <vector>

namespace engine {
struct TypeInfo;
}

namespace Morvik {

struct LevelScenes {
  static const engine::TypeInfo& static_type();
  LevelScenes() = default;
  explicit LevelScenes(std::vector<std::string> scenes) : ScenesToLoad(std::move(scenes)) {}
  std::vector<std::string> ScenesToLoad{"DEMO_Level1"};
  // The scene object the camera shows when the player arrives at this level by levelling up
  // (what the level opened); empty: none.
  std::string ShowOnArrival;
};

}  // namespace Morvik
