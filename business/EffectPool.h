// The pool of sources that one-shot effects play on. The audio manager is one; ModuleFX knows it
// only as this, so that the sound effects of a business need nothing of the settings.
#pragma once

#include <vector>

#include "platform/audio.h"
#include "platform/component.h"
#include "platform/handle.h"

namespace Morvik {

class EffectPool : public engine::Component {
 public:
  static const engine::TypeInfo& static_type();

  // The pool of the audio manager that took its single instance.
  static engine::Ref<EffectPool> Instance;

  // Sources that one-shot effects are played on, first idle one first.
  std::vector<engine::Ref<engine::AudioSource>> SFX_Sources;

 protected:
  // The first pool created takes the instance.
  void take_instance() {
    if (!Instance) Instance.reset(this);
  }
};

}  // namespace Morvik
