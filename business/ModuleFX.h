// Effects of a business or upgrade: the flying coin and one-shot sounds.
#pragma once

#include <string>

#include "platform/animation.h"
#include "platform/component.h"
#include "platform/handle.h"
#include "platform/widgets.h"

namespace engine {
class AudioClip;
}

namespace Morvik {

class EffectPool;

class ModuleFX : public engine::Component {
 public:
  static const engine::TypeInfo& static_type();
  const engine::TypeInfo& type_info() const override { return static_type(); }

  engine::Ref<engine::Animator> AnimationController;
  engine::Ref<engine::Image> CoinIcon_Root;

  // The audio manager's pool of effect sources, cached.
  EffectPool* audioManager();

  // Plays `Clip` once on the first effect source that is not playing; nothing when all are busy.
  virtual void Play_SFX(engine::AudioClip* Clip, float Volume, bool Loop);
  // Shows the currency's icon on the coin and fires the animation trigger, unless that very
  // transition is already running.
  virtual void Play_CoinFX(const std::string& Currency_Icon, const std::string& animationName);

 private:
  engine::Ref<EffectPool> m_audioManager;
};

}  // namespace Morvik
