// The scene fader's fades: the cover clears after the scene has been up for a moment, or darkens.
#include "ui/SceneFader.h"

#include <algorithm>

#include "platform/host.h"
#include "platform/object.h"
#include "platform/reflect.h"
#include "platform/world.h"

namespace Morvik {

// Fades a cover image over the scene by changing its alpha from frame to frame. A request sets the
// colour, makes the image catch presses and turns the cover on, then starts a routine at once or
// after a pause. The fade-in routine ends by turning the cover off; the fade-out routine leaves it
// up and invokes OnFadedOut.
engine::Ref<SceneFader> SceneFader::Instance;

void SceneFader::on_create() {
  if (!Instance) Instance.reset(this);
}

engine::Object* SceneFader::Cover() {
  // With no cover set, the fader's own object serves as one.
  if (!LevelLoadFadeobj) LevelLoadFadeobj.reset(&object());
  return LevelLoadFadeobj.get();
}

bool SceneFader::Covering() {
  engine::Object* cover = Cover();
  return cover && cover->activeInHierarchy();
}

engine::Image* SceneFader::Image() {
  if (!fadeImage) fadeImage.reset(object().get_component<engine::Image>());
  return fadeImage.get();
}

void SceneFader::SetAlpha(float alpha) {
  // Clamping absorbs the overshoot of the last frame: with a length of 1.5 and t at 1.6, a fade-in
  // would otherwise set about -0.07.
  if (engine::Image* image = Image()) image->color.a = std::clamp(alpha, 0.f, 1.f);
}

void SceneFader::FadeAndLoadLevel(engine::Color color, bool fadeIn, bool delayFade) {
  if (delayFade) {
    // DelayedFade takes no arguments, so the direction waits here until it runs.
    chosen_fadeIn = fadeIn;
    chosen_color = color;
  }
  if (engine::Image* image = Image()) {
    image->color = color;
    image->raycastTarget = true;
  }
  if (engine::Object* cover = Cover()) cover->SetActive(true);
  if (delayFade)
    invoke_later("DelayedFade", DelayFadeLength);
  else
    Start(fadeIn);
}

void SceneFader::DelayedFade() {
  Start(chosen_fadeIn);
}

void SceneFader::Start(bool fadeIn) {
  engine::RoutineId& running = fadeIn ? fadingIn_ : fadingOut_;
  // Stops a fade already running in the same direction, so that two copies don't both drive the
  // alpha.
  if (running) stop_routine(running);
  running = start_routine(fadeIn ? FadeInRoutine() : FadeOutRoutine());
}

engine::Routine SceneFader::FadeInRoutine() {
  const engine::FrameClock& clock = host().clock;
  float t = 0;
  while (t < fadeInLength) {
    // Time counts only after the level has been up for 0.8 s, so with a length of 1.5 a fade-in
    // started at load ends after about 2.3 s.
    if (clock.timeSinceLevelLoad > 0.8) {
      t += clock.deltaTime;
      SetAlpha(fadeInLength > 0 ? 1 - t / fadeInLength : 0);
      // Once the scene shows through more than the cover, presses reach the scene.
      if (engine::Image* image = Image()) image->raycastTarget = image->color.a >= 0.5f;
    }
    co_await engine::next_frame();
  }
  if (engine::Object* cover = Cover()) cover->SetActive(false);
  fadingIn_ = 0;
}

engine::Routine SceneFader::FadeOutRoutine() {
  const engine::FrameClock& clock = host().clock;
  SetAlpha(0);
  float t = 0;
  while (t < fadeOutLength) {
    t += clock.deltaTime;
    SetAlpha(t / fadeOutLength);
    co_await engine::next_frame();
  }
  // Cleared before the event, so a listener that starts another fade-out neither stops the routine
  // that is calling it nor has its new id wiped.
  fadingOut_ = 0;
  OnFadedOut.invoke();
}

const engine::TypeInfo& SceneFader::static_type() {
  using F = SceneFader;
  static const engine::TypeInfo t =
      engine::TypeBuilder<F>("SceneFader", &ScreenFader::static_type())
          .field("DelayFadeLength", &F::DelayFadeLength)
          .field("fadeInLength", &F::fadeInLength)
          .field("fadeOutLength", &F::fadeOutLength)
          .field("LevelLoadFadeobj", &F::LevelLoadFadeobj)
          .field("fadeImage", &F::fadeImage)
          .field("chosen_color", &F::chosen_color)
          .field("chosen_fadeIn", &F::chosen_fadeIn)
          .event("OnFadedOut", &F::OnFadedOut)
          .method("FadeAndLoadLevel", &F::FadeAndLoadLevel)
          .method("DelayedFade", &F::DelayedFade)
          .build();
  return t;
}

}  // namespace Morvik
