// Zooms a panel on narrow screens: the reference layout shrinks with the window's width, so on a
// phone held upright the panel (and everything under it) is scaled up until it spans the width.
#pragma once

#include "platform/component.h"

namespace Morvik {

class PanelFit : public engine::Component {
 public:
  static const engine::TypeInfo& static_type();
  const engine::TypeInfo& type_info() const override { return static_type(); }

  float ScreenShare = 0.96f;  // of the screen's width the panel may take
  float MaxZoom = 4;

  // The zoom for a panel `width` canvas units wide on a screen of the given pixels: 1 while the
  // panel fits at its natural size, otherwise what makes it span ScreenShare of the width.
  float ZoomFor(float width, int screenWidth, int screenHeight) const;

 protected:
  void on_frame() override;
};

}  // namespace Morvik
