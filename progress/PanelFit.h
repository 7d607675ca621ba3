// Zooms a panel on narrow screens: the reference layout shrinks with the window's width, so on a
// phone held upright the panel (and everything under it) is scaled up until it spans the width.
#pragma once

#include "platform/component.h"
#include "platform/handle.h"
#include "platform/widgets.h"
#include "upgrades/CardList.h"

namespace Morvik {

class PanelFit : public engine::Component {
 public:
  static const engine::TypeInfo& static_type();
  const engine::TypeInfo& type_info() const override { return static_type(); }

  float ScreenShare = 0.96f;  // of the screen's width the panel may take
  float MaxZoom = 4;
  // A list in the panel that shows more rows when a tall screen leaves room below the panel: one
  // more for each RowStep (canvas units) the panel can grow by, keeping BottomRoom free.
  engine::Ref<CardList> List;
  float RowStep = 0;
  float BottomRoom = 0;

  // The zoom for a panel `width` canvas units wide on a screen of the given pixels: 1 while the
  // panel fits at its natural size, otherwise what makes it span ScreenShare of the width.
  float ZoomFor(float width, int screenWidth, int screenHeight) const;

 protected:
  void on_frame() override;

 private:
  engine::Ref<engine::Widget> widget_;  // the panel's, looked up again only once gone
  int baseRows_ = -1;
  float baseHeight_ = 0;
};

}  // namespace Morvik
