// Registration of the camera subsystem's reflected types.
#include "camera/register_camera.h"

#include "camera/CameraController.h"
#include "camera/CameraProfile.h"
#include "camera/CanvasSetCamera.h"
#include "camera/Control.h"
#include "camera/UI_LookAtCamera.h"
#include "platform/reflect.h"

namespace Morvik {

// Adds the type descriptions of the camera profile and the four camera components to the shared
// type registry; a new reflected camera type needs its own line here.
void register_camera_types() {
  auto& r = engine::TypeRegistry::instance();
  r.add(Profile::CameraProfile::static_type());
  r.add(CameraController::static_type());
  r.add(CanvasSetCamera::static_type());
  r.add(UI_LookAtCamera::static_type());
  r.add(Control::static_type());
}

}  // namespace Morvik
