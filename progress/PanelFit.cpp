// Zooming of panels on narrow screens.
#include "progress/PanelFit.h"

#include <algorithm>

#include "platform/host.h"
#include "platform/object.h"
#include "platform/reflect.h"
#include "platform/ui_layout.h"
#include "platform/widgets.h"

namespace Morvik {

float PanelFit::ZoomFor(float width, int screenWidth, int screenHeight) const {
  const float W = static_cast<float>(std::max(screenWidth, 1));
  const float H = static_cast<float>(std::max(screenHeight, 1));
  const float scale =
      std::min(W / engine::UiLayout::kReferenceWidth, H / engine::UiLayout::kReferenceHeight);
  if (!(width > 0) || !(scale > 0)) return 1;
  // At its natural size the panel is `width` pixels wide; it keeps that size while it fits.
  const float wanted = std::min(W * ScreenShare, width);
  return std::clamp(wanted / (width * scale), 1.f, std::max(MaxZoom, 1.f));
}

void PanelFit::on_frame() {
  const engine::Widget* w = object().get_component<engine::Widget>();
  if (!w) return;
  const float k = ZoomFor(w->rect.w, host().screen.width, host().screen.height);
  engine::Vec3& s = object().transform.scale;
  if (s.x != k || s.y != k) s = {k, k, 1};
}

const engine::TypeInfo& PanelFit::static_type() {
  static const engine::TypeInfo t =
      engine::TypeBuilder<PanelFit>("PanelFit", &engine::Component::static_type())
          .field("ScreenShare", &PanelFit::ScreenShare)
          .field("MaxZoom", &PanelFit::MaxZoom)
          .method("ZoomFor", &PanelFit::ZoomFor)
          .build();
  return t;
}

}  // namespace Morvik
