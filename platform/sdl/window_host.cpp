// SDL2 window, OpenGL context and event translation.
#include "platform/sdl/window_host.h"

#include <SDL.h>

#ifdef __EMSCRIPTEN__
#include <emscripten.h>
#include <emscripten/html5.h>
#endif

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <cstring>
#include <map>

#include "platform/input.h"
#include "platform/sdl/gl.h"

namespace engine::sdl {

// Opens an SDL2 window with a GL context and turns SDL's event queue into the engine's per-frame
// input and a single widget pointer. Control starts in open, which must succeed before the size,
// swap, push and GL calls, as these use the window or context it stores. After that, poll drains
// the queue each frame, and the push methods feed made-up events into that same queue so they take
// the same path as real ones. Two coordinate systems meet here: the widget pointer counts y down
// from the top, while the positions written to Input count y up from the bottom.
struct WindowHost::Impl {
  SDL_Window* window = nullptr;
  SDL_GLContext gl = nullptr;
  bool video = false;
  std::map<SDL_FingerID, int> fingers;  // SDL finger → engine finger id
  SDL_FingerID primary = -1;
  bool has_primary = false;

  // Scales window units to drawable pixels, each axis by its own ratio: in a 1280-unit window with
  // 2560 pixels, x 100 becomes 200. There is no offset, so poll can pass relative motion through
  // it too. The max guards the division against a window of zero size.
  void to_pixels(float wx, float wy, float& px, float& py) const {
    int ww = 1, wh = 1, dw = 1, dh = 1;
    SDL_GetWindowSize(window, &ww, &wh);
    SDL_GL_GetDrawableSize(window, &dw, &dh);
    px = wx * static_cast<float>(dw) / static_cast<float>(std::max(ww, 1));
    py = wy * static_cast<float>(dh) / static_cast<float>(std::max(wh, 1));
  }
  // Finds the lowest id no finger on the screen holds. With 0 and 1 down, lifting 0 makes the next
  // finger 0 again, so ids stay small whatever numbers SDL gives its fingers.
  int free_finger_id() const {
    for (int id = 0;; ++id) {
      bool used = false;
      for (auto& [k, v] : fingers) used = used || v == id;
      if (!used) return id;
    }
  }
};

WindowHost::WindowHost() : impl_(std::make_unique<Impl>()) {}

// Takes down whatever open got as far as creating, so a failed open needs no cleanup of its own.
// The context goes before its window, and both before the video subsystem they depend on.
WindowHost::~WindowHost() {
  if (impl_->gl) SDL_GL_DeleteContext(impl_->gl);
  if (impl_->window) SDL_DestroyWindow(impl_->window);
  if (impl_->video) SDL_QuitSubSystem(SDL_INIT_VIDEO);
  SDL_Quit();
}

bool WindowHost::open(const WindowConfig& cfg, std::string& why) {
  // Keeps SDL from inventing mouse events for touches and touches for the mouse. poll drives the
  // pointer from both sources itself, so a mirrored event would count one press twice.
  SDL_SetHint(SDL_HINT_TOUCH_MOUSE_EVENTS, "0");
  SDL_SetHint(SDL_HINT_MOUSE_TOUCH_EVENTS, "0");
  SDL_SetHint(SDL_HINT_VIDEO_HIGHDPI_DISABLED, "0");
  if (SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
    why = SDL_GetError();
    return false;
  }
  // Set as soon as the subsystem is up, so that the destructor also shuts it down when a later
  // step here fails.
  impl_->video = true;
  // Without a display SDL falls back to its offscreen driver, which has no window to show; only
  // an explicit choice of it is honoured.
  const char* driver = SDL_GetCurrentVideoDriver();
  if (driver && (std::strcmp(driver, "offscreen") == 0 || std::strcmp(driver, "dummy") == 0) &&
      !std::getenv("SDL_VIDEODRIVER")) {
    why = std::string("no display, only the ") + driver + " video driver";
    return false;
  }
  const Uint32 flags =
      SDL_WINDOW_OPENGL | SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI | SDL_WINDOW_SHOWN;
#ifdef __EMSCRIPTEN__
  // GL attributes only affect windows and contexts created after them, so they come before
  // SDL_CreateWindow. In a browser, OpenGL ES 3.0 means WebGL 2; this branch also asks for four
  // samples a pixel.
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 0);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_ES);
  SDL_GL_SetAttribute(SDL_GL_MULTISAMPLEBUFFERS, 1);
  SDL_GL_SetAttribute(SDL_GL_MULTISAMPLESAMPLES, 4);
#else
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
#endif
  SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
  SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
  impl_->window = SDL_CreateWindow(cfg.title.c_str(), SDL_WINDOWPOS_CENTERED,
                                   SDL_WINDOWPOS_CENTERED, cfg.width, cfg.height, flags);
  if (!impl_->window) {
    why = SDL_GetError();
    return false;
  }
  impl_->gl = SDL_GL_CreateContext(impl_->window);
  if (!impl_->gl) {
    why = std::string("no OpenGL 3.3 core context (") + SDL_GetError() + ")";
    return false;
  }
  if (!impl_->gl) return false;
  SDL_GL_MakeCurrent(impl_->window, impl_->gl);
  // The swap interval belongs to the current context, hence after SDL_GL_MakeCurrent.
  SDL_GL_SetSwapInterval(cfg.vsync ? 1 : 0);
  // Gives the pointer a starting position, converted to pixels, for use before the first motion
  // event arrives.
  int x = 0, y = 0;
  SDL_GetMouseState(&x, &y);
  float px = 0, py = 0;
  impl_->to_pixels(static_cast<float>(x), static_cast<float>(y), px, py);
  pointer_pos_ = {px, py};
  return true;
}

int WindowHost::drawable_width() const {
  int w = 0, h = 0;
  SDL_GL_GetDrawableSize(impl_->window, &w, &h);
  return w;
}

int WindowHost::drawable_height() const {
  int w = 0, h = 0;
  SDL_GL_GetDrawableSize(impl_->window, &w, &h);
  return h;
}

// Compares widths only; 2560 pixels across 1280 units gives 2.
float WindowHost::pixel_ratio() const {
  int ww = 1, wh = 1;
  SDL_GetWindowSize(impl_->window, &ww, &wh);
  return static_cast<float>(drawable_width()) / static_cast<float>(std::max(ww, 1));
}

void WindowHost::swap() {
  SDL_GL_SwapWindow(impl_->window);
}

void WindowHost::wait(double seconds) {
#ifdef __EMSCRIPTEN__
  (void)seconds;
#else
  // Caps a single sleep at one second and drops fractions of a millisecond: 0.0166 s waits 16 ms,
  // and anything under 1 ms returns at once. The null event pointer leaves the waking event in the
  // queue for poll.
  const int ms = static_cast<int>(std::clamp(seconds * 1000, 0.0, 1000.0));
  if (ms > 0) SDL_WaitEventTimeout(nullptr, ms);
#endif
}

void WindowHost::run_loop(std::function<bool()> step) {
#ifdef __EMSCRIPTEN__
  // The browser calls back through a plain function pointer with one argument, so the step is kept
  // in the host, which has to outlive the loop. A rate of 0 follows the display's animation
  // frames, and the final true leaves this call without returning to the caller.
  loop_step_ = std::move(step);
  emscripten_set_main_loop_arg(
      [](void* self) {
        auto* host = static_cast<WindowHost*>(self);
        if (!host->loop_step_()) emscripten_cancel_main_loop();
      },
      this, 0, true);
#else
  while (step()) {
  }
#endif
}

void WindowHost::on_page_visibility(std::function<void(bool hidden)> changed) {
  // Stored before the callback is registered. The lambda captures nothing, as a C callback
  // requires, and reaches the host through the user pointer.
  visibility_changed_ = std::move(changed);
#ifdef __EMSCRIPTEN__
  emscripten_set_visibilitychange_callback(
      this, false, [](int, const EmscriptenVisibilityChangeEvent* e, void* self) -> EM_BOOL {
        auto* host = static_cast<WindowHost*>(self);
        if (host->visibility_changed_) host->visibility_changed_(e->hidden != 0);
        return false;
      });
#endif
}

namespace {

// Gives SDL's key name in lower case, so the space bar is "space". The cast to unsigned char
// matters because tolower is undefined for negative values, which bytes of non-ASCII names can be.
std::string key_name(SDL_Keycode k) {
  std::string n = SDL_GetKeyName(k);
  for (char& c : n) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return n;
}

// Translates to the engine's order of left, right, middle; SDL counts middle before right. Other
// buttons give -1, which poll must check before using the result as an array index.
int mouse_index(Uint8 button) {
  switch (button) {
    case SDL_BUTTON_LEFT:
      return 0;
    case SDL_BUTTON_RIGHT:
      return 1;
    case SDL_BUTTON_MIDDLE:
      return 2;
    default:
      return -1;
  }
}

}  // namespace

FrameEvents WindowHost::poll(Input& input) {
  FrameEvents out;
  // Clears the last frame's state before new events are added; presses, deltas and touches then
  // build up over the whole drain.
  input.begin_frame();
  pointer_cancel_ = false;
  const float H = static_cast<float>(drawable_height());
  const float W = static_cast<float>(drawable_width());
  SDL_Event e;
  while (SDL_PollEvent(&e)) {
    switch (e.type) {
      case SDL_QUIT:
        out.quit = true;
        break;
      case SDL_WINDOWEVENT:
        switch (e.window.event) {
          case SDL_WINDOWEVENT_CLOSE:
            out.quit = true;
            break;
          case SDL_WINDOWEVENT_FOCUS_GAINED:
            out.focus_changed = true;
            out.has_focus = true;
            break;
          case SDL_WINDOWEVENT_FOCUS_LOST: {
            out.focus_changed = true;
            out.has_focus = false;
            // A key or button let go while another window has the focus is not reported here, so
            // everything held is released now. The names are copied first, since release_key may
            // change the set being walked.
            std::vector<std::string> held(input.keys_held.begin(), input.keys_held.end());
            for (const auto& k : held) input.release_key(k);
            for (size_t b = 0; b < 3; ++b)
              if (input.mouse_held[b]) {
                input.mouse_held[b] = false;
                input.mouse_up[b] = true;
              }
            // Sends the widgets a lift at the last position, so that a press does not stay open.
            // It has to test pointer_down_ before the next line clears it.
            if (pointer_down_) out.pointer.push_back({pointer_pos_, false});
            pointer_down_ = false;
            break;
          }
          case SDL_WINDOWEVENT_ENTER:
            pointer_present_ = true;
#ifndef __EMSCRIPTEN__
            // A page is entered as it opens, mouse or not (a phone has none): there only a
            // moving mouse counts.
            input.mousePresent = impl_->fingers.empty();
#endif
            break;
          case SDL_WINDOWEVENT_LEAVE:
            pointer_present_ = false;
            input.mousePresent = false;
            break;
          default:
            break;
        }
        break;
      case SDL_MOUSEMOTION: {
        if (e.motion.which == SDL_TOUCH_MOUSEID) break;
        out.input = true;
        float px = 0, py = 0, dx = 0, dy = 0;
        impl_->to_pixels(static_cast<float>(e.motion.x), static_cast<float>(e.motion.y), px, py);
        impl_->to_pixels(static_cast<float>(e.motion.xrel), static_cast<float>(e.motion.yrel), dx,
                         dy);
        pointer_pos_ = {px, py};
        pointer_present_ = true;
        // Input counts y from the bottom: in a window 720 pixels high, a pointer at 100 from the
        // top is stored as 620. The delta's y changes sign for the same reason, and is summed
        // because one poll may read several motions.
        input.mousePosition = {px, H - py};
        input.mouseDelta = input.mouseDelta + Vec2{dx, -dy};
        input.mousePresent = true;
        break;
      }
      case SDL_MOUSEBUTTONDOWN:
      case SDL_MOUSEBUTTONUP: {
        if (e.button.which == SDL_TOUCH_MOUSEID) break;
        out.input = true;
        bool down = e.type == SDL_MOUSEBUTTONDOWN;
        float px = 0, py = 0;
        impl_->to_pixels(static_cast<float>(e.button.x), static_cast<float>(e.button.y), px, py);
        input.mousePosition = {px, H - py};
        input.mousePresent = true;
        int b = mouse_index(e.button.button);
        // Extra buttons still count as activity and update the position, but press nothing.
        if (b < 0) break;
        auto ub = static_cast<size_t>(b);
        if (down) {
          // Held lasts across frames, while down and up mark this frame's changes. A click that
          // starts and ends within one poll leaves held false with both marks set.
          input.mouse_held[ub] = true;
          input.mouse_down[ub] = true;
        } else {
          input.mouse_held[ub] = false;
          input.mouse_up[ub] = true;
        }
        // Only the left button acts as the widget pointer.
        if (b == 0) {
          pointer_pos_ = {px, py};
          pointer_down_ = down;
          out.pointer.push_back({pointer_pos_, down});
        }
        break;
      }
      case SDL_MOUSEWHEEL: {
        out.input = true;
        float y = e.wheel.preciseY;
        // Under a flipped (natural) scroll setting SDL reports the opposite sign; negating it
        // restores the wheel's physical direction.
        if (e.wheel.direction == SDL_MOUSEWHEEL_FLIPPED) y = -y;
        input.scroll += y;
        break;
      }
      case SDL_KEYDOWN:
        out.input = true;
        // Auto-repeat is dropped, so holding a key counts as one press.
        if (!e.key.repeat) input.press_key(key_name(e.key.keysym.sym));
        break;
      case SDL_KEYUP:
        input.release_key(key_name(e.key.keysym.sym));
        break;
      case SDL_FINGERDOWN: {
        out.input = true;
        // SDL gives finger positions as fractions of the window from the top-left. At 1280 by 720,
        // (0.25, 0.25) becomes (320, 540) for Input, and the pointer flips it back to y 180.
        Vec2 pos{e.tfinger.x * W, (1 - e.tfinger.y) * H};
        // The id is chosen before the finger enters the map, or its own fresh entry would count as
        // taken.
        int id = impl_->free_finger_id();
        impl_->fingers[e.tfinger.fingerId] = id;
        input.touches.push_back({id, pos, {0, 0}, TouchPhase::Began});
        input.mousePresent = false;  // fingers drive the pointer now
        // Only a finger landing on an otherwise untouched screen becomes primary and stands in for
        // the left mouse button. If it lifts while another stays down, no finger takes over until
        // all have lifted.
        if (impl_->fingers.size() == 1) {
          impl_->primary = e.tfinger.fingerId;
          impl_->has_primary = true;
          pointer_pos_ = {pos.x, H - pos.y};
          pointer_down_ = true;
          out.pointer.push_back({pointer_pos_, true});
          input.mousePosition = pos;
          input.mouse_held[0] = true;
          input.mouse_down[0] = true;
        } else {
          pointer_cancel_ = true;  // a second finger: a pinch, not a tap
        }
        break;
      }
      case SDL_FINGERMOTION:
      case SDL_FINGERUP: {
        out.input = true;
        auto it = impl_->fingers.find(e.tfinger.fingerId);
        // Ignores fingers whose press was not recorded.
        if (it == impl_->fingers.end()) break;
        Vec2 pos{e.tfinger.x * W, (1 - e.tfinger.y) * H};
        for (Touch& t : input.touches) {
          if (t.fingerId != it->second) continue;
          // Movement adds up over the frame's events. A touch that began this frame stays Began
          // even if it also moved, so its start is not missed; lifting overrides either phase.
          t.deltaPosition = t.deltaPosition + (pos - t.position);
          t.position = pos;
          if (e.type == SDL_FINGERUP)
            t.phase = TouchPhase::Ended;
          else if (t.phase != TouchPhase::Began)
            t.phase = TouchPhase::Moved;
        }
        bool primary = impl_->has_primary && impl_->primary == e.tfinger.fingerId;
        if (primary) {
          pointer_pos_ = {pos.x, H - pos.y};
          input.mousePosition = pos;
        }
        if (e.type == SDL_FINGERUP) {
          impl_->fingers.erase(it);
          // Lifting the primary finger mirrors a left button release, for both the widgets and the
          // mouse state.
          if (primary) {
            impl_->has_primary = false;
            pointer_down_ = false;
            out.pointer.push_back({pointer_pos_, false});
            input.mouse_held[0] = false;
            input.mouse_up[0] = true;
          }
        }
        break;
      }
      default:
        break;
    }
  }
  return out;
}

// Converts pixels back to window units, so poll's scaling returns to the same spot: with 2560
// pixels over 1280 units, 300 is sent as 150. The motion goes first, so the pointer is in place
// before the press.
void WindowHost::push_click(Vec2 pos) {
  int ww = 1, wh = 1;
  SDL_GetWindowSize(impl_->window, &ww, &wh);
  float k = static_cast<float>(ww) / static_cast<float>(std::max(drawable_width(), 1));
  int x = static_cast<int>(pos.x * k), y = static_cast<int>(pos.y * k);
  Uint32 id = SDL_GetWindowID(impl_->window);
  SDL_Event m{};
  m.type = SDL_MOUSEMOTION;
  m.motion.windowID = id;
  m.motion.x = x;
  m.motion.y = y;
  SDL_PushEvent(&m);
  for (Uint32 type :
       {static_cast<Uint32>(SDL_MOUSEBUTTONDOWN), static_cast<Uint32>(SDL_MOUSEBUTTONUP)}) {
    SDL_Event b{};
    b.type = type;
    b.button.windowID = id;
    b.button.button = SDL_BUTTON_LEFT;
    b.button.state = type == SDL_MOUSEBUTTONDOWN ? SDL_PRESSED : SDL_RELEASED;
    b.button.clicks = 1;
    b.button.x = x;
    b.button.y = y;
    SDL_PushEvent(&b);
  }
}

// Sends the position as fractions of the drawable, which poll multiplies out again. Both events
// carry the same finger id, so poll can match the lift to the press.
void WindowHost::push_tap(Vec2 pos) {
  const float W = static_cast<float>(std::max(drawable_width(), 1));
  const float H = static_cast<float>(std::max(drawable_height(), 1));
  for (Uint32 type : {static_cast<Uint32>(SDL_FINGERDOWN), static_cast<Uint32>(SDL_FINGERUP)}) {
    SDL_Event e{};
    e.type = type;
    e.tfinger.touchId = 1;
    e.tfinger.fingerId = 1;
    e.tfinger.x = pos.x / W;
    e.tfinger.y = pos.y / H;
    e.tfinger.pressure = type == SDL_FINGERDOWN ? 1.f : 0.f;
    e.tfinger.windowID = SDL_GetWindowID(impl_->window);
    SDL_PushEvent(&e);
  }
}

void WindowHost::push_key(const std::string& name) {
  push_key_change(name, true);
  push_key_change(name, false);
}

void WindowHost::push_key_change(const std::string& name, bool down) {
  SDL_Keycode k = SDL_GetKeyFromName(name.c_str());
  // A name SDL does not know queues nothing.
  if (k == SDLK_UNKNOWN) return;
  SDL_Event e{};
  e.type = down ? SDL_KEYDOWN : SDL_KEYUP;
  e.key.windowID = SDL_GetWindowID(impl_->window);
  e.key.state = down ? SDL_PRESSED : SDL_RELEASED;
  e.key.keysym.sym = k;
  e.key.keysym.scancode = SDL_GetScancodeFromKey(k);
  SDL_PushEvent(&e);
}

void WindowHost::push_finger(int finger, int change, Vec2 pos) {
  const float W = static_cast<float>(std::max(drawable_width(), 1));
  const float H = static_cast<float>(std::max(drawable_height(), 1));
  static constexpr Uint32 kTypes[] = {SDL_FINGERDOWN, SDL_FINGERMOTION, SDL_FINGERUP};
  SDL_Event e{};
  // Values outside 0 to 2 are clamped to the nearest change, keeping the index within the table.
  e.type = kTypes[std::clamp(change, 0, 2)];
  e.tfinger.touchId = 1;
  e.tfinger.fingerId = finger;
  e.tfinger.x = pos.x / W;
  e.tfinger.y = pos.y / H;
  e.tfinger.pressure = change == 2 ? 0.f : 1.f;
  e.tfinger.windowID = SDL_GetWindowID(impl_->window);
  SDL_PushEvent(&e);
}

namespace {
// A point of drawable pixels in window units, as mouse events carry them.
void window_point(SDL_Window* w, int dw, Vec2 pos, int& x, int& y) {
  int ww = 1, wh = 1;
  SDL_GetWindowSize(w, &ww, &wh);
  // Uses the width ratio for both axes and truncates to whole units: at half scale, pixel 101
  // becomes unit 50, which poll reads back as pixel 100.
  float k = static_cast<float>(ww) / static_cast<float>(std::max(dw, 1));
  x = static_cast<int>(pos.x * k);
  y = static_cast<int>(pos.y * k);
}
}  // namespace

void WindowHost::push_mouse_move(Vec2 pos) {
  SDL_Event m{};
  m.type = SDL_MOUSEMOTION;
  m.motion.windowID = SDL_GetWindowID(impl_->window);
  window_point(impl_->window, drawable_width(), pos, m.motion.x, m.motion.y);
  int px = 0, py = 0;
  window_point(impl_->window, drawable_width(), pointer_pos_, px, py);
  // Pushed events carry only what is filled in, and poll builds mouseDelta from the relative
  // fields, so the step from the last known pointer position is worked out here.
  m.motion.xrel = m.motion.x - px;
  m.motion.yrel = m.motion.y - py;
  SDL_PushEvent(&m);
}

void WindowHost::push_mouse_button(int button, bool down, Vec2 pos) {
  // The reverse of mouse_index, in the same order; the index is clamped below.
  static constexpr Uint8 kButtons[] = {SDL_BUTTON_LEFT, SDL_BUTTON_RIGHT, SDL_BUTTON_MIDDLE};
  SDL_Event b{};
  b.type = down ? SDL_MOUSEBUTTONDOWN : SDL_MOUSEBUTTONUP;
  b.button.windowID = SDL_GetWindowID(impl_->window);
  b.button.button = kButtons[std::clamp(button, 0, 2)];
  b.button.state = down ? SDL_PRESSED : SDL_RELEASED;
  b.button.clicks = 1;
  window_point(impl_->window, drawable_width(), pos, b.button.x, b.button.y);
  SDL_PushEvent(&b);
}

void WindowHost::push_wheel(float steps) {
  SDL_Event e{};
  e.type = SDL_MOUSEWHEEL;
  e.wheel.windowID = SDL_GetWindowID(impl_->window);
  // The whole-number field loses fractions, so 0.5 becomes 0; poll reads preciseY, which keeps
  // them.
  e.wheel.y = static_cast<Sint32>(steps);
  e.wheel.preciseY = steps;
  e.wheel.direction = SDL_MOUSEWHEEL_NORMAL;
  SDL_PushEvent(&e);
}

void WindowHost::push_close() {
  SDL_Event e{};
  e.type = SDL_WINDOWEVENT;
  e.window.event = SDL_WINDOWEVENT_CLOSE;
  e.window.windowID = SDL_GetWindowID(impl_->window);
  SDL_PushEvent(&e);
}

bool WindowHost::read_pixels(std::vector<uint8_t>& rgba, int& w, int& h) {
  w = drawable_width();
  h = drawable_height();
  if (w <= 0 || h <= 0) return false;
  rgba.assign(static_cast<size_t>(w) * static_cast<size_t>(h) * 4, 0);
  glFinish();
  // Reads the frame just drawn, so call this before swap, after which the back buffer's content is
  // undefined.
  glReadBuffer(GL_BACK);
  glPixelStorei(GL_PACK_ALIGNMENT, 1);
  glReadPixels(0, 0, w, h, GL_RGBA, GL_UNSIGNED_BYTE, rgba.data());
  // Makes each pixel opaque, as blending may have left other alpha values in the buffer.
  for (size_t i = 3; i < rgba.size(); i += 4) rgba[i] = 255;
  return glGetError() == GL_NO_ERROR;
}

bool WindowHost::software_gl() const {
  // The renderer name is null without a current context, and the answer is then false. The match
  // is by case-sensitive substring.
  const GLubyte* r = glGetString(GL_RENDERER);
  std::string name = r ? reinterpret_cast<const char*>(r) : "";
  for (const char* sw : {"llvmpipe", "softpipe", "SwiftShader", "Software"})
    if (name.find(sw) != std::string::npos) return true;
  return false;
}

std::string WindowHost::gl_description() const {
  auto s = [](GLenum e) {
    const GLubyte* v = glGetString(e);
    return v ? std::string(reinterpret_cast<const char*>(v)) : std::string("?");
  };
  return s(GL_RENDERER) + ", OpenGL " + s(GL_VERSION);
}

std::string WindowHost::clipboard_text() const {
  char* text = SDL_GetClipboardText();
  std::string out = text ? text : "";
  // SDL allocates the returned text for the caller, so it is freed once copied.
  SDL_free(text);
  return out;
}

void WindowHost::set_clipboard_text(const std::string& text) {
  SDL_SetClipboardText(text.c_str());
}

}  // namespace engine::sdl
