// Layout and scrolling of a list of upgrade cards.
#include "upgrades/CardList.h"

#include <algorithm>
#include <limits>
#include <string>
#include <utility>

#include "platform/object.h"
#include "platform/reflect.h"
#include "platform/world.h"
#include "business/BusinessModule.h"
#include "core/GameManager.h"
#include "platform/host.h"
#include "upgrades/UpgradeModule.h"
#include "upgrades/UpgradeProfile.h"

namespace Morvik {

// Lays out the active children as rows, and scrolls or collapses them by fading cards instead of
// deactivating them. Relayout is the one place that positions cards: it refreshes the card cache,
// takes the order from Ordered and records what it laid out, and on_frame compares against that
// record to decide whether to run it again. Folding does change a card's active state, so it has
// to run before a layout. Sorting and folding are looked at on a timer. The button handlers hold a
// Ref to the list and test it, so a click after the list is gone does nothing.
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
  if (FoldButton && FoldOwned)
    FoldButton->onClick.add([self] {
      if (self) self->ToggleOwned();
    });
  if (FoldOwned) ApplyFold();
  // The full height is read before Relayout, which shrinks the background to Top when the list
  // starts collapsed.
  if (Background) expandedHeight_ = Background->rect.h;
  Relayout();
}

void CardList::on_frame() {
  if ((SortByPrice || FoldOwned) && host().clock.time >= nextLook_) {
    nextLook_ = host().clock.time + std::max(0.05f, LookEvery_Seconds);
    // Ordered works from cards_ as last kept, so both branches refresh it first; ApplyFold does so
    // itself.
    if (FoldOwned)
      ApplyFold();
    else
      KeepCards();
    if (SortByPrice) {
      // The new order goes to order_ so it can be compared with the rows in place; prices that
      // change without moving a card cause no layout.
      Ordered(order_);
      if (order_ != shown_) return Relayout();
    }
  }
  if (ShownChanged() || laidOffset_ != ScrollOffset || laidCollapsed_ != Collapsed) Relayout();
}

bool CardList::SortKey::operator<(const SortKey& o) const {
  // A buyable card at 500 comes before an unbuyable one at 10; prices are compared only within one
  // currency.
  if (buyable != o.buyable) return buyable;
  if (currency != o.currency) return currency < o.currency;
  return price < o.price;
}

namespace {

// The card's upgrade, found by its reflected type: one comparison per component, where a cast
// per component would walk the class tree.
UpgradeModule* UpgradeOf(const engine::Object& card) {
  return static_cast<UpgradeModule*>(card.get_component(UpgradeModule::static_type()));
}

// Whether a card can be bought is read from its button's state, not worked out from costs; a null
// button counts as not pressable.
bool Pressable(const engine::Button* b) {
  return b && b->interactable && b->active_and_enabled();
}

// A bought card that hides itself: a hired manager of one business.
bool Folds(const UpgradeModule* u) {
  const Profile::UpgradeProfile* p = u ? u->Upgrade_Profile : nullptr;
  const BusinessModule* b = u ? u->business_Module.get() : nullptr;
  return p && u->HasLoaded && u->IsOwned && p->Is_BusinessUpgrade && !p->Can_PurchaseAgain && b &&
         b->IsOwned;
}

}  // namespace

void CardList::KeepCards() {
  const std::vector<engine::Object*>& children = object().children();
  if (cards_.size() != children.size()) cards_.resize(children.size());
  for (size_t i = 0; i < children.size(); ++i) {
    Card& card = cards_[i];
    // A destroyed card's upgrade is gone with it, even when a new child takes its address.
    if (card.object == children[i] && card.upgrade) continue;
    card.object = children[i];
    // A child without an upgrade stores null and is looked up again on each pass, so an upgrade
    // added to it later is found.
    card.upgrade.reset(UpgradeOf(*children[i]));
  }
}

size_t CardList::CurrencyIndex(const Profile::Currencys* c) {
  if (!c) return ~size_t{0};
  for (const auto& [currency, index] : currencies_)
    if (currency == c) return index;
  // The match is by Name, so the profile may point to another object than the game manager's. If
  // nothing matches, the largest index remains and the currency sorts last.
  size_t index = ~size_t{0};
  if (const GameManager* gm = GameManager::Instance.get())
    for (size_t i = 0; i < gm->Currency.size(); ++i)
      if (gm->Currency[i] && gm->Currency[i]->Name == c->Name) {
        index = i;
        break;
      }
  // A failed search is stored too, so it is not repeated within the same look.
  currencies_.emplace_back(c, index);
  return index;
}

CardList::SortKey CardList::KeyOf(const UpgradeModule* u) {
  SortKey k;
  const Profile::UpgradeProfile* p = u ? u->Upgrade_Profile : nullptr;
  if (!p) return k;
  const bool purchase = !u->IsOwned || p->Can_PurchaseAgain;
  const bool level = p->Can_LevelUp_Upgrade && u->IsOwned && p->Level_Current < p->Level_Max;
  if (purchase) {
    k.buyable = Pressable(u->UpgradePurchaseButton.get());
    k.currency = CurrencyIndex(p->Purchase_Currency);
    k.price = static_cast<double>(p->Purchase_Cost);
  }
  // A pressable purchase sets the key; otherwise a level-up replaces it only if that can be
  // pressed. With an unpressable purchase at 100 and a pressable level-up at 40, the key is
  // buyable at 40; with neither pressable it stays at 100, not buyable.
  if (level && (!purchase || !k.buyable)) {
    const bool pressable = Pressable(u->UpgradeUpgradeButton.get());
    if (!purchase || pressable) {
      k.buyable = pressable;
      k.currency = CurrencyIndex(p->Upgrade_Currency);
      k.price = static_cast<double>(p->Upgrade_Cost);
    }
  }
  // Only NaN differs from itself. Left in, it would break the strict ordering std::sort requires
  // and make equal keys look changed.
  if (!(k.price == k.price)) k.price = std::numeric_limits<double>::infinity();
  return k;
}

void CardList::Ordered(std::vector<engine::Object*>& out) {
  unsorted_.clear();
  unsortedUpgrades_.clear();
  for (const Card& card : cards_)
    if (card.object->activeSelf()) {
      unsorted_.push_back(card.object);
      unsortedUpgrades_.push_back(card.upgrade.get());
    }
  out = unsorted_;
  if (!SortByPrice || out.size() < 2) return;
  currencies_.clear();
  keyed_.clear();
  for (size_t i = 0; i < unsorted_.size(); ++i) keyed_.emplace_back(KeyOf(unsortedUpgrades_[i]), i);
  // Equal card lists mean sortedKeys_ has the same length as keyed_, so it is indexed only while
  // same holds.
  bool same = unsorted_ == sortedFrom_;
  for (size_t i = 0; same && i < keyed_.size(); ++i) same = keyed_[i].first == sortedKeys_[i];
  if (same) {
    out = sorted_;
    return;
  }
  sortedFrom_ = unsorted_;
  sortedKeys_.clear();
  for (const auto& key : keyed_) sortedKeys_.push_back(key.first);
  // Cards of equal keys keep the children's order: the position breaks the tie.
  std::sort(keyed_.begin(), keyed_.end(), [](const auto& a, const auto& b) {
    if (a.first < b.first) return true;
    if (b.first < a.first) return false;
    return a.second < b.second;
  });
  // The second value is a position in unsorted_: prices 30, 10, 20 with the rest equal give
  // positions 1, 2, 0.
  for (size_t i = 0; i < keyed_.size(); ++i) out[i] = unsorted_[keyed_[i].second];
  sorted_ = out;
}

void CardList::ApplyFold() {
  KeepCards();
  int folded = 0;
  for (size_t i = 0; i < cards_.size(); ++i) {
    engine::Object* card = cards_[i].object;
    if (!Folds(cards_[i].upgrade.get())) continue;
    // Cards are counted whether hidden or shown, so the button stays available to fold them away
    // again.
    ++folded;
    if (card->activeSelf() != ShowOwned) card->SetActive(ShowOwned);
  }
  // folded_ starts at -1, so the first pass sets up the button even when nothing is folded.
  if (folded == folded_ && labelledOpen_ == ShowOwned) return;
  folded_ = folded;
  labelledOpen_ = ShowOwned;
  if (!FoldButton) return;
  if (FoldButton->object().activeSelf() != (folded > 0)) FoldButton->object().SetActive(folded > 0);
  if (auto* label = FoldButton->object().get_component_in_children<engine::Text>())
    label->set_text(FoldLabel + " " + std::to_string(folded) + (ShowOwned ? " -" : " +"));
}

void CardList::ToggleOwned() {
  ShowOwned = !ShowOwned;
  ApplyFold();
  Relayout();
}

int CardList::RowOf(const engine::Object* card) const {
  for (size_t i = 0; i < shown_.size(); ++i)
    if (shown_[i] == card) return static_cast<int>(i);
  return -1;
}

bool CardList::ShownChanged() const {
  if (shownAt_ == world().hierarchy_edits()) return false;
  // The active children against those laid out, both in the children's order: the sorted order
  // is looked at on its own timer.
  size_t k = 0;
  for (engine::Object* ch : object().children()) {
    if (!ch->activeSelf()) continue;
    if (k >= laid_.size() || laid_[k] != ch) return true;
    ++k;
  }
  // Catches cards gone from the end, where every compared entry matched but laid_ is longer.
  if (k != laid_.size()) return true;
  // The count is stored only after a full match, so a change keeps being reported until Relayout
  // updates laid_.
  shownAt_ = world().hierarchy_edits();
  return false;
}

int CardList::MaxOffset() const {
  // Eight cards in five rows give 3, four cards give 0.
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
  KeepCards();
  Ordered(shown_);
  laid_ = unsorted_;
  // Clamped once shown_ is fresh, since MaxOffset depends on its size; folding cards away can pull
  // the offset back.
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
      // Only cards in view advance y, so the first visible one sits at Top. With the defaults, two
      // cards 60 high start at 30 and 94.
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
  // Stored after the clamp, so a corrected offset does not look like a new change to on_frame.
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
          .field("SortByPrice", &CardList::SortByPrice)
          .field("FoldOwned", &CardList::FoldOwned)
          .field("ShowOwned", &CardList::ShowOwned)
          .field("FoldButton", &CardList::FoldButton)
          .field("FoldLabel", &CardList::FoldLabel)
          .field("LookEvery_Seconds", &CardList::LookEvery_Seconds)
          .method("ScrollUp", &CardList::ScrollUp)
          .method("ScrollDown", &CardList::ScrollDown)
          .method("ToggleCollapsed", &CardList::ToggleCollapsed)
          .method("ToggleOwned", &CardList::ToggleOwned)
          .method("FoldedCount", &CardList::FoldedCount)
          .method("Relayout", &CardList::Relayout)
          .method("ShownCount", &CardList::ShownCount)
          .build();
  return t;
}

}  // namespace Morvik
