// A vertical list of upgrade cards: stacks the shown cards, scrolls by whole rows.
#pragma once

#include <cstddef>
#include <limits>
#include <string>
#include <utility>
#include <vector>

#include "platform/component.h"
#include "platform/handle.h"
#include "platform/widgets.h"

namespace Morvik {

class UpgradeModule;
namespace Profile {
class Currencys;
}

// Lays out the active children of its object top to bottom. Cards past the visible rows, and all
// of them while the list is collapsed, stay active (their own state keeps running) but are faded
// out through their panel group. A sorted list puts the cards that can be bought now first, then
// orders by currency and price; a folding list keeps the bought cards that hide themselves (a
// hired business manager) folded away, and its fold button shows them again.
class CardList : public engine::Component {
 public:
  static const engine::TypeInfo& static_type();
  const engine::TypeInfo& type_info() const override { return static_type(); }

  float Left = 2;
  float Top = 30;
  float Spacing = 4;
  int VisibleRows = 5;
  int ScrollOffset = 0;
  engine::Ref<engine::Button> ScrollUpButton;
  engine::Ref<engine::Button> ScrollDownButton;
  engine::Ref<engine::Object> EmptyText;  // shown while no card is
  engine::Ref<engine::Button> CollapseButton;
  engine::Ref<engine::Widget> Background;  // shrinks to the header while collapsed
  bool Collapsed = false;
  bool SortByPrice = false;
  bool FoldOwned = false;
  bool ShowOwned = false;  // the folded cards are shown
  engine::Ref<engine::Button> FoldButton;
  std::string FoldLabel = "BOUGHT";  // the fold button reads "BOUGHT 3 +"
  // How often, in seconds of game time, the order and the folded cards are looked at again.
  float LookEvery_Seconds = 0.5f;

  void ScrollUp();
  void ScrollDown();
  void ToggleCollapsed();
  void ToggleOwned();
  // The card's row in the list's order, or -1 when it is not laid out.
  int RowOf(const engine::Object* card) const;
  int FoldedCount() const { return folded_; }
  // Places the cards now.
  void Relayout();
  int ShownCount() const { return static_cast<int>(shown_.size()); }

  // Where a card goes in a sorted list: what can be bought now first, then by currency (in the
  // game manager's order) and price; a card with nothing left to buy last.
  struct SortKey {
    bool buyable = false;
    size_t currency = ~size_t{0};
    double price = std::numeric_limits<double>::infinity();
    bool operator<(const SortKey& o) const;
    bool operator==(const SortKey& o) const = default;
  };

 protected:
  void on_start() override;
  void on_frame() override;

 private:
  // A child of the list and the upgrade on it; none on a child that is no card.
  struct Card {
    engine::Object* object = nullptr;
    engine::Ref<UpgradeModule> upgrade;
  };

  bool ShownChanged() const;
  int MaxOffset() const;
  // Brings cards_ up to the children: a child seen before keeps its upgrade while it lives.
  void KeepCards();
  // The active children in the list's order, from cards_ as last kept; unsorted_ keeps them in
  // the children's order.
  void Ordered(std::vector<engine::Object*>& out);
  SortKey KeyOf(const UpgradeModule* card);
  // The currency's place in the game manager's list, looked up once per look at the order.
  size_t CurrencyIndex(const Profile::Currencys* currency);
  // Shows or hides the bought cards as the fold says, counts them and labels the fold button.
  void ApplyFold();

  std::vector<Card> cards_;
  std::vector<engine::Object*> shown_;
  std::vector<engine::Object*> laid_;  // shown_ in the children's order
  // The world's hierarchy count when shown_ was last found current: while it stays, no card was
  // shown, hidden, added or destroyed.
  mutable uint64_t shownAt_ = ~uint64_t{0};
  int laidOffset_ = -1;
  bool laidCollapsed_ = false;
  float expandedHeight_ = 0;
  double nextLook_ = 0;
  int folded_ = -1;
  bool labelledOpen_ = false;
  std::vector<engine::Object*> order_;
  // Room for a look at the order, kept so that it allocates nothing: the active cards and their
  // upgrades in the children's order, their keys, and the currencies' places found in the look.
  std::vector<engine::Object*> unsorted_;
  std::vector<UpgradeModule*> unsortedUpgrades_;
  std::vector<std::pair<SortKey, size_t>> keyed_;
  std::vector<std::pair<const Profile::Currencys*, size_t>> currencies_;
  // The last sort: the cards it ordered (children's order), their keys, and the order it found.
  // The same cards with the same keys keep that order.
  std::vector<engine::Object*> sortedFrom_;
  std::vector<SortKey> sortedKeys_;
  std::vector<engine::Object*> sorted_;
};

}  // namespace Morvik
