// The scene fader: a full-screen cover whose colour fades in or out, at once or after a pause.
#pragma once

#include "core/ScreenFader.h"
#include "platform/component.h"
#include "platform/event.h"
#include "platform/handle.h"
#include "platform/math.h"
#include "platform/widgets.h"

namespace Morvik {

class SceneFader : public ScreenFader {
 public:
  static const engine::TypeInfo& static_type();
  const engine::TypeInfo& type_info() const override { return static_type(); }

  // The single instance: the first scene fader created.
  static engine::Ref<SceneFader> Instance;

  float DelayFadeLength = 2.5f;
  float fadeInLength = 1.5f;
  float fadeOutLength = 2;
  engine::Ref<engine::Object> LevelLoadFadeobj;
  engine::Ref<engine::Image> fadeImage;
  engine::Color chosen_color{0, 0, 0, 1};
  bool chosen_fadeIn = false;
  // Invoked when a fade-out has covered the screen: where the scene hangs what follows (a reload).
  engine::Event OnFadedOut;

  void FadeAndLoadLevel(engine::Color color, bool fadeIn, bool delayFade) override;
  virtual void DelayedFade();

  // The cover and its image, looked up on first use.
  engine::Object* Cover();
  // Whether the cover is up: the scene is hidden, or partly, behind it.
  bool Covering();
  engine::Image* Image();

 protected:
  void on_create() override;

 private:
  void Start(bool fadeIn);
  engine::Routine FadeInRoutine();
  engine::Routine FadeOutRoutine();
  void SetAlpha(float alpha);

  engine::RoutineId fadingIn_ = 0, fadingOut_ = 0;
};

}  // namespace Morvik
