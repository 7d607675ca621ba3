// Layout and scrolling of a list of upgrade cards.
#include "upgrades/CardList.h"

#include <algorithm>

#include "platform/object.h"
#include "platform/reflect.h"
#include "platform/world.h"

namespace Morvik {

void CardList::on_start() {
  shown_.reserve(object().children().size());
  engine::Ref<CardList> self(this);
  if (ScrollUpButton)
    ScrollUpButton->onClick.add([self] {
      if (self) self->ScrollUp();
    });
  if (ScrollDownButton)
    ScrollDownButton->onClick.add([self] {
      if (self) self->ScrollDown();
    });
  if (CollapseButton)
    CollapseButton->onClick.add([self] {
      if (self) self->ToggleCollapsed();
    });
  if (Background) expandedHeight_ = Background->rect.h;
  Relayout();
}

void CardList::on_frame() {
  if (ShownChanged() || laidOffset_ != ScrollOffset || laidCollapsed_ != Collapsed) Relayout();
}

bool CardList::ShownChanged() const {
  if (shownAt_ == world().hierarchy_edits()) return false;
  size_t k = 0;
  for (engine::Object* ch : object().children()) {
    if (!ch->activeSelf()) continue;
    if (k >= shown_.size() || shown_[k] != ch) return true;
    ++k;
  }
  if (k != shown_.size()) return true;
  shownAt_ = world().hierarchy_edits();
  return false;
}

int CardList::MaxOffset() const {
  return std::max(0, static_cast<int>(shown_.size()) - std::max(1, VisibleRows));
}

void CardList::ScrollUp() {
  if (ScrollOffset > 0) --ScrollOffset;
  Relayout();
}

void CardList::ScrollDown() {
  if (ScrollOffset < MaxOffset()) ++ScrollOffset;
  Relayout();
}

void CardList::ToggleCollapsed() {
  Collapsed = !Collapsed;
  Relayout();
}

void CardList::Relayout() {
  shown_.clear();
  for (engine::Object* ch : object().children())
    if (ch->activeSelf()) shown_.push_back(ch);
  ScrollOffset = std::clamp(ScrollOffset, 0, MaxOffset());
  const int rows = std::max(1, VisibleRows);
  float y = Top;
  for (int i = 0; i < static_cast<int>(shown_.size()); ++i) {
    engine::Object* card = shown_[static_cast<size_t>(i)];
    const bool inView = !Collapsed && i >= ScrollOffset && i < ScrollOffset + rows;
    if (auto* group = card->get_component<engine::PanelGroup>()) {
      group->alpha = inView ? 1.f : 0.f;
      group->blocksRaycasts = inView;
    }
    if (!inView) continue;
    // The card's first widget gives the object its rectangle.
    if (auto* w = card->get_component<engine::Widget>()) {
      w->rect.x = Left;
      w->rect.y = y;
      y += w->rect.h + Spacing;
    }
  }
  if (ScrollUpButton) ScrollUpButton->interactable = !Collapsed && ScrollOffset > 0;
  if (ScrollDownButton) ScrollDownButton->interactable = !Collapsed && ScrollOffset < MaxOffset();
  const bool empty = !Collapsed && shown_.empty();
  if (EmptyText && EmptyText->activeSelf() != empty) EmptyText->SetActive(empty);
  if (Background && expandedHeight_ > 0) Background->rect.h = Collapsed ? Top : expandedHeight_;
  if (CollapseButton)
    if (auto* label = CollapseButton->object().get_component_in_children<engine::Text>())
      label->set_text(Collapsed ? "+" : "-");
  laidOffset_ = ScrollOffset;
  laidCollapsed_ = Collapsed;
}

const engine::TypeInfo& CardList::static_type() {
  static const engine::TypeInfo t =
      engine::TypeBuilder<CardList>("CardList", &engine::Component::static_type())
          .field("Left", &CardList::Left)
          .field("Top", &CardList::Top)
          .field("Spacing", &CardList::Spacing)
          .field("VisibleRows", &CardList::VisibleRows)
          .field("ScrollOffset", &CardList::ScrollOffset)
          .field("ScrollUpButton", &CardList::ScrollUpButton)
          .field("ScrollDownButton", &CardList::ScrollDownButton)
          .field("EmptyText", &CardList::EmptyText)
          .field("CollapseButton", &CardList::CollapseButton)
          .field("Background", &CardList::Background)
          .field("Collapsed", &CardList::Collapsed)
          .method("ScrollUp", &CardList::ScrollUp)
          .method("ScrollDown", &CardList::ScrollDown)
          .method("ToggleCollapsed", &CardList::ToggleCollapsed)
          .method("Relayout", &CardList::Relayout)
          .method("ShownCount", &CardList::ShownCount)
          .build();
  return t;
}

}  // namespace Morvik
