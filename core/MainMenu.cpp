// The menu interface's reflected type.
#include "core/MainMenu.h"

#include "platform/reflect.h"

namespace Morvik {

const engine::TypeInfo& MainMenu::static_type() {
  static const engine::TypeInfo t =
      engine::TypeBuilder<MainMenu>("MainMenu", &engine::Component::static_type()).build();
  return t;
}

}  // namespace Morvik
