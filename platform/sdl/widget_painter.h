// Draws the laid-out widgets with Dear ImGui draw lists: panels, buttons with their states, fill
// bars, sliders, toggles, drop-downs, icons and crisp text from a font atlas rasterised at the
// pixel sizes actually on screen.
#pragma once

#include <map>
#include <memory>
#include <set>
#include <string>
#include <utility>
#include <vector>

struct ImFont;
struct ImDrawList;

namespace engine {
struct Rect;
class UiLayout;
class PointerDispatch;
struct UiDrawItem;
class Log;
}  // namespace engine

namespace engine::sdl {

class WidgetPainter {
 public:
  WidgetPainter();
  ~WidgetPainter();
  WidgetPainter(const WidgetPainter&) = delete;
  WidgetPainter& operator=(const WidgetPainter&) = delete;

  // Creates the drawing context and loads the fonts (falling back to a built-in font, with a
  // message in `warning`). Needs a current GL context. `data_dir` may hold sprites/NAME.png.
  bool init(const std::string& data_dir, std::string& why, std::string& warning);
  void shutdown();

  // Starts a frame for a drawable of this size; first rebuilds the font atlas when the labels
  // about to be drawn (or the last frame) want text sizes it lacks.
  void begin(const UiLayout& layout, int width, int height, float dt);
  // Builds the draw lists of every visible widget, back to front, and an open drop-down's list
  // over them.
  void paint(const UiLayout& layout, const PointerDispatch* pointer = nullptr);
  // Draws the simulated service's stand-in advert over everything: a full-window screen with its
  // countdown and the close button at `close` (in pixels).
  void paint_advert(float seconds_left, bool earned, const Rect& close, bool close_hovered);
  // Where the stand-in advert's close button is in a window of this size.
  static Rect advert_close_rect(int width, int height);
  // Submits the draw lists to GL.
  void render();

  int atlas_rebuilds() const { return rebuilds_; }
  bool has_system_font() const { return have_ttf_; }

 private:
  struct Sprite {
    unsigned texture = 0;
    int w = 0, h = 0;
  };
  ImFont* font(bool bold, float px);
  void rebuild_atlas();
  const Sprite* sprite(const std::string& name);
  void draw_item(ImDrawList& dl, const UiDrawItem& it);
  void draw_text(ImDrawList& dl, const UiDrawItem& it);
  void draw_open_list(ImDrawList& dl, const UiLayout& layout, const PointerDispatch& pointer);

  static constexpr float kMinTextPx = 11;
  float min_text_scale_ = 1;  // the screen canvas's scale this frame
  std::vector<char> regular_, bold_;
  bool have_ttf_ = false;
  bool ready_ = false;
  std::map<std::pair<bool, int>, ImFont*> fonts_;
  std::set<std::pair<bool, int>> wanted_;
  int rebuilds_ = 0;
  std::string data_dir_;
  std::map<std::string, Sprite> sprites_;
  std::set<std::string> missing_sprites_;
};

}  // namespace engine::sdl
