// The audio manager: the single instance that owns the pool of sound-effect sources.
#pragma once

#include <vector>

#include "platform/audio.h"
#include "platform/component.h"
#include "platform/handle.h"

namespace Morvik {

class AudioManager : public engine::Component {
 public:
  static const engine::TypeInfo& static_type();
  const engine::TypeInfo& type_info() const override { return static_type(); }

  // The single instance: the first audio manager created.
  static engine::Ref<AudioManager> Instance;

  // Sources that one-shot effects are played on, first idle one first.
  std::vector<engine::Ref<engine::AudioSource>> SFX_Sources;

 protected:
  void on_create() override;
};

}  // namespace Morvik
