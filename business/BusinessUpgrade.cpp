// Reflection of the kind of upgrade a business lists among its managers and boosts.
#include "business/BusinessUpgrade.h"

#include "platform/reflect.h"

namespace Morvik {

const engine::TypeInfo& BusinessUpgrade::static_type() {
  static const engine::TypeInfo t =
      engine::TypeBuilder<BusinessUpgrade>("BusinessUpgrade", &GameModule::static_type()).build();
  return t;
}

}  // namespace Morvik
