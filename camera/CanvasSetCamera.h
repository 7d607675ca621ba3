// Hands the camera controller's UI camera to a UI root, which it then places its cards by.
#pragma once

#include "platform/component.h"
#include "platform/handle.h"
#include "platform/widgets.h"

namespace Morvik {

class CanvasSetCamera : public engine::Component {
 public:
  static const engine::TypeInfo& static_type();
  const engine::TypeInfo& type_info() const override { return static_type(); }

  engine::Ref<engine::Canvas> canvas;

 protected:
  void on_start() override;
};

}  // namespace Morvik
