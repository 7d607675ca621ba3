// The reflected types of what the game manager asks of the scene's fader and camera.
#include "core/ScreenFader.h"
#include "core/ViewFocus.h"
#include "platform/reflect.h"

namespace Morvik {

const engine::TypeInfo& ScreenFader::static_type() {
  static const engine::TypeInfo t =
      engine::TypeBuilder<ScreenFader>("ScreenFader", &engine::Component::static_type()).build();
  return t;
}

const engine::TypeInfo& ViewFocus::static_type() {
  static const engine::TypeInfo t =
      engine::TypeBuilder<ViewFocus>("ViewFocus", &engine::Component::static_type()).build();
  return t;
}

}  // namespace Morvik
