// Input state.
#include "platform/input.h"

namespace engine {

// Clears what lasts one frame (key and button edges, mouse movement, scroll) and keeps what is
// held, so it must run before the backend feeds the new frame's events. Named axes also stay until
// set again.
void Input::begin_frame() {
  keys_down.clear();
  keys_up.clear();
  mouse_down = {};
  mouse_up = {};
  mouseDelta = {};
  scroll = 0;
  std::erase_if(touches, [](const Touch& t) {
    return t.phase == TouchPhase::Ended || t.phase == TouchPhase::Canceled;
  });
  for (auto& t : touches) {
    t.deltaPosition = {};
    if (t.phase == TouchPhase::Began || t.phase == TouchPhase::Moved)
      t.phase = TouchPhase::Stationary;
  }
}

float Input::GetAxis(std::string_view name) const {
  if (name == "Mouse ScrollWheel") return scroll * 0.1f;
  // An axis the backend has set wins over the keys below, even at 0.
  auto it = axes.find(std::string(name));
  if (it != axes.end()) return it->second;
  auto held = [&](const char* k) { return keys_held.count(k) != 0; };
  if (name == "Horizontal")
    return (held("d") || held("right") ? 1.f : 0.f) - (held("a") || held("left") ? 1.f : 0.f);
  if (name == "Vertical")
    return (held("w") || held("up") ? 1.f : 0.f) - (held("s") || held("down") ? 1.f : 0.f);
  return 0;
}

void Input::press_key(const std::string& key) {
  // insert reports true just for a key not yet held, so a repeated press gives no second down
  // edge.
  if (keys_held.insert(key).second) keys_down.insert(key);
}

void Input::release_key(const std::string& key) {
  if (keys_held.erase(key)) keys_up.insert(key);
}

}  // namespace engine
