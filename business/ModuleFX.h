// Effects of a business or upgrade: the flying coin, the amount that floats up from a collection
// and one-shot sounds.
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
  // The floating amount: a widget that rises by AmountRise units and fades over AmountSeconds,
  // and its label. With reduced motion it shows in place and fades.
  engine::Ref<engine::Widget> AmountRoot;
  engine::Ref<engine::Text> AmountText;
  float AmountSeconds = 1.4f;
  float AmountRise = 34;

  // The audio manager's pool of effect sources, cached.
  EffectPool* audioManager();

  // Plays `Clip` once on the first effect source that is not playing; nothing when all are busy.
  virtual void Play_SFX(engine::AudioClip* Clip, float Volume, bool Loop);
  // Shows the currency's icon on the coin and fires the animation trigger, unless that very
  // transition is already running.
  virtual void Play_CoinFX(const std::string& Currency_Icon, const std::string& animationName);
  // Shows `text` on the floating amount and starts it again from its place; in a session that
  // nothing draws only the label is written.
  virtual void Play_AmountFX(const std::string& text);

  // There is a floating amount and something draws this session to show it.
  bool ShowsAmount() const;
  // Seconds since the floating amount started; negative while it is not shown.
  float AmountAge() const { return amountAge_; }

 protected:
  void on_start() override;
  void on_frame() override;

 private:
  void PlaceAmount();
  float amountAge_ = -1;
  float amountY_ = 0;  // the amount's authored place
  engine::Ref<engine::PanelGroup> amountGroup_;
  engine::Ref<EffectPool> m_audioManager;
};

}  // namespace Morvik
