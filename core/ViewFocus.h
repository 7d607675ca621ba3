// What the game manager asks of the scene's camera: bring a scene object into view. The camera
// controller is one; the game manager builds on none of the camera.
#pragma once

#include "platform/component.h"

namespace engine {
class Object;
}

namespace Morvik {

class ViewFocus : public engine::Component {
 public:
  static const engine::TypeInfo& static_type();
  virtual void Show_Object(engine::Object* target) = 0;
};

}  // namespace Morvik
