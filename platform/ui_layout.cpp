// Widget layout, hit testing and pointer dispatch.
#include "platform/ui_layout.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <type_traits>

#include "platform/camera.h"
#include "platform/host.h"
#include "platform/object.h"
#include "platform/reflect.h"
#include "platform/services.h"
#include "platform/widgets.h"
#include "platform/world.h"

namespace engine {

namespace {

// Type tests by reflected type: far cheaper than casting every component of every object.
template <class T, class C>
auto as(C* c) {
  using R = std::conditional_t<std::is_const_v<C>, const T*, T*>;
  return c && c->type_info().is_a(T::static_type()) ? static_cast<R>(c) : nullptr;
}

// The widgets of one object that the layout cares about.
struct Scan {
  Widget* first = nullptr;
  Canvas* canvas = nullptr;
  PanelGroup* group = nullptr;
  FormLayout* forms = nullptr;
  FormColumns* columns = nullptr;
};

Scan scan(const Object& o) {
  Scan s;
  for (auto& c : o.components()) {
    if (!c->alive()) continue;
    if (auto* f = as<FormLayout>(c.get())) {
      if (f->enabled()) s.forms = f;
      continue;
    }
    if (auto* f = as<FormColumns>(c.get())) {
      if (f->enabled()) s.columns = f;
      continue;
    }
    auto* w = as<Widget>(c.get());
    if (!w) continue;
    if (!s.first) s.first = w;
    if (!s.canvas) s.canvas = as<Canvas>(w);
    if (!s.group) s.group = as<PanelGroup>(w);
  }
  return s;
}

Widget* first_widget(const Object& o) {
  return scan(o).first;
}

bool is_root_canvas(const Canvas& c, bool card) {
  if (card) return true;
  for (const Object* p = c.object().parent(); p; p = p->parent())
    if (first_widget(*p)) return false;
  return true;
}

struct Root {
  Canvas* canvas;
  Rect px;
  float scale;
  bool card;
  float depth;
  ScreenForm form;
  Rect plot{0, 0, 0, 0};  // a card's own plot on the screen, which it leaves in view
};

// Moves the object's first widget to its place for `form`; false when it is hidden there.
bool place(const Scan& s, ScreenForm form) {
  return !s.forms || !s.first || s.forms->apply(*s.first, form);
}

bool takes_pointer(const UiDrawItem& it) {
  const Widget* w = it.widget;
  if (it.blocked || !w->raycastTarget) return false;
  if (as<Canvas>(w) || as<PanelGroup>(w)) return false;
  if (auto* t = as<Text>(w); t && (t->text_is_none || t->text.empty())) return false;
  return true;
}

// Rounded corners meeting by a few pixels are no overlap.
bool overlap(const Rect& a, const Rect& b) {
  constexpr float kTouch = 4;
  return a.w > 0 && b.w > 0 && a.x + kTouch < b.x + b.w && b.x + kTouch < a.x + a.w &&
         a.y + kTouch < b.y + b.h && b.y + kTouch < a.y + a.h;
}

// Where a card may go instead of `at`, which lies over `in_way`: just above, below, left or right
// of it.
std::array<Rect, 4> beside(const Rect& at, const Rect& in_way) {
  constexpr float kGap = 2;
  Rect up = at, down = at, left = at, right = at;
  up.y = in_way.y - at.h - kGap;
  down.y = in_way.y + in_way.h + kGap;
  left.x = in_way.x - at.w - kGap;
  right.x = in_way.x + in_way.w + kGap;
  return {up, down, left, right};
}

// Cards never overlap one another nor cover their own plot, and keep off the bars where they can.
void keep_cards_apart(std::vector<Root>& roots, float W, float H, const std::vector<Rect>& bars) {
  // Nearest first: the nearest card keeps its place, and one that would lie over a card already
  // placed or a bar moves to the nearest free place beside what is in its way or beside that
  // again, clear of its own plot and on the screen as far as it can; where only a bar is in the
  // way and there is no such place, it stays. Only a card with no place clear of the other cards
  // waits for the camera to give it room. A card drawn fully transparent takes no room.
  std::vector<size_t> order;
  for (size_t i = 0; i < roots.size(); ++i) {
    if (!roots[i].card) continue;
    const PanelGroup* g = scan(roots[i].canvas->object()).group;
    if (g && g->alpha <= 0.001f) continue;
    order.push_back(i);
  }
  if (order.empty()) return;
  std::stable_sort(order.begin(), order.end(),
                   [&](size_t a, size_t b) { return roots[a].depth < roots[b].depth; });
  std::vector<Rect> taken, in_way;
  const auto clear = [](const Rect& r, const std::vector<Rect>& of) {
    return std::none_of(of.begin(), of.end(), [&](const Rect& t) { return overlap(r, t); });
  };
  // How far a place is from where the card would be, plus what of it lies off the screen.
  const auto cost = [&](const Rect& r, const Rect& from) {
    const float off = std::max(0.f, -r.x) + std::max(0.f, r.x + r.w - W) + std::max(0.f, -r.y) +
                      std::max(0.f, r.y + r.h - H);
    return std::hypot(r.x - from.x, r.y - from.y) + 4 * off;
  };
  std::vector<Rect> tries, next;
  // The nearest place for a card at `r` clear of `in_way` and of its plot.
  const auto find = [&](const Rect& r, const Rect& plot, const std::vector<Rect>& blockers,
                        Rect& best) {
    bool found = false;
    float best_cost = 0;
    tries.assign(1, r);
    for (int step = 0; step < 2; ++step) {
      next.clear();
      for (const Rect& at : tries)
        for (const Rect& t : blockers) {
          if (!overlap(at, t)) continue;
          for (const Rect& m : beside(at, t)) {
            if (overlap(m, plot) || m.x > W || m.y > H || m.x + m.w < 0 || m.y + m.h < 0) continue;
            if (!clear(m, blockers)) {
              if (step == 0) next.push_back(m);
              continue;
            }
            const float c = cost(m, r);
            if (!found || c < best_cost) best = m, best_cost = c, found = true;
          }
        }
      tries.swap(next);
    }
    return found;
  };
  std::vector<bool> out(roots.size(), false);
  for (size_t i : order) {
    Rect& r = roots[i].px;
    const Rect& plot = roots[i].plot;
    // A card that keeps its plot in view keeps off the bars too; a locked plot's sign stands on
    // its plot.
    in_way = taken;
    if (plot.w > 0) in_way.insert(in_way.end(), bars.begin(), bars.end());
    Rect best;
    if (!clear(r, in_way) && find(r, plot, in_way, best)) {
      r = best;
    } else if (!clear(r, taken)) {
      if (!find(r, plot, taken, best)) {
        out[i] = true;
        continue;
      }
      r = best;
    }
    taken.push_back(r);
  }
  std::vector<Root> kept;
  for (size_t i = 0; i < roots.size(); ++i)
    if (!out[i]) kept.push_back(roots[i]);
  roots.swap(kept);
}

}  // namespace

ScreenForm UiLayout::form_of(const Screen& screen) {
  const float dpi = screen.dpi_scale > 0 ? screen.dpi_scale : 1;
  const int w = std::max(screen.width, 1), h = std::max(screen.height, 1);
  if (static_cast<float>(std::min(w, h)) / dpi >= kPhoneSide) return ScreenForm::Desktop;
  return h > w ? ScreenForm::Portrait : ScreenForm::Landscape;
}

float UiLayout::base_scale(const Screen& screen) {
  const float W = static_cast<float>(std::max(screen.width, 1));
  const float H = static_cast<float>(std::max(screen.height, 1));
  float s = form_of(screen) == ScreenForm::Desktop
                ? std::min(W / kReferenceWidth, H / kReferenceHeight)
                : std::min(W, H) / kPhoneReference;
  return s > 0 ? s : 1;
}

void UiLayout::update(World& world, const Screen& screen) {
  items_.clear();
  world_ = &world;
  const float W = static_cast<float>(std::max(screen.width, 1));
  const float H = static_cast<float>(std::max(screen.height, 1));
  width_ = W;
  height_ = H;
  form_ = form_of(screen);
  scale_ = base_scale(screen);
  const float base = scale_;
  const float ui = std::clamp(world.host().display.uiScale, 0.5f, 2.f);
  scale_ *= ui;
  const Camera* cam = Camera::main(world);

  // Where the bars were drawn last time: cards keep off them.
  bar_rects_.clear();
  for (const Ref<Canvas>& bar : bars_) {
    if (!bar) continue;
    for (const Object* ch : bar->object().children())
      if (const Widget* w0 = first_widget(*ch); w0 && w0->draw_order >= 0)
        bar_rects_.push_back(w0->screen_rect);
  }
  bars_.clear();

  std::vector<Root> roots;
  for (Component* c : world.components()) {
    auto* w = as<Widget>(c);
    if (!w || !c->alive()) continue;
    w->draw_order = -1;
    auto* canvas = as<Canvas>(c);
    if (!canvas) continue;
    // A card whose target is gone stays a card (and hidden), not a screen canvas.
    bool card = static_cast<bool>(canvas->follow);
    if (card)
      cards_.insert(canvas->life());
    else
      card = cards_.count(canvas->life()) != 0;
    if (!canvas->active_and_enabled() || !is_root_canvas(*canvas, card)) continue;
    if (!card) {
      float s = scale_;
      Rect px{0, 0, W, H};
      canvas->scrollMax = 0;
      const Vec2 phone = canvas->phoneFitSize, sideways = canvas->sidewaysFitSize;
      if (form_ == ScreenForm::Landscape && sideways.x > 0 && sideways.y > 0) {
        s = std::min({0.96f * W / sideways.x, 0.96f * H / sideways.y, scale_});
      } else if (form_ != ScreenForm::Desktop && phone.x > 0 && phone.y > 0) {
        // As wide as the screen allows; what is taller than the screen scrolls.
        const float fit = 0.96f * W / phone.x;
        s = std::min(std::max(base, std::min(fit, 1.f)) * ui, fit);
        const float margin = 0.02f * H, tall = phone.y * s + 2 * margin;
        if (tall > H) {
          canvas->scrollMax = tall - H;
          px.h = tall;
        }
      } else if (canvas->fitSize.x > 0 && canvas->fitSize.y > 0) {
        const float fit = std::min(0.96f * W / canvas->fitSize.x, 0.96f * H / canvas->fitSize.y);
        s = std::min(std::max(base, std::min(fit, 1.f)) * ui, fit);
      }
      canvas->scrollY = canvas->scrollY > 0 ? std::min(canvas->scrollY, canvas->scrollMax) : 0;
      px.y = -canvas->scrollY;
      if (canvas->cardsKeepOff) bars_.emplace_back(canvas);
      roots.push_back({canvas, px, s, false, 0, form_});
      continue;
    }
    const Camera* by = canvas->worldCamera ? canvas->worldCamera.get() : cam;
    if (!by || !canvas->follow) continue;
    Vec3 p = by->WorldToScreenPoint(canvas->follow->world_position() + canvas->world_offset);
    bool in_range = by->orthographic ? (p.z >= by->nearClipPlane && p.z <= by->farClipPlane)
                                     : (p.z > 0 && p.z <= by->farClipPlane);
    if (!in_range) continue;
    // On a small window the card keeps its authored size (as far as half the width allows), so
    // its labels stay readable where the reference layout would shrink them.
    float s = canvas->followScale * scale_;
    if (canvas->rect.w > 0)
      s = std::max(s, std::min(canvas->followScale * ui, 0.5f * W / canvas->rect.w));
    // Zoomed far out, a card turns into its badge: its full width would span too much world.
    ScreenForm form = form_;
    const Scan sc = scan(canvas->object());
    // A phone keeps its cards' thumb-sized buttons: badges are for a pointer.
    if (canvas->compactSpan > 0 && form_ == ScreenForm::Desktop) {
      const float full = sc.forms ? sc.forms->authored(*canvas).w : canvas->rect.w;
      const Vec3 side = by->WorldToScreenPoint(canvas->follow->world_position() +
                                               canvas->world_offset + by->right());
      const float per_unit = std::hypot(side.x - p.x, side.y - p.y);
      if (per_unit > 0 && full * s > canvas->compactSpan * per_unit) form = ScreenForm::Compact;
    }
    place(sc, form);
    float w_px = canvas->rect.w * s, h_px = canvas->rect.h * s;
    Rect r{p.x + canvas->rect.x * s - w_px / 2, (H - p.y) + canvas->rect.y * s - h_px / 2, w_px,
           h_px};
    // The card rises off its own plot.
    Rect plot{0, 0, 0, 0};
    if (canvas->keepClear > 0) {
      const float k = canvas->keepClear;
      const Vec3 at = canvas->follow->world_position();
      float x0 = W, x1 = 0, y0 = H, y1 = 0;
      for (const Vec3 d : {Vec3{-k, 0, -k}, Vec3{k, 0, -k}, Vec3{-k, 0, k}, Vec3{k, 0, k}}) {
        const Vec3 q = by->WorldToScreenPoint(at + d);
        x0 = std::min(x0, q.x), x1 = std::max(x1, q.x);
        y0 = std::min(y0, H - q.y), y1 = std::max(y1, H - q.y);
      }
      if (x1 > x0 && y1 > y0) {
        plot = {x0, y0, x1 - x0, y1 - y0};
        if (overlap(r, plot)) r.y = plot.y - r.h;
      }
    }
    if (r.x > W || r.y > H || r.x + r.w < 0 || r.y + r.h < 0) continue;
    roots.push_back({canvas, r, s, true, p.z, form, plot});
  }
  std::erase_if(cards_, [](const std::shared_ptr<Life>& l) { return !l->alive; });
  keep_cards_apart(roots, W, H, bar_rects_);
  std::stable_sort(roots.begin(), roots.end(), [](const Root& a, const Root& b) {
    if (a.canvas->sortOrder != b.canvas->sortOrder)
      return a.canvas->sortOrder < b.canvas->sortOrder;
    if (a.card != b.card) return a.card;
    return a.card && a.depth > b.depth;
  });
  for (const Root& r : roots) {
    Object& o = r.canvas->object();
    float alpha = 1;
    bool blocked = false, interactable = true;
    bool hidden = false;
    if (PanelGroup* g = scan(o).group) {
      alpha = g->alpha;
      blocked = !g->blocksRaycasts;
      interactable = g->interactable;
      hidden = alpha <= 0.001f;
    }
    for (auto& c : o.components()) {
      auto* w = as<Widget>(c.get());
      if (!w || !c->alive()) continue;
      w->screen_rect = r.px;
      w->screen_scale = r.scale;
      if (!w->enabled() || hidden) continue;
      w->draw_order = static_cast<int>(items_.size());
      items_.push_back({w, alpha, blocked, interactable, r.canvas});
    }
    for (Object* ch : o.children())
      walk(ch, r.px, r.scale, alpha, blocked, interactable, r.canvas, r.form, hidden);
  }
}

void UiLayout::walk(Object* o, const Rect& parent_px, float scale, float alpha, bool blocked,
                    bool interactable, const Canvas* canvas, ScreenForm form, bool hidden,
                    const FormColumns* columns) {
  if (!o->alive() || !o->activeInHierarchy()) return;
  const Scan sc = scan(*o);
  if (sc.canvas && (sc.canvas->follow || cards_.count(sc.canvas->life())))
    return;  // a root of its own
  if (!place(sc, form)) return;
  Rect r = parent_px;
  if (Widget* w0 = sc.first) {
    // The object's scale (x) sizes its rectangle about the pivot and everything under it.
    const float own = scale * o->transform.scale.x;
    float w = w0->rect.w * own, h = w0->rect.h * own;
    Vec2 at{w0->rect.x, w0->rect.y};
    if (columns && at.y >= columns->split) at = at + columns->offset;  // the second column
    r = {parent_px.x + w0->anchor.x * parent_px.w + at.x * scale - w0->pivot.x * w,
         parent_px.y + w0->anchor.y * parent_px.h + at.y * scale - w0->pivot.y * h, w, h};
    if (!(own > 0)) return;  // shrunk to nothing
    scale = own;
    columns = nullptr;  // what lies under this widget is placed relative to it
  }
  if (sc.columns && sc.columns->form == form) columns = sc.columns;
  if (PanelGroup* g = sc.group; g && g->enabled()) {
    alpha *= g->alpha;
    if (g->alpha <= 0.001f) hidden = true;
    if (!g->blocksRaycasts) blocked = true;
    if (!g->interactable) interactable = false;
  }
  if (!sc.first) {
    for (Object* ch : o->children())
      walk(ch, r, scale, alpha, blocked, interactable, canvas, form, hidden, columns);
    return;
  }
  for (auto& c : o->components()) {
    auto* w = as<Widget>(c.get());
    if (!w || !c->alive()) continue;
    w->screen_rect = r;
    w->screen_scale = scale;
    if (!w->enabled() || hidden) continue;
    w->draw_order = static_cast<int>(items_.size());
    items_.push_back({w, alpha, blocked, interactable, canvas});
  }
  for (Object* ch : o->children())
    walk(ch, r, scale, alpha, blocked, interactable, canvas, form, hidden, columns);
}

Widget* UiLayout::hit_test(Vec2 point) const {
  for (auto it = items_.rbegin(); it != items_.rend(); ++it)
    if (takes_pointer(*it) && it->widget->screen_rect.contains(point)) return it->widget;
  return nullptr;
}

namespace {

// The control a press on `hit` goes to: the first selectable on its object or above it, up to
// its canvas.
Selectable* control_of(Widget* hit) {
  for (Object* o = hit ? &hit->object() : nullptr; o; o = o->parent()) {
    if (auto* s = o->get_component<Selectable>(); s && s->enabled()) return s;
    if (o->get_component<Canvas>()) break;
  }
  return nullptr;
}

}  // namespace

Selectable* UiLayout::control_at(Vec2 point) const {
  return control_of(hit_test(point));
}

namespace {

void hover_chain(Widget* hit, std::vector<Widget*>& out) {
  for (Object* o = hit ? &hit->object() : nullptr; o; o = o->parent()) {
    for (auto& c : o->components())
      if (auto* w = as<Widget>(c.get()); w && c->alive() && w->draw_order >= 0) out.push_back(w);
    if (o->get_component<Canvas>()) break;
  }
}

void drag_slider(Slider& s, Vec2 pos) {
  const Rect& r = s.screen_rect;
  if (r.w <= 0) return;
  float t = std::clamp((pos.x - r.x) / r.w, 0.f, 1.f);
  s.set_value(s.minValue + t * (s.maxValue - s.minValue));
}

void activate(Selectable& s, Ref<Dropdown>& open) {
  if (auto* b = dynamic_cast<Button*>(&s)) {
    b->Click();
  } else if (auto* t = dynamic_cast<Toggle*>(&s)) {
    if (t->clickable()) t->set_isOn(!t->isOn());
  } else if (auto* d = dynamic_cast<Dropdown*>(&s)) {
    if (d->clickable() && !d->options.empty()) open.reset(d);
  }
}

}  // namespace

namespace {

// The scrollable root canvas `hit` lies on, if any.
Canvas* scrolled_canvas(Widget* hit) {
  for (Object* o = hit ? &hit->object() : nullptr; o; o = o->parent())
    if (auto* c = o->get_component<Canvas>(); c && c->scrollMax > 0) return c;
  return nullptr;
}

}  // namespace

Selectable* PointerDispatch::pressed() const {
  return pressed_.get();
}

Dropdown* PointerDispatch::open_dropdown() const {
  return open_.get();
}

Rect PointerDispatch::option_rect(const UiLayout& layout, const Dropdown& d, int row) {
  const Rect& r = d.screen_rect;
  float n = static_cast<float>(d.options.size());
  bool above = r.y + r.h * (1 + n) > layout.screen_height() && r.y - r.h * n >= 0;
  float y =
      above ? r.y - r.h * (n - static_cast<float>(row)) : r.y + r.h * (1 + static_cast<float>(row));
  return {r.x, y, r.w, r.h};
}

bool PointerDispatch::update_open_list(const UiLayout& layout, Vec2 pos, bool down) {
  Dropdown* d = open_.get();
  if (!d) return false;
  if (!d->clickable() || d->draw_order < 0) {
    open_.reset();
    return false;
  }
  hovered_option_ = -1;
  for (int i = 0; i < static_cast<int>(d->options.size()); ++i)
    if (option_rect(layout, *d, i).contains(pos)) hovered_option_ = i;
  over_ui_ = true;
  if (down && !was_down_) {
    pressed_option_ = hovered_option_;
    if (hovered_option_ < 0) open_.reset();  // a press outside closes the list and goes nowhere
  } else if (!down && was_down_) {
    if (hovered_option_ >= 0 && hovered_option_ == pressed_option_) {
      d->set_value(hovered_option_);
      open_.reset();
    }
    pressed_option_ = -1;
  }
  was_down_ = down;
  return true;
}

void PointerDispatch::reset() {
  open_.reset();
  scroll_.reset();
  scrolling_ = false;
  hovered_option_ = pressed_option_ = -1;
  hovered_.clear();
  pressed_.reset();
  was_down_ = false;
  over_ui_ = false;
}

void PointerDispatch::update(const UiLayout& layout, Vec2 pos, bool down, bool present,
                             bool cancel) {
  if (present && !cancel && update_open_list(layout, pos, down)) return;
  hovered_option_ = -1;
  Widget* hit = present ? layout.hit_test(pos) : nullptr;
  over_ui_ = hit != nullptr;

  std::vector<Widget*> chain;
  hover_chain(hit, chain);
  std::vector<Ref<Widget>> old;
  old.swap(hovered_);
  for (auto& r : old) {
    Widget* w = r.get();
    if (w && std::find(chain.begin(), chain.end(), w) == chain.end()) {
      w->hovered = false;
      w->onPointerExit.invoke();
    }
  }
  for (Widget* w : chain) {
    bool was = std::any_of(old.begin(), old.end(), [w](const Ref<Widget>& r) { return r == w; });
    hovered_.emplace_back(w);
    if (!was) {
      w->hovered = true;
      w->onPointerEnter.invoke();
    }
  }

  Selectable* target = control_of(hit);
  // A finger that moves up or down on a scrolled canvas scrolls it and presses nothing; a
  // slider's drag stays the slider's.
  if (down && !was_down_ && !cancel) {
    press_at_ = pos;
    scrolling_ = false;
    scroll_.reset(scrolled_canvas(hit));
    if (Canvas* c = scroll_.get()) scroll_from_ = c->scrollY;
  }
  if (Canvas* c = scroll_.get(); c && down && !cancel) {
    const bool slider = pressed_ && dynamic_cast<Slider*>(pressed_.get());
    if (!scrolling_ && !slider && std::abs(pos.y - press_at_.y) > kScrollSlop) {
      scrolling_ = true;
      if (pressed_) {
        pressed_->pressed = false;
        pressed_.reset();
      }
    }
    if (scrolling_) {
      c->scrollY = std::clamp(scroll_from_ + press_at_.y - pos.y, 0.f, c->scrollMax);
      over_ui_ = true;
      was_down_ = down;
      return;
    }
  }
  if (!down || cancel) {
    scroll_.reset();
    scrolling_ = false;
  }
  if (cancel && pressed_) {
    pressed_->pressed = false;
    pressed_.reset();
  }
  if (down && !was_down_ && !cancel) {
    if (target && target->clickable()) {
      pressed_.reset(target);
      target->pressed = true;
      if (auto* s = dynamic_cast<Slider*>(target)) drag_slider(*s, pos);
    }
  } else if (down && pressed_) {
    Selectable* p = pressed_.get();
    if (auto* s = dynamic_cast<Slider*>(p)) {
      if (s->clickable()) drag_slider(*s, pos);
    } else {
      p->pressed = p == target;
    }
  } else if (!down && pressed_) {
    Selectable* p = pressed_.get();
    p->pressed = false;
    pressed_.reset();
    if (p == target) activate(*p, open_);
  }
  was_down_ = down;
}

}  // namespace engine
