// Registration of the settings' and audio's reflected types.
#include "settings/register_settings.h"

#include "platform/reflect.h"
#include "settings/AudioManager.h"
#include "settings/OptionRecords.h"
#include "settings/Options.h"

namespace Morvik {

// Hands the audio manager, the settings component and the four option record types to the one type
// registry, each through its own static_type(), so a single call registers them together.
void register_settings_types() {
  auto& r = engine::TypeRegistry::instance();
  r.add(AudioManager::static_type());
  r.add(Options::static_type());
  r.add(SliderPrefab::static_type());
  r.add(TogglePrefab::static_type());
  r.add(DropdownPrefab::static_type());
  r.add(ButtonPrefab::static_type());
}

}  // namespace Morvik
