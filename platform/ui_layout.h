// Widget layout, hit testing and pointer dispatch for a window backend; no window needed.
//
// Every frame the layout walks each root canvas and computes the widgets' screen rectangles:
// - The window has a form: a phone held upright (Portrait) or sideways (Landscape) when its
//   shorter side is under kPhoneSide window units, else Desktop.
// - A screen canvas (no `follow`) covers the whole window. Canvas units map to pixels by
//   scale = min(width / 1280, height / 720) on a desktop, so a 1280 x 720 reference layout fills
//   a window of that shape and widgets anchored to an edge stay at that edge on any other shape;
//   on a phone the shorter side spans kPhoneSide canvas units, so that its widgets keep a size a
//   thumb can press. The player's interface scale (Host::display.uiScale) multiplies it. A canvas
//   with a fitSize is shown at least at the scale that fits that size into 96% of the screen (at
//   most 1), times the interface scale, but never bigger than the screen holds. Held sideways, a
//   canvas with a sidewaysFitSize is shown whole, at most at the phone's scale.
// - Under an object with a FormColumns for the form, a widget placed at its split or lower is
//   moved by its offset, into a second column.
// - A widget whose object has a FormLayout takes its place for the form laid out for: the
//   window's form on a screen canvas, Compact on a card shown as its badge.
// - A card canvas (`follow` set) is centred on the followed object's world position (plus
//   `world_offset`) as the main camera sees it, offset by its rect's x and y and sized by its
//   rect's width and height, at followScale x the screen scale, but on a small window at least
//   followScale x the interface scale while the card takes at most half the window's width.
//   Cards the camera cannot see are not shown. On a desktop, a card with a compactSpan whose full
//   width on the screen spans more world units than that is laid out in its Compact form; on a
//   phone a card takes the window's form.
// - A card with keepClear rises off the ground square of that half side about its followed
//   object. Cards never overlap: the nearest keeps its place, and one that would lie over a card
//   already placed moves to the nearest free place beside the cards in its way, off its own
//   plot; only a card that finds none waits until the camera gives it room. Where it finds
//   room, a card with keepClear also keeps off the widgets drawn last time on a canvas with
//   cardsKeepOff.
// - A widget's rectangle is parent top-left + anchor x parent size + rect.xy - pivot x size, all
//   scaled. An object's rectangle is that of its first widget; further widgets on the same object
//   share it. Objects without a widget pass their parent's rectangle on.
// - The scale (x) of a widget's object multiplies its size about its pivot and the scale of
//   everything under it; at 0 the object and its children are not shown.
// Canvases are drawn by sortOrder; at equal sortOrder cards come before screen canvases and
// farther cards before nearer ones.
#pragma once

#include <memory>
#include <set>
#include <vector>

#include "platform/handle.h"
#include "platform/math.h"
#include "platform/widgets.h"

namespace engine {

class World;
class Object;
class Widget;
class Canvas;
class Selectable;
class Dropdown;
class FormColumns;
struct Screen;

// One widget to draw, in back-to-front order.
struct UiDrawItem {
  Widget* widget = nullptr;
  float alpha = 1;           // product of the panel groups above it
  bool blocked = false;      // under a panel group that lets the pointer through
  bool interactable = true;  // no panel group above it switches interaction off
  const Canvas* canvas = nullptr;
};

class UiLayout {
 public:
  static constexpr float kReferenceWidth = 1280;
  static constexpr float kReferenceHeight = 720;
  // A window whose shorter side is under this many window units is a phone's.
  static constexpr float kPhoneSide = 500;
  // Canvas units across a phone's shorter side.
  static constexpr float kPhoneReference = 400;

  // The form of a screen, and its pixels per canvas unit before the interface scale.
  static ScreenForm form_of(const Screen& screen);
  static float base_scale(const Screen& screen);

  // Lays out every widget of the world for a screen of the given size in pixels.
  void update(World& world, const Screen& screen);

  // Visible widgets, back to front.
  const std::vector<UiDrawItem>& items() const { return items_; }
  // Pixels per canvas unit of the screen canvas.
  float scale() const { return scale_; }
  ScreenForm form() const { return form_; }
  float screen_width() const { return width_; }
  float screen_height() const { return height_; }
  // The world last laid out.
  const World* world() const { return world_; }

  // The topmost visible widget under a point (pixels, origin top-left) that takes the pointer:
  // a label, image or control with raycastTarget set and no pass-through panel group above it.
  // Canvases and panel groups themselves are never hit. Null when the point is over the world.
  Widget* hit_test(Vec2 point) const;
  // The control a press at the point goes to: the first selectable on the hit widget's object
  // or above it, up to its canvas. Null when none takes it.
  Selectable* control_at(Vec2 point) const;

 private:
  // Widgets under a hidden panel group get their place (so that what opens later is ready to
  // draw) but are not drawn.
  // `columns`: the two columns that the nearest widget above lays its content out in, if any.
  void walk(Object* o, const Rect& parent_px, float scale, float alpha, bool blocked,
            bool interactable, const Canvas* canvas, ScreenForm form, bool hidden = false,
            const FormColumns* columns = nullptr);

  std::vector<UiDrawItem> items_;
  std::set<std::shared_ptr<Life>> cards_;  // canvases that have followed an object
  std::vector<Ref<Canvas>> bars_;          // screen canvases whose widgets cards keep off
  std::vector<Rect> bar_rects_;            // where their widgets were last drawn
  float scale_ = 1;
  ScreenForm form_ = ScreenForm::Desktop;
  float width_ = 1, height_ = 1;
  const World* world_ = nullptr;
};

// Turns one pointer (the mouse, or the first finger) into widget events: hover enter and exit,
// pressed state, clicks on release over the same control, slider drags, toggles, and drop-downs
// that open a list of their options (modal while open: a press outside closes it), and drags
// that scroll a canvas taller than the screen.
class PointerDispatch {
 public:
  // Call once per frame after the layout. `pos` in pixels, origin top-left; `present` false when
  // the pointer has left the window; `cancel` drops a press without a click (a second finger).
  void update(const UiLayout& layout, Vec2 pos, bool down, bool present = true,
              bool cancel = false);

  // The pointer is over a widget; the world under it should not take the press.
  bool over_ui() const { return over_ui_; }
  // The control being pressed, if any.
  Selectable* pressed() const;
  // Forgets every widget (before the world is cleared or replaced).
  void reset();

  // The drop-down whose list is open, the option row under the pointer (-1: none), and where
  // a row of its list is on the screen (below the control, or above it near the bottom edge).
  Dropdown* open_dropdown() const;
  int hovered_option() const { return hovered_option_; }
  static Rect option_rect(const UiLayout& layout, const Dropdown& d, int row);

 private:
  bool update_open_list(const UiLayout& layout, Vec2 pos, bool down);

  Ref<Dropdown> open_;
  int hovered_option_ = -1;
  int pressed_option_ = -1;
  std::vector<Ref<Widget>> hovered_;
  Ref<Selectable> pressed_;
  // A press on a scrolled canvas: where it began, the canvas and its scroll then, and whether
  // the finger has moved far enough to scroll it.
  static constexpr float kScrollSlop = 12;
  Vec2 press_at_{0, 0};
  Ref<Canvas> scroll_;
  float scroll_from_ = 0;
  bool scrolling_ = false;
  bool was_down_ = false;
  bool over_ui_ = false;
};

}  // namespace engine
