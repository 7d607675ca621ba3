// Small host services: rendering settings, application control, the screen, the clipboard.
#pragma once

#include <functional>
#include <string>
#include <utility>
#include <vector>

namespace engine {

class RenderSettings {
 public:
  std::vector<std::string> names{"Low", "Medium", "High"};
  int quality = 2;
  bool postProcessing = true;
  // Whether anything shows the scene; scenery that only moves to be seen rests when nothing does.
  bool drawn = true;
  void SetQualityLevel(int index) {
    if (index >= 0 && index < static_cast<int>(names.size())) quality = index;
  }
};

class AppControl {
 public:
  void Quit() { quit_requested = true; }
  bool quit_requested = false;
};

// The system clipboard. Without a window it keeps its text itself; a window backend routes it to
// the desktop's clipboard through the two hooks.
class Clipboard {
 public:
  std::function<void(const std::string&)> on_set;
  std::function<std::string()> on_get;
  void set_text(std::string text) {
    if (on_set)
      on_set(text);
    else
      text_ = std::move(text);
  }
  std::string text() const { return on_get ? on_get() : text_; }

 private:
  std::string text_;
};

struct Screen {
  int width = 1280;
  int height = 720;
  float dpi_scale = 1;
};

// How the player wants the game shown and paced; the settings write it, the window backend and
// the game's effects read it.
struct DisplayPrefs {
  float uiScale = 1;           // text and widgets, 0.75 to 1.5
  bool reducedMotion = false;  // no spins, shrinks or coin bursts: results shown at once
  int frameRateCap = 60;       // frames a second at most; 0: as fast as the display allows
  bool lowPower = false;       // draw only when something shown changed, else at a low rate
};

}  // namespace engine
