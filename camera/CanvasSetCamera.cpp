// The UI root's camera, taken from the camera controller at start.
#include "camera/CanvasSetCamera.h"

#include "camera/CameraController.h"
#include "platform/host.h"
#include "platform/object.h"
#include "platform/reflect.h"

namespace Morvik {

// At start this fills an unset canvas from the component's own object, then gives that canvas the
// controller's UI camera, so the controller must exist with its UI camera set by then.
void CanvasSetCamera::on_start() {
  if (!canvas) canvas.reset(object().get_component<engine::Canvas>());
  CameraController* controller = CameraController::Instance.get();
  engine::Camera* ui = controller ? controller->UI_Camera.get() : nullptr;
  // A missing controller and a controller without a UI camera end here alike, and the canvas keeps
  // the camera it had.
  if (!ui) {
    host().log.error(
        "CanvasSetCamera:  -UI Camera NOTSET! Please set the UI Camera to the Camera Controller!");
    return;
  }
  if (engine::Canvas* c = canvas.get()) c->worldCamera.reset(ui);
}

const engine::TypeInfo& CanvasSetCamera::static_type() {
  static const engine::TypeInfo t =
      engine::TypeBuilder<CanvasSetCamera>("CanvasSetCamera", &engine::Component::static_type())
          .field("canvas", &CanvasSetCamera::canvas)
          .build();
  return t;
}

}  // namespace Morvik
