// The audio manager's single instance and reflected fields.
#include "settings/AudioManager.h"

#include "platform/reflect.h"

namespace Morvik {

engine::Ref<AudioManager> AudioManager::Instance;

void AudioManager::on_create() {
  if (!Instance) Instance.reset(this);
}

const engine::TypeInfo& AudioManager::static_type() {
  static const engine::TypeInfo t =
      engine::TypeBuilder<AudioManager>("AudioManager", &engine::Component::static_type())
          .field("SFX_Sources", &AudioManager::SFX_Sources)
          .build();
  return t;
}

}  // namespace Morvik
