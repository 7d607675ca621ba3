// Effects of a business or upgrade: the coin animation and one-shot sounds.
#include "business/ModuleFX.h"

#include <algorithm>

#include "business/EffectPool.h"
#include "platform/audio.h"
#include "platform/host.h"
#include "platform/object.h"
#include "platform/reflect.h"

namespace Morvik {

// Plays one-shot sounds through a shared pool, fires the coin animation and runs the floating
// amount. The amount's state is amountAge_: negative while hidden, otherwise the seconds since it
// started. Play_AmountFX sets it to zero and wakes the component, on_frame advances and redraws
// it, and once AmountSeconds is reached it goes back to -1 and the component rests. on_start has
// to run first, because PlaceAmount measures from the height stored there.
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
    // The sources are shared, so loop and volume are written on each use; otherwise the last
    // sound's settings would carry over.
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

void ModuleFX::on_start() {
  engine::Widget* root = AmountRoot.get();
  if (!root) return;
  // Kept before anything moves the widget. PlaceAmount offsets from this height, so repeated plays
  // do not drift upward.
  amountY_ = root->rect.y;
  amountGroup_.reset(root->object().get_component<engine::PanelGroup>());
  root->object().SetActive(false);
}

bool ModuleFX::ShowsAmount() const {
  return AmountRoot && host().render.drawn;
}

void ModuleFX::Play_AmountFX(const std::string& text) {
  engine::Widget* root = AmountRoot.get();
  if (!root) return;
  if (engine::Text* label = AmountText.get()) label->set_text(text);
  if (!host().render.drawn) return;  // nothing would show it float in this session
  // Set before the next frame runs, since on_frame goes back to rest on a negative age.
  amountAge_ = 0;
  wake();
  root->object().SetActive(true);
  // Placed at once, so the widget does not appear where the last run left it, risen and faded.
  PlaceAmount();
}

void ModuleFX::on_frame() {
  if (amountAge_ < 0) {
    rest();  // until Play_AmountFX shows the amount again
    return;
  }
  amountAge_ += host().clock.unscaledDeltaTime;
  if (amountAge_ >= AmountSeconds || !AmountRoot) {
    amountAge_ = -1;
    if (engine::Widget* root = AmountRoot.get()) root->object().SetActive(false);
    return;
  }
  PlaceAmount();
}

void ModuleFX::PlaceAmount() {
  engine::Widget* root = AmountRoot.get();
  // With the defaults, an age of 0.7 s gives t = 0.5 and a rise of 34 * 0.75 = 25.5; at t = 0.8
  // the alpha is 0.2 / 0.4 = 0.5. A duration of zero or less counts as finished.
  const float t = AmountSeconds > 0 ? std::clamp(amountAge_ / AmountSeconds, 0.f, 1.f) : 1;
  // Up quickly, then slower; fully seen for the first 60%, then gone by the end.
  const float rise = host().display.reducedMotion ? 0 : AmountRise * (1 - (1 - t) * (1 - t));
  root->rect.y = amountY_ - rise;
  if (engine::PanelGroup* g = amountGroup_.get()) g->alpha = t < 0.6f ? 1 : (1 - t) / 0.4f;
}

const engine::TypeInfo& ModuleFX::static_type() {
  static const engine::TypeInfo t =
      engine::TypeBuilder<ModuleFX>("ModuleFX", &engine::Component::static_type())
          .field("AnimationController", &ModuleFX::AnimationController)
          .field("CoinIcon_Root", &ModuleFX::CoinIcon_Root)
          .field("AmountRoot", &ModuleFX::AmountRoot)
          .field("AmountText", &ModuleFX::AmountText)
          .field("AmountSeconds", &ModuleFX::AmountSeconds)
          .field("AmountRise", &ModuleFX::AmountRise)
          .method("Play_SFX", &ModuleFX::Play_SFX)
          .method("Play_CoinFX", &ModuleFX::Play_CoinFX)
          .method("Play_AmountFX", &ModuleFX::Play_AmountFX)
          .method("AmountAge", &ModuleFX::AmountAge)
          .build();
  return t;
}

}  // namespace Morvik
