// Registration of the settings subsystem's reflected types.
#include "settings/register_settings.h"

#include "platform/reflect.h"
#include "settings/AudioManager.h"

namespace Morvik {

void register_settings_types() {
  engine::TypeRegistry::instance().add(AudioManager::static_type());
}

}  // namespace Morvik
