// Side panels of card lists that fold out of the player's way: stacked one under the other, one
// open at a time on a phone, folded by a press on the zoo or when they would hide a card's button;
// on a phone, panels that are all folded share one row.
#pragma once

#include <vector>

#include "platform/component.h"
#include "platform/handle.h"
#include "platform/widgets.h"
#include "upgrades/CardList.h"

namespace Morvik {

class PanelDock : public engine::Component {
 public:
  static const engine::TypeInfo& static_type();
  const engine::TypeInfo& type_info() const override { return static_type(); }

  // The lists, top to bottom; each one's Background is its panel.
  std::vector<engine::Ref<CardList>> Panels;
  // Canvas units between a panel and the next one below it.
  float Gap = 8;
  // A press on the zoo (not on a widget) folds every open panel.
  bool FoldOnZooPress = true;
  // On a phone the panels start folded and opening one folds the others.
  bool OneOpenOnPhone = true;
  // On a phone, while every panel is folded they stand side by side in the first
  // one's place, each a like share of its width showing its title and open button only.
  bool RowWhenFolded = true;

  // Folds every panel.
  void FoldAll();
  // Whether panel `i` is open because the player opened it.
  bool OpenedByPlayer(int i) const;

 protected:
  void on_start() override;
  void on_frame() override;

 private:
  // An open panel the player did not open folds while it hides a button of a business card.
  bool HidesACardButton(const engine::Widget& panel) const;
  // Puts each panel under the one above in its column, or the folded ones in a row on a phone.
  void Stack(engine::ScreenForm form);
  // Lines the folded panels up in one row, or puts them back in their column.
  void EnterRow();
  void LeaveRow();

  // The screen forms each panel's background has, looked up again only for a new background.
  struct PanelForms {
    engine::Ref<engine::Widget> background;
    engine::Ref<engine::FormLayout> forms;
  };
  const engine::FormLayout* FormsOf(size_t i, engine::Widget& bg);

  // Each panel's fold at the end of the last frame, and whether the player opened it.
  struct Fold {
    bool wasCollapsed = false;
    bool byPlayer = false;
  };
  std::vector<Fold> folds_;
  std::vector<PanelForms> forms_;
  bool phoneSeen_ = false;
  // While in the row: each panel's place in the column, its open button's x, and the header
  // controls shrunk out of the way.
  bool inRow_ = false;
  std::vector<engine::Rect> columnRects_;
  std::vector<float> openButtonX_;
  std::vector<engine::Ref<engine::Object>> shrunk_;
};

}  // namespace Morvik
