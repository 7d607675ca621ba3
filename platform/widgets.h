// Retained widgets: labels, buttons, images with fill, sliders, toggles, drop-downs, panel groups.
// Each is a component with a rectangle in canvas units; a canvas is screen-space or follows a
// point of the world. The headless backend keeps them as data; a window backend draws them.
#pragma once

#include <string>
#include <vector>

#include "platform/component.h"
#include "platform/event.h"
#include "platform/handle.h"
#include "platform/math.h"

namespace engine {

class Camera;

enum class TextAlign { Left, Center, Right };
// The shape of the screen a widget is laid out for: a desktop or tablet window, a phone held
// upright or sideways, and (for a card floating over the world) a card shrunk to its badge. A
// place given for Phone serves both phone forms where neither has its own.
enum class ScreenForm { Desktop, Portrait, Landscape, Compact, Phone };
enum class FillMethod { None, Horizontal, Vertical, Radial };

class Widget : public Component {
 public:
  Widget() { set_no_frame_hook(); }
  static const TypeInfo& static_type();
  const TypeInfo& type_info() const override { return static_type(); }

  Rect rect;          // relative to the parent widget: offset from the anchor point, and size
  Vec2 anchor{0, 0};  // point of the parent rect (0..1 of its size) the offset starts from
  Vec2 pivot{0, 0};   // point of this rect (0..1 of its size) placed there
  bool raycastTarget = true;
  Event onPointerEnter, onPointerExit;

  // Computed by the layout pass: where the widget is on the screen, in pixels, origin top-left.
  Rect screen_rect;
  float screen_scale = 1;  // canvas units to pixels
  bool hovered = false;
  bool pressed = false;
  int draw_order = -1;  // back to front among the drawn widgets; -1: not drawn
  // Visible: on an active object, enabled, and not under a hidden panel group.
  bool visible() const;
};

// Root of a widget tree.
class Canvas : public Widget {
 public:
  static const TypeInfo& static_type();
  const TypeInfo& type_info() const override { return static_type(); }
  Ref<Object> follow;  // a world-space card floats over this object
  Vec3 world_offset;   // added to the followed object's position
  int sortOrder = 0;
  float followScale = 1;    // size of a floating card relative to the screen canvas
  Ref<Camera> worldCamera;  // the camera a floating card is placed by; unset: the main one
  // A card whose full width on the screen spans more than this many world units (the camera is
  // zoomed far out) shows its compact form, laid out by the FormLayout places of its widgets.
  // 0: never.
  float compactSpan = 0;
  // Half the side, in world units, of the ground square about the followed object that the card
  // leaves in view: it moves up off that square. 0: none.
  float keepClear = 0;
  // A screen canvas whose content is this big (canvas units) is shown at least at the scale that
  // fits it into 96% of a narrow screen, up to full size: a phone shows it readably.
  Vec2 fitSize{0, 0};
  // On a phone, a screen canvas whose content is this big (canvas units) fits its width into 96%
  // of the screen, at most at the phone's own scale, and scrolls when it is taller than the
  // screen: its controls keep a thumb's size where the whole would not fit.
  Vec2 phoneFitSize{0, 0};
  // On a phone held sideways, a screen canvas whose content is this big (canvas units, laid out
  // for the form, in columns) is shown whole at the scale that fits it into 96% of the screen,
  // at most the phone's own; nothing scrolls.
  Vec2 sidewaysFitSize{0, 0};
  // A screen canvas whose widgets (each child's) floating cards move off where they find room:
  // a bar over the world.
  bool cardsKeepOff = false;
  // Pixels the content is scrolled up by (a drag moves it), and the most it can be; the layout
  // sets the range and keeps the scroll within it.
  float scrollY = 0;
  float scrollMax = 0;
};

class Text : public Widget {
 public:
  static const TypeInfo& static_type();
  const TypeInfo& type_info() const override { return static_type(); }
  std::string text;
  Color color{0.1f, 0.1f, 0.1f, 1};
  float fontSize = 18;
  TextAlign alignment = TextAlign::Center;
  bool bold = false;
  bool text_is_none = false;  // the last text set was none
  uint64_t revision = 0;      // bumped on every change, for backends that cache glyph runs
  void set_text(std::string_view t) {
    if (text != t || text_is_none) {
      text.assign(t);
      text_is_none = false;
      changed();
    }
  }
  void set_none() {
    if (!text.empty() || !text_is_none) {
      text.clear();
      text_is_none = true;
      changed();
    }
  }

 private:
  void changed() { ++revision; }
};

class Image : public Widget {
 public:
  static const TypeInfo& static_type();
  const TypeInfo& type_info() const override { return static_type(); }
  std::string sprite;  // name of a sprite of the data folder; empty: a plain rectangle
  Color color{1, 1, 1, 1};
  FillMethod fillMethod = FillMethod::None;
  float fillAmount() const { return fill_; }
  void set_fillAmount(float v) { fill_ = v < 0 ? 0 : (v > 1 ? 1 : v); }
  float cornerRadius = 6;

 private:
  float fill_ = 1;
};

class Selectable : public Widget {
 public:
  static const TypeInfo& static_type();
  const TypeInfo& type_info() const override { return static_type(); }
  bool interactable = true;
  // Interactable and visible: what a player can press.
  bool clickable() const;
};

class Button : public Selectable {
 public:
  static const TypeInfo& static_type();
  const TypeInfo& type_info() const override { return static_type(); }
  Event onClick;
  Color normalColor{1, 1, 1, 1}, highlightedColor{0.92f, 0.95f, 1, 1},
      pressedColor{0.78f, 0.82f, 0.9f, 1}, disabledColor{0.7f, 0.7f, 0.7f, 0.6f};
  // A click as a player makes it: ignored unless clickable. Returns whether it was taken.
  bool Click();
};

class Slider : public Selectable {
 public:
  static const TypeInfo& static_type();
  const TypeInfo& type_info() const override { return static_type(); }
  float minValue = 0, maxValue = 1;
  bool wholeNumbers = false;
  Event onValueChanged;
  float value() const { return value_; }
  void set_value(float v);
  void set_range(float lo, float hi);
  float normalizedValue() const {
    return maxValue > minValue ? (value_ - minValue) / (maxValue - minValue) : 0;
  }
  Color fillColor{0.35f, 0.75f, 0.35f, 1};

 private:
  float value_ = 0;
};

class Toggle : public Selectable {
 public:
  static const TypeInfo& static_type();
  const TypeInfo& type_info() const override { return static_type(); }
  Event onValueChanged;
  bool isOn() const { return on_; }
  void set_isOn(bool v) {
    if (v != on_) {
      on_ = v;
      onValueChanged.invoke();
    }
  }

 private:
  bool on_ = false;
};

class Dropdown : public Selectable {
 public:
  static const TypeInfo& static_type();
  const TypeInfo& type_info() const override { return static_type(); }
  std::vector<std::string> options;
  Event onValueChanged;
  int value() const { return value_; }
  // Raises the change event only when the new value differs.
  void set_value(int v) {
    if (v != value_) {
      value_ = v;
      onValueChanged.invoke();
    }
  }

 private:
  int value_ = 0;
};

// Where a widget goes on one form of screen: its rectangle (a width or height of 0 keeps the
// authored one), anchor and pivot, or hidden with everything under it.
struct FormPlace {
  static const TypeInfo& static_type();
  ScreenForm form = ScreenForm::Portrait;
  Rect rect{0, 0, 0, 0};
  Vec2 anchor{0, 0};
  Vec2 pivot{0, 0};
  bool hidden = false;
};

// Other places of its object's first widget on other forms of screen. The layout applies the
// place for the form it lays out for, and puts back the authored place when no place is given
// for it; what the game sets meanwhile (a size the place keeps) stays.
class FormLayout : public Component {
 public:
  FormLayout() { set_no_frame_hook(); }
  static const TypeInfo& static_type();
  const TypeInfo& type_info() const override { return static_type(); }
  std::vector<FormPlace> places;

  // Moves `w` to its place for `form`; returns false when it is hidden there.
  bool apply(Widget& w, ScreenForm form);
  ScreenForm applied() const { return applied_; }
  // The rectangle `w` has where no place moves it.
  Rect authored(const Widget& w) const;

 private:
  ScreenForm applied_ = ScreenForm::Desktop;
  Rect authored_, placed_;
  Vec2 authoredAnchor_, authoredPivot_;
  bool hidden_ = false;
  bool moved_ = false;  // a place is applied and authored_ holds what it replaced
};

// Lays what is under its object out in two columns on one form of screen: a widget whose place
// (relative to the nearest widget above it) starts `split` canvas units down or lower moves by
// `offset`, over into the second column, with everything under it.
class FormColumns : public Component {
 public:
  FormColumns() { set_no_frame_hook(); }
  static const TypeInfo& static_type();
  const TypeInfo& type_info() const override { return static_type(); }
  ScreenForm form = ScreenForm::Landscape;
  float split = 0;
  Vec2 offset{0, 0};
};

// A container with an alpha and a flag that blocks input; hidden means alpha 0, not blocking.
class PanelGroup : public Widget {
 public:
  static const TypeInfo& static_type();
  const TypeInfo& type_info() const override { return static_type(); }
  float alpha = 1;
  bool blocksRaycasts = true;
  bool interactable = true;
  // Nothing under a group this faint is drawn or takes the pointer.
  bool faded_out() const { return alpha <= 0.001f; }
};

}  // namespace engine
