// A scene element that copies the camera's rotation every frame.
#include "camera/UI_LookAtCamera.h"

#include "camera/CameraController.h"
#include "platform/object.h"
#include "platform/reflect.h"

namespace Morvik {

// At start this fills in whichever of the two objects was left unset, its own object as the one to
// turn and the controller's camera as the one to copy; each frame then copies the rotation across.
void UI_LookAtCamera::on_start() {
  if (!myTransform) myTransform.reset(&object());
  if (!lookAtTransform) {
    CameraController* controller = CameraController::Instance.get();
    if (engine::Camera* cam = controller ? controller->Camera_ToUse.get() : nullptr)
      lookAtTransform.reset(&cam->object());
  }
}

void UI_LookAtCamera::on_frame() {
  // Both handles are read anew each frame, and a frame with either one empty changes nothing.
  engine::Object* camera = lookAtTransform.get();
  engine::Object* me = myTransform.get();
  // The whole rotation is copied, roll included, so the element stays parallel to the view plane
  // and does not aim at the camera's position.
  if (camera && me) me->transform.rotation = camera->transform.rotation;
}

const engine::TypeInfo& UI_LookAtCamera::static_type() {
  static const engine::TypeInfo t =
      engine::TypeBuilder<UI_LookAtCamera>("UI_LookAtCamera", &engine::Component::static_type())
          .field("myTransform", &UI_LookAtCamera::myTransform)
          .field("lookAtTransform", &UI_LookAtCamera::lookAtTransform)
          .build();
  return t;
}

}  // namespace Morvik
