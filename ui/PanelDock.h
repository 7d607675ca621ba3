// Side panels of card lists that fold out of the player's way: stacked one under the other, one
// open at a time on a phone, folded by a press on the zoo or when they would hide a card's button.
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
  void Stack();

  std::vector<bool> wasCollapsed_, byPlayer_;
  bool phoneSeen_ = false;
};

}  // namespace Morvik
