// The window mode: event loop, world step, 3D view, widgets, sound, scripted runs, screenshots.
#include "app/lib/window_app.h"

#include "platform/camera.h"

#ifdef MENAGERIE_HAS_WINDOW

#include <sys/resource.h>

#ifdef __EMSCRIPTEN__
#include <emscripten.h>
#endif

#include <algorithm>
#include <cmath>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <memory>
#include <vector>

#include "app/lib/frame_pacing.h"
#include "app/lib/quit_signal.h"
#include "app/lib/scenario.h"
#include "platform/ads.h"
#include "platform/assets.h"
#include "platform/reflect.h"
#include "platform/sdl/png_io.h"
#include "platform/sdl/scene_renderer.h"
#include "platform/sdl/sdl_audio.h"
#include "platform/sdl/widget_painter.h"
#include "platform/sdl/window_host.h"
#include "platform/ui_layout.h"
#include "platform/web/browser_storage.h"
#include "platform/widgets.h"
#include "ui/SceneFader.h"

#ifdef __EMSCRIPTEN__
// clang-format off
// Module.menagerieQuery(expr) for the page's tests (see WindowApp::query).
EM_JS(void, expose_query, (void* app, void* fn), {
  Module.menagerieQuery = function(expr) {
    var text = stringToNewUTF8(String(expr));
    var result = dynCall("iii", fn, [app, text]);
    _free(text);
    var out = UTF8ToString(result);
    _free(result);
    return out;
  };
});
// clang-format on
#endif

namespace app {

namespace {

using Clock = std::chrono::steady_clock;

double ms_since(Clock::time_point t0) {
  return std::chrono::duration<double, std::milli>(Clock::now() - t0).count();
}

double percentile(std::vector<double> v, double p) {
  if (v.empty()) return 0;
  std::sort(v.begin(), v.end());
  size_t i = static_cast<size_t>(p * static_cast<double>(v.size() - 1) + 0.5);
  return v[std::min(i, v.size() - 1)];
}

double mean(const std::vector<double>& v) {
  double s = 0;
  for (double x : v) s += x;
  return v.empty() ? 0 : s / static_cast<double>(v.size());
}

#ifdef __EMSCRIPTEN__

class WindowApp;
char* query_for_page(WindowApp* app, const char* expr);
#endif

class WindowApp {
 public:
  WindowApp(SessionOptions opts, const WindowArgs& args) : args_(args), opts_(std::move(opts)) {}
  int run();
#ifdef __EMSCRIPTEN__
  // For the page's own tests: what a scenario expression names, as "rect X Y W H" (drawable
  // pixels) for a widget on screen, its value's text otherwise, or "error: WHY".
  std::string query(const std::string& expr);
#endif

 private:
  void ensure_audio();
  // The host's clipboard goes through the desktop's.
  void ensure_clipboard();
  // One frame as a script or a timed run has it: events, the world's step, the picture.
  void frame(float dt, const std::string& capture = {});
  // Events, pointer and the world's step, with no picture.
  void update(float dt);
  void draw(float dt, const std::string& capture = {});
  // The player's loop: the world keeps time while the picture is drawn only as often as the
  // settings and the window's state ask (see run_paced).
  void run_paced();
  // One pass of the player's loop; false once the game ends.
  bool paced_step();
  // In a browser: the save folder copied to the page's persistent storage after it changed.
  void persist_saves();
  // Clips whose files the page replaced (music fetched after the start) are decoded again.
  void reload_replaced_sounds();
  // A hash of what the window would show: every laid-out widget's place and state, the camera and
  // the place of every object of the world.
  uint64_t view_signature();
  bool script_command(const std::string& cmd, const std::string& rest);
  // Input queued as the window's own events, read by the next frame.
  bool input_command(const std::string& cmd, const std::string& rest);
  engine::Widget* widget_of(const std::string& expr, std::string& why);
  // Lays the widgets out for the screen unless the layout already shows the world as it is.
  void lay_out();
  // A press at `at` goes to what is drawn on top there: says so when that is not `target`'s
  // control (a pop-up, a panel or the fading cover lies over it).
  void note_cover(const engine::Widget& target, engine::Vec2 at, const std::string& expr) const;
  void print_stats() const;
  // Whether the scene fader's cover is up, and the screenshot taken once it has cleared.
  bool covered() const;
  void capture_after_fade();

  WindowArgs args_;
  SessionOptions opts_;
  engine::sdl::WindowHost win_;
  engine::sdl::SceneRenderer renderer_;
  engine::sdl::WidgetPainter painter_;
  std::unique_ptr<Session> session_;
  std::unique_ptr<Scenario> scenario_;
  engine::UiLayout layout_;
  // The layout is reused until the world is stepped, a script line or page query runs, the focus
  // changes or the screen does: each of these may move, show or replace widgets.
  bool layout_current_ = false;
  engine::Screen laid_out_for_;
  bool advert_press_ = false;  // a press began on the stand-in advert's close button
  engine::PointerDispatch pointer_;
  engine::sdl::SdlAudio* audio_ = nullptr;
  bool audio_warned_ = false;
  bool sounds_warned_ = false;
  bool script_error_ = false;
  engine::sdl::FrameEvents events_;  // of the last update
  double update_ms_now_ = 0, ui_ms_now_ = 0;
  size_t drawn_ = 0;
  double slowest_work_ms_ = 0;  // update and widget work of the slowest frame, scripts included
  bool focused_ = true;
  bool quit_ = false;
  Clock::time_point last_;
  struct Paced {
    Clock::time_point last, last_draw, last_input;
    uint64_t drawn_signature = 0;
    bool force = true;
  } paced_;
  std::unique_ptr<engine::web::SaveFolderWatch> save_watch_;
  std::unique_ptr<Scenario> page_queries_;
  std::vector<double> frame_ms_, update_ms_, ui_ms_, scene_ms_;
};

void WindowApp::ensure_clipboard() {
  engine::Clipboard& clipboard = session_->host().clipboard;
  if (clipboard.on_set) return;
  clipboard.on_set = [this](const std::string& text) { win_.set_clipboard_text(text); };
  clipboard.on_get = [this] { return win_.clipboard_text(); };
}

void WindowApp::ensure_audio() {
  engine::Host& h = session_->host();
  if (audio_ && h.audio.get() == audio_) return;
  auto a = std::make_unique<engine::sdl::SdlAudio>();
  std::string why;
  if (!a->open(why) && !audio_warned_) {
    std::fprintf(stderr, "menagerie: no sound output (%s); the game runs silent\n", why.c_str());
    audio_warned_ = true;
  }
  a->set_mixer(&h.mixer);
  audio_ = a.get();
  h.audio = std::move(a);
  // Clips were decoded for the silent backend while the session started: decode them again, and
  // restart what the scene began playing on its first frame (music playing on awake).
  int clips = 0;
  for (engine::Asset* x : h.assets->all(engine::AudioClip::static_type())) {
    auto* clip = static_cast<engine::AudioClip*>(x);
    clip->backend_id = audio_->load(clip->path);
    ++clips;
  }
  if (clips == 0 && !sounds_warned_) {
    std::fprintf(stderr,
                 "menagerie: no sounds in %s/sounds; the game runs silent (make them with "
                 "tools/make_sounds)\n",
                 h.assets->data_dir().c_str());
    sounds_warned_ = true;
  }
  session_->world().for_each<engine::AudioSource>([&](engine::AudioSource& s) {
    s.wake();  // the silent backend let sources that were not playing rest
    if (s.isPlaying() && s.playing_clip() && (s.loop || s.time() < 0.5f))
      audio_->play(s, *s.playing_clip(), false, s.volume);
  });
}

void WindowApp::frame(float dt, const std::string& capture) {
  auto t0 = Clock::now();
  update(dt);
  draw(dt, capture);
  if (args_.stats) frame_ms_.push_back(ms_since(t0));
}

void WindowApp::update(float dt) {
  engine::Host& h = session_->host();
  events_ = win_.poll(h.input);
  const engine::sdl::FrameEvents& ev = events_;
  if (ev.focus_changed && ev.has_focus != focused_) {
    focused_ = ev.has_focus;
    layout_current_ = false;
    session_->focus(focused_);
  }
  if (ev.quit || quit_signal()) quit_ = true;

  const int w = win_.drawable_width(), hgt = win_.drawable_height();
  h.screen.width = w;
  h.screen.height = hgt;
  h.screen.dpi_scale = win_.pixel_ratio();

  // Pointer events go to the widgets as they are laid out now, before the frame runs; while an
  // advert fills the window they go to its close button alone.
  auto tu = Clock::now();
  lay_out();
  bool present = win_.pointer_present(), cancel = win_.pointer_cancel();
  engine::AdService* ads = h.ads.get();
  if (ads) ads->close_when_done = false;  // the player closes a watched advert here
  if (ads && ads->showing()) {
    const engine::Rect close = engine::sdl::WidgetPainter::advert_close_rect(w, hgt);
    for (const auto& s : ev.pointer) {
      if (!s.down && advert_press_ && close.contains(s.pos)) ads->Close();
      advert_press_ = s.down && close.contains(s.pos);
    }
    pointer_.update(layout_, win_.pointer_pos(), false, false, cancel);
  } else {
    advert_press_ = false;
    for (const auto& s : ev.pointer) pointer_.update(layout_, s.pos, s.down, true, cancel);
    if (ev.pointer.empty())
      pointer_.update(layout_, win_.pointer_pos(), win_.pointer_down(), present, cancel);
  }
  // Over the advert nothing of the zoo takes the pointer.
  h.input.pointerOverUI = (ads && ads->showing()) || pointer_.over_ui();
  ui_ms_now_ = ms_since(tu);

  auto ts = Clock::now();
  layout_current_ = false;
  session_->frame(dt);
  update_ms_now_ = ms_since(ts);
  ensure_audio();  // a restart builds a new host
  ensure_clipboard();
  h.audio->end_frame(h.mixer);
  if (h.app.quit_requested) quit_ = true;
}

void WindowApp::draw(float dt, const std::string& capture) {
  engine::Host& h = session_->host();
  const int w = win_.drawable_width(), hgt = win_.drawable_height();
  renderer_.draw(session_->world(), w, hgt);
  auto tu = Clock::now();
  lay_out();
  painter_.begin(layout_, w, hgt, dt);
  painter_.paint(layout_, &pointer_);
  if (engine::AdService* ads = h.ads.get(); ads && ads->showing()) {
    const engine::Rect close = engine::sdl::WidgetPainter::advert_close_rect(w, hgt);
    painter_.paint_advert(ads->seconds_left(), ads->seconds_left() <= 0, close,
                          close.contains(win_.pointer_pos()));
  }
  double ui = ui_ms_now_ + ms_since(tu);
  painter_.render();

  if (!capture.empty()) {
    std::vector<uint8_t> px;
    int cw = 0, ch = 0;
    std::string why;
    if (!win_.read_pixels(px, cw, ch) || !engine::sdl::write_png(capture, cw, ch, px, true, why)) {
      std::fprintf(stderr, "menagerie: cannot write the screenshot %s: %s\n", capture.c_str(),
                   why.empty() ? "the frame could not be read" : why.c_str());
      script_error_ = true;  // the run ends with status 1
    } else
      std::fprintf(stderr, "menagerie: screenshot %s (%dx%d)\n", capture.c_str(), cw, ch);
  }
  win_.swap();
  ++drawn_;
  if (args_.stats) {
    update_ms_.push_back(update_ms_now_);
    ui_ms_.push_back(ui);
    scene_ms_.push_back(renderer_.last_list_ms());
    slowest_work_ms_ = std::max(slowest_work_ms_, update_ms_now_ + ui);
  }
}

namespace {

// FNV-1a over the bytes of the values added.
struct Fnv {
  uint64_t h = 1469598103934665603ull;
  template <class T>
  void add(const T& v) {
    const auto* p = reinterpret_cast<const unsigned char*>(&v);
    for (size_t i = 0; i < sizeof(T); ++i) h = (h ^ p[i]) * 1099511628211ull;
  }
};

}  // namespace

uint64_t WindowApp::view_signature() {
  engine::World& world = session_->world();
  lay_out();
  Fnv f;
  // The stand-in advert counts down and pulses: a new picture every frame while it shows.
  if (const engine::AdService* ads = session_->host().ads.get(); ads && ads->showing())
    f.add(ads->now());
  for (const engine::UiDrawItem& it : layout_.items()) {
    const engine::Widget* w = it.widget;
    f.add(w);
    f.add(w->screen_rect);
    f.add(it.alpha);
    f.add(w->hovered);
    f.add(w->pressed);
    if (auto* t = dynamic_cast<const engine::Text*>(w)) {
      f.add(t->revision);
    } else if (auto* i = dynamic_cast<const engine::Image*>(w)) {
      f.add(i->fillAmount());
      f.add(i->color);
      f.add(std::hash<std::string>()(i->sprite));
    } else if (auto* sl = dynamic_cast<const engine::Slider*>(w)) {
      f.add(sl->normalizedValue());
      f.add(sl->clickable());
    } else if (auto* tg = dynamic_cast<const engine::Toggle*>(w)) {
      f.add(tg->isOn());
      f.add(tg->clickable());
    } else if (auto* d = dynamic_cast<const engine::Dropdown*>(w)) {
      f.add(d->value());
    } else if (auto* b = dynamic_cast<const engine::Selectable*>(w)) {
      f.add(b->clickable());
    }
  }
  f.add(pointer_.open_dropdown());
  f.add(pointer_.hovered_option());
  if (const engine::Camera* cam = engine::Camera::main(world)) {
    f.add(cam->orthographicSize);
    f.add(cam->fieldOfView);
  }
  for (const auto& o : world.objects()) {
    if (!o || !o->alive()) continue;
    f.add(o->activeInHierarchy());
    f.add(o->transform);
  }
  return f.h;
}

// How often the picture is drawn: see DecidePace.
void WindowApp::run_paced() {
  paced_.last = Clock::now();
  paced_.last_draw = paced_.last - std::chrono::hours(1);
  paced_.last_input = paced_.last;
  paced_.drawn_signature = 0;
  paced_.force = true;
  win_.run_loop([this] { return paced_step(); });
}

bool WindowApp::paced_step() {
  using Seconds = std::chrono::duration<double>;
  if (quit_ || session_->data_failure()) return false;
  const auto now = Clock::now();
  double left = std::min(Seconds(now - paced_.last).count(), 1.0);
  paced_.last = now;
  // Game time keeps up with the clock in steps of at most a tenth of a second.
  bool input = false, exposed = false;
  do {
    const double step = std::min(left, 0.1);
    update(static_cast<float>(step));
    input = input || events_.input || !events_.pointer.empty();
    exposed = exposed || events_.exposed;
    left -= step;
  } while (left > 1e-6 && !quit_);
  if (input) paced_.last_input = now;
  if (exposed) paced_.force = true;

  const engine::DisplayPrefs& d = session_->host().display;
  const Pace pace =
      DecidePace({d.frameRateCap, d.lowPower, Seconds(now - paced_.last_input).count() < 0.5,
                  win_.shown(), focused_});
  const double tick = pace.tick;
  if (pace.draws && Seconds(now - paced_.last_draw).count() >= pace.drawGap) {
    const uint64_t sig = pace.onChangeOnly ? view_signature() : 0;
    if (paced_.force || !pace.onChangeOnly || sig != paced_.drawn_signature) {
      draw(static_cast<float>(std::min(Seconds(now - paced_.last_draw).count(), 0.1)));
      paced_.drawn_signature = pace.onChangeOnly ? sig : view_signature();
      paced_.last_draw = now;
      paced_.force = false;
    }
  }
  persist_saves();
  reload_replaced_sounds();
  const double spent = Seconds(Clock::now() - now).count();
  if (tick > spent) win_.wait(tick - spent);
  return true;
}

#ifdef __EMSCRIPTEN__
std::string WindowApp::query(const std::string& expr) {
  if (!page_queries_) page_queries_ = std::make_unique<Scenario>(*session_, std::cout);
  lay_out();
  engine::Value v;
  std::string why;
  const bool found = page_queries_->eval(expr, v, why);
  layout_current_ = false;  // an expression may call into the game
  if (!found) return "error: " + why;
  engine::Widget* w = dynamic_cast<engine::Widget*>(engine::value_component(v));
  if (engine::Object* o = engine::value_object(v); !w && o) {
    if (auto* b = o->get_component<engine::Selectable>())
      w = b;
    else
      w = o->get_component<engine::Widget>();
  }
  if (w) {
    if (w->draw_order < 0) return "error: not on screen";
    const engine::Rect& r = w->screen_rect;
    char buf[96];
    std::snprintf(buf, sizeof buf, "rect %.1f %.1f %.1f %.1f", r.x, r.y, r.w, r.h);
    return buf;
  }
  return engine::to_display(v);
}
#endif

void WindowApp::reload_replaced_sounds() {
  const std::vector<std::string> files = engine::web::take_replaced_files();
  if (files.empty() || !audio_) return;
  engine::Host& h = session_->host();
  for (engine::Asset* x : h.assets->all(engine::AudioClip::static_type())) {
    auto* clip = static_cast<engine::AudioClip*>(x);
    if (std::find(files.begin(), files.end(), clip->path) == files.end()) continue;
    clip->backend_id = audio_->load(clip->path);
    session_->world().for_each<engine::AudioSource>([&](engine::AudioSource& s) {
      if (s.isPlaying() && s.playing_clip() == clip) audio_->play(s, *clip, false, s.volume);
    });
  }
}

void WindowApp::persist_saves() {
  if (!save_watch_) return;
  save_watch_->persist_if_changed();
  std::string why = engine::web::take_persist_error();
  if (!why.empty() && session_->host().store) {
    session_->host().log.error("The save could not be kept in the browser: " + why);
    session_->host().store->set_warning(
        "This browser does not keep your progress (its storage is full or turned off): what you "
        "do now is lost when the page closes.");
  }
}

void WindowApp::lay_out() {
  const engine::Screen& screen = session_->host().screen;
  if (layout_current_ && screen.width == laid_out_for_.width &&
      screen.height == laid_out_for_.height && screen.dpi_scale == laid_out_for_.dpi_scale)
    return;
  layout_.update(session_->world(), screen);
  laid_out_for_ = screen;
  layout_current_ = true;
}

engine::Widget* WindowApp::widget_of(const std::string& expr, std::string& why) {
  engine::Value v;
  if (!scenario_->eval(expr, v, why)) return nullptr;
  if (auto* w = dynamic_cast<engine::Widget*>(engine::value_component(v))) return w;
  if (engine::Object* o = engine::value_object(v)) {
    if (auto* b = o->get_component<engine::Selectable>()) return b;
    if (auto* w = o->get_component<engine::Widget>()) return w;
  }
  why = "'" + expr + "' is not a widget";
  return nullptr;
}

void WindowApp::note_cover(const engine::Widget& target, engine::Vec2 at,
                           const std::string& expr) const {
  const engine::Widget* top = layout_.hit_test(at);
  for (const engine::Object* o = top ? &top->object() : nullptr; o; o = o->parent())
    if (o == &target.object()) return;  // a label or icon of the target itself
  const engine::Selectable* control = layout_.control_at(at);
  if (control && &control->object() == &target.object()) return;
  if (top)
    std::cout << "note: covered by " << top->object().path() << ": " << expr << "\n";
  else
    std::cout << "note: nothing takes the pointer there: " << expr << "\n";
}

bool WindowApp::input_command(const std::string& cmd, const std::string& rest) {
  auto words = split_words(rest);
  auto number = [](const std::string& w, float& out) {
    char* end = nullptr;
    out = std::strtof(w.c_str(), &end);
    return end && *end == 0 && end != w.c_str() && std::isfinite(out);
  };
  auto bad = [&](const char* usage) {
    std::cout << "error: " << cmd << " " << rest << ": wants " << usage << "\n";
    script_error_ = true;
    return true;
  };
  float x = 0, y = 0, n = 0;
  if (cmd == "touch") {
    static const char* kChanges[] = {"down", "move", "up"};
    int change = -1;
    for (int i = 0; i < 3; ++i)
      if (!words.empty() && words[0] == kChanges[i]) change = i;
    if (change < 0 || words.size() != 4 || !number(words[1], n) || n < 0 || !number(words[2], x) ||
        !number(words[3], y))
      return bad("down|move|up FINGER X Y");
    win_.push_finger(static_cast<int>(n), change, {x, y});
    return true;
  }
  if (cmd == "mouse") {
    if (words.size() == 3 && words[0] == "move" && number(words[1], x) && number(words[2], y)) {
      win_.push_mouse_move({x, y});
      return true;
    }
    static const char* kButtons[] = {"left", "right", "middle"};
    int button = -1;
    for (int i = 0; i < 3; ++i)
      if (words.size() == 4 && words[1] == kButtons[i]) button = i;
    if (button < 0 || (words[0] != "down" && words[0] != "up") || !number(words[2], x) ||
        !number(words[3], y))
      return bad("move X Y, or down|up left|right|middle X Y");
    win_.push_mouse_button(button, words[0] == "down", {x, y});
    return true;
  }
  if (cmd == "wheel") {
    if (words.size() != 1 || !number(words[0], n)) return bad("STEPS");
    win_.push_wheel(n);
    return true;
  }
  return false;
}

bool WindowApp::script_command(const std::string& cmd, const std::string& rest) {
  if (input_command(cmd, rest)) return true;
  if (cmd == "key") {
    auto words = split_words(rest);
    if (words.size() == 2 && (words[0] == "hold" || words[0] == "release")) {
      win_.push_key_change(words[1], words[0] == "hold");
      return true;
    }
    if (rest.empty()) {
      std::cout << "error: key: wants a key name\n";
      script_error_ = true;
      return true;
    }
    win_.push_key(rest);
    frame(1.f / 60);
    return true;
  }
  if (cmd == "screenshot") {
    frame(1.f / 60, rest);
    return true;
  }
  if (cmd == "close") {
    win_.push_close();
    frame(1.f / 60);
    return true;
  }
  if (cmd != "pointer") return false;
  auto words = split_words(rest);
  auto refuse = [&](const std::string& why) {
    std::cout << "error: pointer " << rest << ": " << why << "\n";
    script_error_ = true;
    return true;
  };
  // A press outside the window is no click the player could make.
  const engine::Screen& screen = session_->host().screen;
  auto outside = [&](engine::Vec2 p) {
    return !(p.x >= 0 && p.y >= 0 && p.x < static_cast<float>(screen.width) &&
             p.y < static_cast<float>(screen.height));
  };
  auto outside_reason = [&](engine::Vec2 p) {
    return "the point " + std::to_string(static_cast<int>(p.x)) + "," +
           std::to_string(static_cast<int>(p.y)) + " is outside the window of " +
           std::to_string(screen.width) + "x" + std::to_string(screen.height);
  };
  if (words.size() == 3 && words[0] == "at") {
    float x = 0, y = 0;
    char *end_x = nullptr, *end_y = nullptr;
    x = std::strtof(words[1].c_str(), &end_x);
    y = std::strtof(words[2].c_str(), &end_y);
    if (*end_x || *end_y || end_x == words[1].c_str() || end_y == words[2].c_str() ||
        !std::isfinite(x) || !std::isfinite(y))
      return refuse("wants at X Y, two numbers");
    if (outside({x, y})) return refuse(outside_reason({x, y}));
    win_.push_click({x, y});
    frame(1.f / 60);
    return true;
  }
  // hover: the mouse moves onto the widget; press and lift: a finger held on it, then lifted.
  const std::string verb = words.empty() ? "" : words[0];
  if (words.size() < 2 ||
      (verb != "click" && verb != "tap" && verb != "hover" && verb != "press" && verb != "lift"))
    return refuse("wants click|tap|hover|press|lift EXPR or at X Y");
  std::string expr = rest.substr(rest.find(words[0]) + words[0].size());
  expr.erase(0, expr.find_first_not_of(' '));
  std::string why;
  lay_out();
  engine::Widget* w = widget_of(expr, why);
  layout_current_ = false;  // the expression may call into the game
  if (!w) {
    std::cout << "error: pointer " << rest << ": " << why << "\n";
    script_error_ = true;
    return true;
  }
  if (w->draw_order < 0) {
    std::cout << "note: not on screen: " << expr << "\n";
    return true;
  }
  const engine::Rect& r = w->screen_rect;
  engine::Vec2 c{r.x + r.w / 2, r.y + r.h / 2};
  if (outside(c)) return refuse(outside_reason(c));
  std::cout << "pointer " << words[0] << " " << expr << " at " << static_cast<int>(c.x) << ","
            << static_cast<int>(c.y) << "\n";
  note_cover(*w, c, expr);
  if (verb == "tap")
    win_.push_tap(c);
  else if (verb == "hover")
    win_.push_mouse_move(c);
  else if (verb == "press" || verb == "lift")
    win_.push_finger(0, verb == "press" ? 0 : 2, c);
  else
    win_.push_click(c);
  frame(1.f / 60);
  return true;
}

bool WindowApp::covered() const {
  Morvik::SceneFader* fader = Morvik::SceneFader::Instance.get();
  return fader && fader->Covering();
}

void WindowApp::capture_after_fade() {
  // The picture shows the game, not the cover it fades in from; the fade itself stays as
  // players see it. A cover that stays up (a broken scene) is captured as it is.
  constexpr int kMaxFadeFrames = 600;
  for (int i = 0; i < kMaxFadeFrames && covered() && !quit_ && !session_->data_failure(); ++i)
    frame(1.f / 60);
  if (!quit_ && !session_->data_failure()) frame(1.f / 60, args_.screenshot);
}

void WindowApp::print_stats() const {
  double f50 = percentile(frame_ms_, 0.5), f99 = percentile(frame_ms_, 0.99);
  double fm = mean(frame_ms_), um = mean(update_ms_), wm = mean(ui_ms_);
  rusage ru{};
  getrusage(RUSAGE_SELF, &ru);
  std::printf(
      "frames %zu at %dx%d: frame time median %.2f ms, p99 %.2f ms; update %.3f ms (%.1f%%), "
      "widgets %.3f ms (%.1f%%), update+widgets median %.3f ms; peak memory %.1f MB\n",
      frame_ms_.size(), session_->host().screen.width, session_->host().screen.height, f50, f99, um,
      fm > 0 ? 100 * um / fm : 0, wm, fm > 0 ? 100 * wm / fm : 0,
      [&] {
        std::vector<double> s(update_ms_.size());
        for (size_t i = 0; i < s.size(); ++i) s[i] = update_ms_[i] + ui_ms_[i];
        return percentile(s, 0.5);
      }(),
      static_cast<double>(ru.ru_maxrss) / 1024.0);
  std::printf("slowest frame's update+widgets, script included: %.3f ms\n", slowest_work_ms_);
  std::vector<double> all(update_ms_.size());
  for (size_t i = 0; i < all.size() && i < scene_ms_.size(); ++i)
    all[i] = update_ms_[i] + ui_ms_[i] + scene_ms_[i];
  std::printf(
      "3D scene draw lists median %.3f ms (%zu models drawn); update+widgets+scene lists "
      "median %.3f ms\n",
      percentile(scene_ms_, 0.5), renderer_.last_model_copies(), percentile(all, 0.5));
}

int WindowApp::run() {
  std::string why;
  engine::sdl::WindowConfig cfg;
  cfg.width = args_.width;
  cfg.height = args_.height;
  const bool timed = !args_.screenshot.empty() || args_.frames > 0 || args_.stats;
  cfg.vsync = !timed;
  if (!win_.open(cfg, why)) {
    std::fprintf(stderr,
                 "menagerie: no display available (SDL: %s). To play without a window run: "
                 "menagerie --headless --script FILE\n",
                 why.c_str());
    return 3;
  }
  session_ = std::make_unique<Session>(opts_);
  int rc = session_->start();
  if (rc != 0) {
    std::fprintf(stderr, "menagerie: %s\n", session_->error().c_str());
    return rc;
  }
  ensure_audio();
  ensure_clipboard();
  if (!renderer_.init(why)) {
    std::fprintf(stderr, "menagerie: the 3D view cannot start: %s\n", why.c_str());
    return 3;
  }
  // Smooth edges on a graphics card; a renderer in software pays for them in time and memory.
  int samples = win_.software_gl() ? 0 : 4;
#ifdef __EMSCRIPTEN__
  samples = 0;  // the page's own context smooths the edges
#endif
  if (const char* env = std::getenv("MENAGERIE_MSAA"); env && *env) samples = std::atoi(env);
  renderer_.set_samples(samples);
  std::string warning;
  if (!painter_.init(session_->host().assets->data_dir(), why, warning)) {
    std::fprintf(stderr, "menagerie: the widgets cannot be drawn: %s\n", why.c_str());
    return 3;
  }
  if (!warning.empty()) std::fprintf(stderr, "%s\n", warning.c_str());

  // The first drawn frame shows the started game, every card in its real state.
  session_->settle();
  int status = 0;
  std::ifstream script;
  if (!args_.script.empty()) {
    script.open(args_.script);
    if (!script) {
      std::fprintf(stderr, "menagerie: cannot read the script '%s'\n", args_.script.c_str());
      session_->quit();
      return 2;
    }
    scenario_ = std::make_unique<Scenario>(*session_, std::cout);
    scenario_->step = [this](float dt) { frame(dt); };
    scenario_->extension = [this](const std::string& c, const std::string& r) {
      return script_command(c, r);
    };
    scenario_->stopped = [this] { return quit_ || quit_signal(); };
    scenario_->line_started = [this] { layout_current_ = false; };
  }

  // N frames, then the script, then the screenshot of the last frame.
  int frames = args_.frames;
  if (frames <= 0 && !args_.screenshot.empty()) frames = 120;
  frame_ms_.clear();
  update_ms_.clear();
  ui_ms_.clear();
  scene_ms_.clear();
  const bool capture_after_frames = !scenario_ && !args_.screenshot.empty();
  for (int i = 0; i < frames && !quit_ && !session_->data_failure(); ++i)
    frame(1.f / 60,
          capture_after_frames && i == frames - 1 && !covered() ? args_.screenshot : std::string());
  if (capture_after_frames && covered()) capture_after_fade();
  if (scenario_ && !session_->data_failure()) {
    status = scenario_->run(script);
    std::cout.flush();
    if (status == 2) return 2;
    if (!args_.screenshot.empty() && !quit_) capture_after_fade();
  }
  if (frames <= 0 && args_.screenshot.empty()) {
    drawn_ = 0;
#ifdef __EMSCRIPTEN__
    // The page keeps the save folder in its persistent storage; a hidden page may be discarded
    // without another frame, so it saves as it goes.
    if (!opts_.store_path.empty() && opts_.store_path != ":memory:")
      save_watch_ = std::make_unique<engine::web::SaveFolderWatch>(
          std::filesystem::path(opts_.store_path).parent_path().string());
    expose_query(this, reinterpret_cast<void*>(&query_for_page));
    win_.on_page_visibility([this](bool hidden) {
      if (focused_ == !hidden) return;
      focused_ = !hidden;
      layout_current_ = false;
      session_->focus(focused_);
      persist_saves();
    });
#endif
    run_paced();
  }
  if (const std::string* why = session_->data_failure()) {
    std::fprintf(stderr, "menagerie: %s\n", why->c_str());
    return 2;
  }
  if (script_error_) status = std::max(status, 1);
  session_->quit();
  if (args_.stats) print_stats();
  if (int sig = quit_signal()) {
    std::fprintf(stderr, "menagerie: stopped by signal %d; the game was saved\n", sig);
    return 128 + sig;
  }
  return status;
}

#ifdef __EMSCRIPTEN__
char* query_for_page(WindowApp* app, const char* expr) {
  return strdup(app->query(expr).c_str());
}
#endif

}  // namespace

int run_window_app(SessionOptions opts, const WindowArgs& args) {
#ifdef __EMSCRIPTEN__
  // The page's loop outlives this call: the game stays alive with it.
  auto* app = new WindowApp(std::move(opts), args);
  return app->run();
#else
  WindowApp app(std::move(opts), args);
  return app.run();
#endif
}

}  // namespace app

#endif  // MENAGERIE_HAS_WINDOW
