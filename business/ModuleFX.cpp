// Effects of a business or upgrade: the coin animation and one-shot sounds.
#include "business/ModuleFX.h"

#include "business/EffectPool.h"
#include "platform/audio.h"
#include "platform/host.h"
#include "platform/reflect.h"

namespace Morvik {

EffectPool* ModuleFX::audioManager() {
  if (!m_audioManager) m_audioManager = EffectPool::Instance;
  return m_audioManager.get();
}

void ModuleFX::Play_SFX(engine::AudioClip* Clip, float Volume, bool Loop) {
  EffectPool* audio = audioManager();
  if (!audio) {
    host().log.error(
        "ModuleFX:  -Tryed to Play SFX but couldn't find an Audio Manager in the Scene!");
    return;
  }
  for (const auto& ref : audio->SFX_Sources) {
    engine::AudioSource* source = ref.get();
    if (!source || source->isPlaying()) continue;
    source->loop = Loop;
    source->volume = Volume;
    source->PlayOneShot(Clip);
    return;
  }
}

void ModuleFX::Play_CoinFX(const std::string& Currency_Icon, const std::string& animationName) {
  engine::Animator* animator = AnimationController.get();
  engine::Image* coin = CoinIcon_Root.get();
  if (!animator || !coin || Currency_Icon.empty()) return;
  if (host().display.reducedMotion) return;  // no coin bursts: the amount shows at once
  if (coin->sprite != Currency_Icon) coin->sprite = Currency_Icon;
  if (!animator->IsInTransition(animationName)) animator->SetTrigger(animationName);
}

const engine::TypeInfo& ModuleFX::static_type() {
  static const engine::TypeInfo t =
      engine::TypeBuilder<ModuleFX>("ModuleFX", &engine::Component::static_type())
          .field("AnimationController", &ModuleFX::AnimationController)
          .field("CoinIcon_Root", &ModuleFX::CoinIcon_Root)
          .method("Play_SFX", &ModuleFX::Play_SFX)
          .method("Play_CoinFX", &ModuleFX::Play_CoinFX)
          .build();
  return t;
}

}  // namespace Morvik
