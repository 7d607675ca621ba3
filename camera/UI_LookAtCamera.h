// Keeps a scene element turned exactly like the camera, so that it always faces the player.
#pragma once

#include "platform/component.h"
#include "platform/handle.h"

namespace engine {
class Object;
}

namespace Morvik {

class UI_LookAtCamera : public engine::Component {
 public:
  static const engine::TypeInfo& static_type();
  const engine::TypeInfo& type_info() const override { return static_type(); }

  engine::Ref<engine::Object> myTransform;
  engine::Ref<engine::Object> lookAtTransform;

 protected:
  void on_start() override;
  void on_frame() override;
};

}  // namespace Morvik
