// Retained widgets and their reflected fields.
#include "platform/widgets.h"

#include "platform/camera.h"
#include "platform/object.h"
#include "platform/reflect.h"
#include "platform/world.h"

ENGINE_ENUM(engine::TextAlign, "TextAlign", {{"Left", 0}, {"Center", 1}, {"Right", 2}});
ENGINE_ENUM(engine::FillMethod, "FillMethod",
            {{"None", 0}, {"Horizontal", 1}, {"Vertical", 2}, {"Radial", 3}});
// Phone is a fallback key for places rather than a form of its own: FormLayout::apply uses it for
// Portrait and Landscape when no place names them.
ENGINE_ENUM(engine::ScreenForm, "ScreenForm",
            {{"Desktop", 0}, {"Portrait", 1}, {"Landscape", 2}, {"Compact", 3}, {"Phone", 4}});

namespace engine {

// The walk starts at the widget's own object, so a panel group there counts as much as one further
// up. A group's `interactable` and `blocksRaycasts` play no part here; only clickable() looks at
// them.
bool Widget::visible() const {
  if (!active_and_enabled()) return false;
  for (const Object* o = &object(); o; o = o->parent())
    if (auto* g = o->get_component<PanelGroup>(); g && g->faded_out()) return false;
  return true;
}

// The groups' flags add up: one group on the way up that is faded out or has either flag off is
// enough to refuse, and a nearer group cannot switch the control back on.
bool Selectable::clickable() const {
  if (!interactable || !active_and_enabled()) return false;
  // visible() and the groups' click flags in one walk up the hierarchy.
  for (const Object* o = &object(); o; o = o->parent())
    if (auto* g = o->get_component<PanelGroup>();
        g && (g->faded_out() || !g->interactable || !g->blocksRaycasts))
      return false;
  return true;
}

// Reflection calls this too, so a click asked for by name passes the same test as any other and
// cannot fire a disabled or hidden button. The result tells whether onClick was invoked.
bool Button::Click() {
  if (!clickable()) return false;
  onClick.invoke();
  return true;
}

// Rounding comes before the limits, so the limits win: with wholeNumbers and a maxValue of 2.5,
// 2.6 rounds to 3 and is stored as 2.5. The value is stored before the event, so listeners read
// the new one, and a listener that sets the same value again does not start another round.
void Slider::set_value(float v) {
  if (wholeNumbers) v = std::round(v);
  if (v < minValue) v = minValue;
  if (v > maxValue) v = maxValue;
  if (v != value_) {
    value_ = v;
    onValueChanged.invoke();
  }
}

// Moves the value into the new range without onValueChanged, unlike set_value(): a value of 8
// becomes 5 under a range of 0 to 5, and listeners are not told. It does not round either.
void Slider::set_range(float lo, float hi) {
  minValue = lo;
  maxValue = hi;
  float v = value_;
  value_ = v < lo ? lo : (v > hi ? hi : v);
}

// Switches the widget to its place for the form and returns whether it is to be shown. A change
// first undoes the place in force, then saves the widget's own rect, anchor and pivot, then writes
// the new place over them. Calls with the form already applied touch nothing, so changes made to
// the rect in between stay.
bool FormLayout::apply(Widget& w, ScreenForm form) {
  if (form == applied_) return !hidden_;
  // An exact match wins wherever it stands in the list; Phone serves only Portrait and Landscape.
  // With places for Phone and Landscape, Portrait gets the Phone one, Landscape its own, and
  // Compact gets null, which leaves the widget as authored.
  auto place_for = [this](ScreenForm f) -> const FormPlace* {
    const FormPlace* phone = nullptr;
    for (const FormPlace& p : places) {
      if (p.form == f) return &p;
      if (p.form == ScreenForm::Phone) phone = &p;
    }
    return f == ScreenForm::Portrait || f == ScreenForm::Landscape ? phone : nullptr;
  };
  // Only what the old place had set is put back. After a place of {10, 20, 0, 50}, x, y and the
  // height return to the authored ones, but the width was never taken over, so its present value
  // is kept, including any change made to it meanwhile.
  if (moved_) {
    w.rect.x = authored_.x;
    w.rect.y = authored_.y;
    if (placed_.w > 0) w.rect.w = authored_.w;
    if (placed_.h > 0) w.rect.h = authored_.h;
    w.anchor = authoredAnchor_;
    w.pivot = authoredPivot_;
  }
  const FormPlace* now = place_for(form);
  // Has to come after the undo above: going straight from Portrait to Landscape, `authored_` would
  // otherwise save the Portrait place as the widget's own.
  if (now && !now->hidden) {
    authored_ = w.rect;
    authoredAnchor_ = w.anchor;
    authoredPivot_ = w.pivot;
    w.rect.x = now->rect.x;
    w.rect.y = now->rect.y;
    // A width or height of zero or less in a place means that the widget keeps its own size on
    // that axis.
    if (now->rect.w > 0) w.rect.w = now->rect.w;
    if (now->rect.h > 0) w.rect.h = now->rect.h;
    w.anchor = now->anchor;
    w.pivot = now->pivot;
  }
  // A hidden place is not written to the widget, so there is nothing to undo later and `moved_`
  // stays false. `placed_` is read only while `moved_` is true, so it may hold an old rect
  // otherwise.
  moved_ = now && !now->hidden;
  if (moved_) placed_ = now->rect;
  hidden_ = now && now->hidden;
  applied_ = form;
  return !hidden_;
}

// Gives the rect the widget would have without its place, leaving the widget alone. Sizes the
// place does not set come from the live rect, matching the undo in apply(): with {0, 0, 200, 40}
// authored, a place of {10, 20, 0, 60} and a width since changed to 240, the result is {0, 0, 240,
// 40}.
Rect FormLayout::authored(const Widget& w) const {
  if (!moved_) return w.rect;
  Rect r = authored_;
  if (!(placed_.w > 0)) r.w = w.rect.w;
  if (!(placed_.h > 0)) r.h = w.rect.h;
  return r;
}

// Has no base type, unlike the components below, as a place is a plain record held in FormLayout's
// `places`. Like the others, the table is built on the first call and shared from then on.
const TypeInfo& FormPlace::static_type() {
  static const TypeInfo t = TypeBuilder<FormPlace>("FormPlace")
                                .field("form", &FormPlace::form)
                                .field("rect", &FormPlace::rect)
                                .field("anchor", &FormPlace::anchor)
                                .field("pivot", &FormPlace::pivot)
                                .field("hidden", &FormPlace::hidden)
                                .build();
  return t;
}

// `applied` is offered as a method, not a field, and the saved rect and flags are left out, so
// that the state apply() depends on is not among the reflected fields.
const TypeInfo& FormLayout::static_type() {
  static const TypeInfo t = TypeBuilder<FormLayout>("FormLayout", &Component::static_type())
                                .field("places", &FormLayout::places)
                                .method("applied", &FormLayout::applied)
                                .build();
  return t;
}

const TypeInfo& FormColumns::static_type() {
  static const TypeInfo t = TypeBuilder<FormColumns>("FormColumns", &Component::static_type())
                                .field("form", &FormColumns::form)
                                .field("split", &FormColumns::split)
                                .field("offset", &FormColumns::offset)
                                .build();
  return t;
}

const TypeInfo& Widget::static_type() {
  static const TypeInfo t = TypeBuilder<Widget>("Widget", &Component::static_type())
                                .field("rect", &Widget::rect)
                                .field("anchor", &Widget::anchor)
                                .field("pivot", &Widget::pivot)
                                .field("raycastTarget", &Widget::raycastTarget)
                                .event("onPointerEnter", &Widget::onPointerEnter)
                                .event("onPointerExit", &Widget::onPointerExit)
                                .build();
  return t;
}

const TypeInfo& Canvas::static_type() {
  static const TypeInfo t = TypeBuilder<Canvas>("Canvas", &Widget::static_type())
                                .field("follow", &Canvas::follow)
                                .field("world_offset", &Canvas::world_offset)
                                .field("sortOrder", &Canvas::sortOrder)
                                .field("followScale", &Canvas::followScale)
                                .field("worldCamera", &Canvas::worldCamera)
                                .field("compactSpan", &Canvas::compactSpan)
                                .field("keepClear", &Canvas::keepClear)
                                .field("fitSize", &Canvas::fitSize)
                                .field("phoneFitSize", &Canvas::phoneFitSize)
                                .field("sidewaysFitSize", &Canvas::sidewaysFitSize)
                                .field("cardsKeepOff", &Canvas::cardsKeepOff)
                                .field("scrollY", &Canvas::scrollY)
                                .field("scrollMax", &Canvas::scrollMax)
                                .build();
  return t;
}

// `text` is a property so that writes by name go through set_text(), while the other entries write
// straight to their members.
const TypeInfo& Text::static_type() {
  static const TypeInfo t =
      TypeBuilder<Text>("Text", &Widget::static_type())
          .property<std::string>(
              "text", [](Text& x) { return x.text; }, [](Text& x, std::string v) { x.set_text(v); })
          .field("color", &Text::color)
          .field("fontSize", &Text::fontSize)
          .field("alignment", &Text::alignment)
          .field("bold", &Text::bold)
          .build();
  return t;
}

// "fillAmount" and "fill" are two names for one value, both going through the same getter and
// setter.
const TypeInfo& Image::static_type() {
  static const TypeInfo t = TypeBuilder<Image>("Image", &Widget::static_type())
                                .field("sprite", &Image::sprite)
                                .field("color", &Image::color)
                                .field("fillMethod", &Image::fillMethod)
                                .property<float>(
                                    "fillAmount", [](Image& x) { return x.fillAmount(); },
                                    [](Image& x, float v) { x.set_fillAmount(v); })
                                .property<float>(
                                    "fill", [](Image& x) { return x.fillAmount(); },
                                    [](Image& x, float v) { x.set_fillAmount(v); })
                                .field("cornerRadius", &Image::cornerRadius)
                                .build();
  return t;
}

const TypeInfo& Selectable::static_type() {
  static const TypeInfo t = TypeBuilder<Selectable>("Selectable", &Widget::static_type())
                                .field("interactable", &Selectable::interactable)
                                .build();
  return t;
}

const TypeInfo& Button::static_type() {
  static const TypeInfo t = TypeBuilder<Button>("Button", &Selectable::static_type())
                                .event("onClick", &Button::onClick)
                                .field("normalColor", &Button::normalColor)
                                .field("highlightedColor", &Button::highlightedColor)
                                .field("pressedColor", &Button::pressedColor)
                                .field("disabledColor", &Button::disabledColor)
                                .method("Click", &Button::Click)
                                .build();
  return t;
}

// Writes to `value` go through set_value(), so they are rounded, limited and announced; `minValue`
// and `maxValue` are bare fields and do not move the value as set_range() does. Order therefore
// matters when writing by name: a value of 50 written while maxValue is still 10 is stored as 10,
// and raising maxValue afterwards does not bring it back.
const TypeInfo& Slider::static_type() {
  static const TypeInfo t = TypeBuilder<Slider>("Slider", &Selectable::static_type())
                                .field("minValue", &Slider::minValue)
                                .field("maxValue", &Slider::maxValue)
                                .field("wholeNumbers", &Slider::wholeNumbers)
                                .property<float>(
                                    "value", [](Slider& x) { return x.value(); },
                                    [](Slider& x, float v) { x.set_value(v); })
                                .event("onValueChanged", &Slider::onValueChanged)
                                .field("fillColor", &Slider::fillColor)
                                .build();
  return t;
}

// "isOn" and "value" reach the same state, so a toggle can be read and set under the name that
// sliders and drop-downs use.
const TypeInfo& Toggle::static_type() {
  static const TypeInfo t =
      TypeBuilder<Toggle>("Toggle", &Selectable::static_type())
          .property<bool>(
              "isOn", [](Toggle& x) { return x.isOn(); }, [](Toggle& x, bool v) { x.set_isOn(v); })
          .property<bool>(
              "value", [](Toggle& x) { return x.isOn(); }, [](Toggle& x, bool v) { x.set_isOn(v); })
          .event("onValueChanged", &Toggle::onValueChanged)
          .build();
  return t;
}

const TypeInfo& Dropdown::static_type() {
  static const TypeInfo t = TypeBuilder<Dropdown>("Dropdown", &Selectable::static_type())
                                .field("options", &Dropdown::options)
                                .property<int>(
                                    "value", [](Dropdown& x) { return x.value(); },
                                    [](Dropdown& x, int v) { x.set_value(v); })
                                .event("onValueChanged", &Dropdown::onValueChanged)
                                .build();
  return t;
}

// These are bare fields without a change event. clickable() reads `interactable` and
// `blocksRaycasts` afresh at each call, so a write takes effect for the controls below at their
// next test.
const TypeInfo& PanelGroup::static_type() {
  static const TypeInfo t = TypeBuilder<PanelGroup>("PanelGroup", &Widget::static_type())
                                .field("alpha", &PanelGroup::alpha)
                                .field("blocksRaycasts", &PanelGroup::blocksRaycasts)
                                .field("interactable", &PanelGroup::interactable)
                                .build();
  return t;
}

}  // namespace engine
