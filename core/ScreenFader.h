// What the game manager asks of the scene's fader: cover the screen in a colour, or clear it.
// The scene fader is one; the game manager builds on none of the presentation.
#pragma once

#include "platform/component.h"
#include "platform/math.h"

namespace Morvik {

class ScreenFader : public engine::Component {
 public:
  static const engine::TypeInfo& static_type();
  // Fades in (the cover clears) or out (it darkens) from `color`, at once or after a pause.
  virtual void FadeAndLoadLevel(engine::Color color, bool fadeIn, bool delayFade) = 0;
};

}  // namespace Morvik
