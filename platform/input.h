// Input state of the current frame: touches, pointer, keys, mouse buttons and named axes.
// The backend fills it before each frame; the camera and widgets read it.
#pragma once

#include <array>
#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "platform/math.h"

namespace engine {

enum class TouchPhase { Began, Moved, Stationary, Ended, Canceled };

struct Touch {
  int fingerId = 0;
  Vec2 position;       // screen pixels, origin bottom-left
  Vec2 deltaPosition;  // movement since the last frame
  TouchPhase phase = TouchPhase::Began;
};

class Input {
 public:
  // Called by the backend at the start of every frame.
  void begin_frame();

  int touchCount() const { return static_cast<int>(touches.size()); }
  const Touch& GetTouch(int i) const { return touches.at(static_cast<size_t>(i)); }
  bool GetKey(std::string_view key) const { return keys_held.count(std::string(key)) != 0; }
  bool GetKeyDown(std::string_view key) const { return keys_down.count(std::string(key)) != 0; }
  bool GetMouseButton(int b) const { return b >= 0 && b < 3 && mouse_held[static_cast<size_t>(b)]; }
  bool GetMouseButtonDown(int b) const {
    return b >= 0 && b < 3 && mouse_down[static_cast<size_t>(b)];
  }
  bool GetMouseButtonUp(int b) const { return b >= 0 && b < 3 && mouse_up[static_cast<size_t>(b)]; }
  float GetAxis(std::string_view name) const;

  // Backend side.
  void press_key(const std::string& key);
  void release_key(const std::string& key);
  void set_axis(const std::string& name, float v) { axes[name] = v; }

  std::vector<Touch> touches;
  Vec2 mousePosition;  // screen pixels, origin bottom-left
  Vec2 mouseDelta;
  // A mouse pointer is over the window. Off while fingers drive the pointer and after the last
  // lifts, so that nothing reads a lifted finger's place as a pointer resting there.
  bool mousePresent = false;
  // The pointer is over a widget that takes it; the backend's widget layer sets it each frame.
  bool pointerOverUI = false;
  float scroll = 0;  // wheel steps this frame
  std::array<bool, 3> mouse_held{}, mouse_down{}, mouse_up{};
  std::unordered_set<std::string> keys_held, keys_down, keys_up;
  std::unordered_map<std::string, float> axes;
};

}  // namespace engine
