// The path animation's speed bias, set from the horizontal axis every frame.
#include "camera/Control.h"

#include "platform/host.h"
#include "platform/object.h"
#include "platform/reflect.h"

namespace Morvik {

void Control::on_frame() {
  if (!path) path.reset(object().get_component<engine::PathFollower>());
  if (engine::PathFollower* p = path.get())
    p->speedBias = 0.5f * host().input.GetAxis("Horizontal");
}

const engine::TypeInfo& Control::static_type() {
  static const engine::TypeInfo t =
      engine::TypeBuilder<Control>("Control", &engine::Component::static_type())
          .field("path", &Control::path)
          .build();
  return t;
}

}  // namespace Morvik
