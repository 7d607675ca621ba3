// The kind of upgrade a business lists among its managers and boosts.
#include "business/BusinessUpgrade.h"

#include "platform/reflect.h"
#include "platform/world.h"

namespace Morvik {

void BusinessUpgrade::LevelMoved() {
  if (engine::World* world = world_if_any()) world->note_edit();
}

const engine::TypeInfo& BusinessUpgrade::static_type() {
  static const engine::TypeInfo t =
      engine::TypeBuilder<BusinessUpgrade>("BusinessUpgrade", &GameModule::static_type()).build();
  return t;
}

}  // namespace Morvik
