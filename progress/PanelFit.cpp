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
  engine::Screen screen;
  screen.width = screenWidth;
  screen.height = screenHeight;
  const float scale = engine::UiLayout::base_scale(screen);
  if (!(width > 0) || !(scale > 0)) return 1;
  // At its natural size the panel is `width` pixels wide; it keeps that size while it fits, and
  // shrinks to the share of the width where the canvas would make it wider than the screen.
  const float wanted = std::min(W * ScreenShare, std::max(width, width * scale));
  return std::clamp(wanted / (width * scale), 0.f, std::max(MaxZoom, 1.f));
}

void PanelFit::on_frame() {
  engine::Widget* w = widget_.get();
  if (!w) {
    w = object().get_component<engine::Widget>();
    if (!w) return;
    widget_.reset(w);
  }
  const int width = host().screen.width, height = host().screen.height;
  const float k = ZoomFor(w->rect.w, width, height);
  engine::Vec3& s = object().transform.scale;
  if (s.x != k || s.y != k) s = {k, k, 1};
  CardList* list = List.get();
  if (!list || !(RowStep > 0)) return;
  if (baseRows_ < 0) {
    baseRows_ = list->VisibleRows;
    baseHeight_ = w->rect.h;
  }
  // The screen's height in canvas units, less the panel's top and the room kept below it.
  const float scale = engine::UiLayout::base_scale(host().screen);
  const float room = static_cast<float>(std::max(height, 1)) / scale - w->rect.y - BottomRoom;
  const int extra = std::max(0, static_cast<int>((room / k - baseHeight_) / RowStep));
  if (list->VisibleRows != baseRows_ + extra) {
    list->VisibleRows = baseRows_ + extra;
    w->rect.h = baseHeight_ + static_cast<float>(extra) * RowStep;
    list->Relayout();
  }
}

const engine::TypeInfo& PanelFit::static_type() {
  static const engine::TypeInfo t =
      engine::TypeBuilder<PanelFit>("PanelFit", &engine::Component::static_type())
          .field("ScreenShare", &PanelFit::ScreenShare)
          .field("MaxZoom", &PanelFit::MaxZoom)
          .field("List", &PanelFit::List)
          .field("RowStep", &PanelFit::RowStep)
          .field("BottomRoom", &PanelFit::BottomRoom)
          .method("ZoomFor", &PanelFit::ZoomFor)
          .build();
  return t;
}

}  // namespace Morvik
