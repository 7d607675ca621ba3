// Reflection of the base of the modules that register with the game manager.
#include "core/GameModule.h"

#include "platform/reflect.h"

namespace Morvik {

const engine::TypeInfo& GameModule::static_type() {
  static const engine::TypeInfo t =
      engine::TypeBuilder<GameModule>("GameModule", &engine::Component::static_type()).build();
  return t;
}

}  // namespace Morvik
