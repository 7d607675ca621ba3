// The game window: an SDL2 window with an OpenGL 3.3 core context, and its events turned into
// the engine's input (keys, mouse, wheel, touches) plus one pointer for the widgets.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/math.h"

namespace engine {
class Input;
}

namespace engine::sdl {

struct WindowConfig {
  int width = 1280;
  int height = 720;
  std::string title = "Menagerie";
  bool vsync = true;
};

// A pointer change within a frame, in drawable pixels with the origin at the top-left.
struct PointerSample {
  Vec2 pos;
  bool down = false;
};

struct FrameEvents {
  bool quit = false;  // the window was closed
  bool focus_changed = false;
  bool has_focus = true;
  std::vector<PointerSample> pointer;  // in order; empty when the pointer did not press or lift
  bool input = false;                  // a key, button, wheel, touch or pointer move came
  bool exposed = false;                // the window's content must be drawn again
};

class WindowHost {
 public:
  WindowHost();
  ~WindowHost();
  WindowHost(const WindowHost&) = delete;
  WindowHost& operator=(const WindowHost&) = delete;

  // Opens the window and its GL context. False with the reason when there is no display or no
  // suitable OpenGL.
  bool open(const WindowConfig& cfg, std::string& why);
  // Drains pending events into `input` (whose per-frame state it resets first).
  FrameEvents poll(Input& input);
  void swap();
  // Sleeps until an event arrives or `seconds` pass (in a browser: returns at once, the page's
  // own loop paces the frames).
  void wait(double seconds);
  // Calls `step` until it returns false: in a loop here, or in a browser once per display frame
  // from the page's loop, in which case run_loop never returns.
  void run_loop(std::function<bool()> step);
  // `changed(hidden)` runs as the page is hidden or shown again, within the browser's event, so
  // what it saves is stored before a hidden page may be discarded. Only a browser calls it.
  void on_page_visibility(std::function<void(bool hidden)> changed);
  // The window is on the screen: not hidden and not minimised.
  bool shown() const { return shown_; }

  int drawable_width() const;
  int drawable_height() const;
  // Drawable pixels per window unit (2 on a typical high-DPI screen).
  float pixel_ratio() const;

  // Where the pointer is (drawable pixels, top-left origin), whether it is pressed, inside the
  // window, and whether a second finger cancelled the press.
  Vec2 pointer_pos() const { return pointer_pos_; }
  bool pointer_down() const { return pointer_down_; }
  bool pointer_present() const { return pointer_present_; }
  bool pointer_cancel() const { return pointer_cancel_; }

  // Queues a real left click at a point (drawable pixels, top-left origin) as mouse events of
  // the window, to be read by the next poll like any other.
  void push_click(Vec2 pos);
  // Queues a one-finger tap there as touch events.
  void push_tap(Vec2 pos);
  // Queues a key press and release by key name ("space", "w").
  void push_key(const std::string& name);
  // Queues one change of a finger (0: down, 1: move, 2: up) at a point, as touch events.
  void push_finger(int finger, int change, Vec2 pos);
  // Queues the mouse moving to a point, a button (0 left, 1 right, 2 middle) going down or up
  // there, a turn of the wheel (positive: away from the player), a key held or let go.
  void push_mouse_move(Vec2 pos);
  void push_mouse_button(int button, bool down, Vec2 pos);
  void push_wheel(float steps);
  void push_key_change(const std::string& name, bool down);
  // Queues the window's close request, as its close button sends it.
  void push_close();

  // The desktop's clipboard text, and putting a text on it.
  std::string clipboard_text() const;
  void set_clipboard_text(const std::string& text);

  // Reads the back buffer as RGBA rows, bottom row first.
  bool read_pixels(std::vector<uint8_t>& rgba, int& w, int& h);
  std::string gl_description() const;
  // The OpenGL is drawn by the processor (as under a virtual X server).
  bool software_gl() const;

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
  std::function<bool()> loop_step_;
  std::function<void(bool)> visibility_changed_;
  Vec2 pointer_pos_;
  bool pointer_down_ = false;
  bool pointer_present_ = true;
  bool pointer_cancel_ = false;
  bool shown_ = true;
};

}  // namespace engine::sdl
