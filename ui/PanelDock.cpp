// Folding and stacking of the side panels.
#include "ui/PanelDock.h"

#include "platform/host.h"
#include "platform/input.h"
#include "platform/object.h"
#include "platform/reflect.h"
#include "platform/ui_layout.h"
#include "platform/world.h"

namespace Morvik {

namespace {

// Keeps a set of side panels folded, opened and laid out, frame by frame. A frame first folds
// everything if a phone form has just begun or the zoo was pressed, then compares each panel with
// its fold at the end of the last frame to find those just opened, folds the ones that have to
// give way, records the result and stacks it. Stacking sets a column or, on a phone with all
// panels folded, a row, for which the column places are saved and later put back.
bool overlaps(const engine::Rect& a, const engine::Rect& b) {
  return a.x < b.x + b.w && b.x < a.x + a.w && a.y < b.y + b.h && b.y < a.y + a.h;
}

// A clickable button of the card under `o` whose drawn rectangle meets `area`.
bool ButtonUnder(const engine::Object& o, const engine::Rect& area) {
  // An inactive object ends the search for its whole subtree.
  if (!o.activeInHierarchy()) return false;
  if (auto* b = o.get_component<engine::Button>();
      b && b->draw_order >= 0 && b->clickable() && overlaps(b->screen_rect, area))
    return true;
  for (const engine::Object* ch : o.children())
    if (ButtonUnder(*ch, area)) return true;
  return false;
}

// Every widget of `o` (a button and its image share one place) to x.
void MoveWidgets(engine::Object& o, float x) {
  for (auto& c : o.components())
    if (c->type_info().is_a(engine::Widget::static_type()))
      static_cast<engine::Widget*>(c.get())->rect.x = x;
}

}  // namespace

void PanelDock::on_start() {
  // Taking the present folds as the starting point keeps panels that are open from the outset from
  // counting as opened by the player. on_frame calls this again when the number of panels changes,
  // which also clears the byPlayer marks.
  folds_.assign(Panels.size(), {});
  for (size_t i = 0; i < Panels.size(); ++i)
    if (Panels[i]) folds_[i].wasCollapsed = Panels[i]->Collapsed;
  Stack(engine::UiLayout::form_of(host().screen));
}

void PanelDock::FoldAll() {
  for (auto& p : Panels)
    if (p && !p->Collapsed) p->ToggleCollapsed();
  // With every panel recorded as folded, one opened before the next frame is still noticed there
  // as newly opened.
  for (Fold& f : folds_) f = {true, false};
  Stack(engine::UiLayout::form_of(host().screen));
}

bool PanelDock::OpenedByPlayer(int i) const {
  // An index outside folds_, negative ones included, gives false.
  return i >= 0 && static_cast<size_t>(i) < folds_.size() &&
         folds_[static_cast<size_t>(i)].byPlayer;
}

bool PanelDock::HidesACardButton(const engine::Widget& panel) const {
  if (panel.draw_order < 0) return false;
  for (engine::Component* c : world().components()) {
    if (!c->alive() || !c->type_info().is_a(engine::Canvas::static_type())) continue;
    auto* card = static_cast<engine::Canvas*>(c);
    if (card->follow && card->draw_order >= 0 && ButtonUnder(card->object(), panel.screen_rect))
      return true;
  }
  return false;
}

// Relies on Stack having checked that there are at least two panels and that each one is set,
// folded and has a Background.
void PanelDock::EnterRow() {
  const size_t n = Panels.size();
  columnRects_.assign(n, {});
  openButtonX_.assign(n, 0);
  // A copy, because the loop overwrites the first panel's rectangle while later panels still need
  // its place.
  const engine::Rect first = Panels[0]->Background->rect;
  // With three panels, a width of 316 and a Gap of 8, each share is (316 - 16) / 3 = 100, and the
  // panels stand at -216, -108 and 0 from the first one's x.
  const float share = (first.w - Gap * static_cast<float>(n - 1)) / static_cast<float>(n);
  for (size_t i = 0; i < n; ++i) {
    CardList* list = Panels[i].get();
    engine::Widget* bg = list->Background.get();
    columnRects_[i] = bg->rect;
    // Right-aligned like the column: the last panel keeps the first one's right edge.
    bg->rect.x = first.x - static_cast<float>(n - 1 - i) * (share + Gap);
    bg->rect.y = first.y;
    bg->rect.w = share;
    engine::Button* open = list->CollapseButton.get();
    for (engine::Object* ch : bg->object().children()) {
      auto* b = ch->get_component<engine::Button>();
      if (!b || b == open) continue;
      ch->transform.scale.x = 0;
      shrunk_.emplace_back(ch);
    }
    if (open) {
      // Saved before the move for LeaveRow. At a share of 100, a button 24 wide goes to x = 100 -
      // 24 - 4 = 72.
      openButtonX_[i] = open->rect.x;
      MoveWidgets(open->object(), share - open->rect.w - 4);
    }
  }
  inRow_ = true;
}

// Does not restore y: Stack runs its column pass straight afterwards, which sets y from the panel
// above. The bound on columnRects_ covers a Panels list that has grown since EnterRow.
void PanelDock::LeaveRow() {
  for (size_t i = 0; i < Panels.size() && i < columnRects_.size(); ++i) {
    CardList* list = Panels[i].get();
    if (!list) continue;
    if (engine::Widget* bg = list->Background.get()) {
      bg->rect.x = columnRects_[i].x;
      bg->rect.w = columnRects_[i].w;
    }
    if (engine::Button* open = list->CollapseButton.get())
      MoveWidgets(open->object(), openButtonX_[i]);
  }
  for (auto& o : shrunk_)
    if (o) o->transform.scale.x = 1;
  shrunk_.clear();
  inRow_ = false;
}

// Null means the background has no FormLayout, which Stack takes as nothing to wait for. A change
// in the number of panels drops all kept lookups.
const engine::FormLayout* PanelDock::FormsOf(size_t i, engine::Widget& bg) {
  if (forms_.size() != Panels.size()) forms_.assign(Panels.size(), {});
  PanelForms& kept = forms_[i];
  if (kept.background != &bg) {
    kept.background.reset(&bg);
    kept.forms.reset(bg.object().get_component<engine::FormLayout>());
  }
  return kept.forms.get();
}

void PanelDock::Stack(engine::ScreenForm form) {
  // On a phone, with every panel folded and put in its place by the layout for this form: the row
  // starts there.
  bool row = RowWhenFolded && Panels.size() > 1 &&
             (form == engine::ScreenForm::Portrait || form == engine::ScreenForm::Landscape);
  // Waiting for the layout matters because EnterRow saves the current rectangles as the column
  // places; too early, it would save those of another form. Turning the phone fails this test too,
  // so the row is left until the layouts have caught up.
  for (size_t i = 0; row && i < Panels.size(); ++i) {
    const CardList* p = Panels[i].get();
    engine::Widget* bg = p && p->Collapsed ? p->Background.get() : nullptr;
    const engine::FormLayout* forms = bg ? FormsOf(i, *bg) : nullptr;
    row = bg && (!forms || forms->applied() == form);
  }
  if (inRow_ && !row) LeaveRow();
  if (row && !inRow_) EnterRow();
  if (inRow_) return;
  // Places build on one another: with the first panel at y 10, heights of 40 and a Gap of 8, the
  // second goes to 58 and the third to 106. A panel in another column keeps its y and becomes the
  // reference for the next.
  engine::Widget* above = nullptr;
  for (auto& p : Panels) {
    engine::Widget* bg = p ? p->Background.get() : nullptr;
    if (!bg) continue;
    // A panel in the same column as the one above goes right under it.
    if (above && above->rect.x == bg->rect.x && above->anchor == bg->anchor)
      bg->rect.y = above->rect.y + above->rect.h + Gap;
    above = bg;
  }
}

void PanelDock::on_frame() {
  if (folds_.size() != Panels.size()) on_start();
  const engine::ScreenForm form = engine::UiLayout::form_of(host().screen);
  const bool phone = form != engine::ScreenForm::Desktop;
  // Folds only on the change to a phone form, or on a first frame that already has one; doing it
  // on every frame would shut whatever the player opens.
  if (phone && !phoneSeen_ && OneOpenOnPhone) FoldAll();
  phoneSeen_ = phone;

  const engine::Input& in = host().input;
  if (FoldOnZooPress && in.GetMouseButtonDown(0) && !in.pointerOverUI) FoldAll();

  // Panels opened since the last frame were opened by the player (or a script).
  int opened = -1;
  const size_t n = Panels.size();
  for (size_t i = 0; i < n; ++i) {
    CardList* p = Panels[i].get();
    if (!p) continue;
    Fold& f = folds_[i];
    // If several panels opened since the last frame, all are marked but the last index is the one
    // kept open on a phone.
    if (f.wasCollapsed && !p->Collapsed) {
      f.byPlayer = true;
      opened = static_cast<int>(i);
    }
    if (p->Collapsed) f.byPlayer = false;
  }
  // Runs after the marks are set, so a panel just opened is not folded for hiding a card's button.
  // On a phone, opening panel 2 while panel 0 is open folds panel 0.
  for (size_t i = 0; i < n; ++i) {
    CardList* p = Panels[i].get();
    if (!p || p->Collapsed) continue;
    const bool other = opened >= 0 && static_cast<int>(i) != opened;
    if ((phone && OneOpenOnPhone && other) ||
        (!folds_[i].byPlayer && p->Background && HidesACardButton(*p->Background))) {
      p->ToggleCollapsed();
      folds_[i].byPlayer = false;
    }
  }
  // Recorded after the folds above, so the next frame compares with the final state.
  for (size_t i = 0; i < n; ++i)
    if (Panels[i]) folds_[i].wasCollapsed = Panels[i]->Collapsed;
  Stack(form);
}

const engine::TypeInfo& PanelDock::static_type() {
  static const engine::TypeInfo t =
      engine::TypeBuilder<PanelDock>("PanelDock", &engine::Component::static_type())
          .field("Panels", &PanelDock::Panels)
          .field("Gap", &PanelDock::Gap)
          .field("FoldOnZooPress", &PanelDock::FoldOnZooPress)
          .field("OneOpenOnPhone", &PanelDock::OneOpenOnPhone)
          .field("RowWhenFolded", &PanelDock::RowWhenFolded)
          .method("FoldAll", &PanelDock::FoldAll)
          .method("OpenedByPlayer", &PanelDock::OpenedByPlayer)
          .build();
  return t;
}

}  // namespace Morvik
