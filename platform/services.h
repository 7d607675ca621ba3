// Small host services: rendering settings, application control, the screen.
#pragma once

#include <string>
#include <vector>

namespace engine {

class RenderSettings {
 public:
  std::vector<std::string> names{"Low", "Medium", "High"};
  int quality = 2;
  bool postProcessing = true;
  void SetQualityLevel(int index) {
    if (index >= 0 && index < static_cast<int>(names.size())) quality = index;
  }
};

class AppControl {
 public:
  void Quit() { quit_requested = true; }
  bool quit_requested = false;
};

struct Screen {
  int width = 1280;
  int height = 720;
  float dpi_scale = 1;
};

}  // namespace engine
