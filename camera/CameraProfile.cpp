// The camera profile's fields and its authoring operations.
#include "camera/CameraProfile.h"

#include "camera/CameraController.h"
#include "platform/camera.h"
#include "platform/object.h"

namespace Morvik::Profile {

namespace {
// Where the controller's camera stands, when there is a controller with a camera.
bool CameraAt(engine::Vec3& out) {
  // Both handles may be empty, for example before a controller has been created, so each is tested
  // in turn. On false the output stays untouched, and the setters below then leave their limit as
  // it was.
  CameraController* c = CameraController::Instance.get();
  engine::Camera* cam = c ? c->Camera_ToUse.get() : nullptr;
  if (!cam) return false;
  out = cam->object().transform.position;
  return true;
}
}  // namespace

// The up and down limits lie on the z axis, not on the height y: a camera standing at (3, 10, 25)
// gives an UpMax of 25. The position is copied once, so moving the camera later does not change
// the limit.
void CameraProfile::SetLimit_UpMax() {
  if (engine::Vec3 p; CameraAt(p)) UpMax = p.z;
}
// The limit is widened to a large finite number, not switched off, and this is not the profile's
// default, which is 40.
void CameraProfile::ResetLimit_UpMax() {
  UpMax = 10000;
}
// DownMax is the low end of the z range, so it takes the same coordinate as UpMax: the camera has
// to be moved between the two calls to get a range with any depth.
void CameraProfile::SetLimit_DownMax() {
  if (engine::Vec3 p; CameraAt(p)) DownMax = p.z;
}
// The sign matters here: the low end opens towards negative z, as the high end opens towards
// positive z.
void CameraProfile::ResetLimit_DownMax() {
  DownMax = -10000;
}
// Left and right are measured along x. From a camera at (3, 10, 25) this stores 3 and ignores the
// other two coordinates.
void CameraProfile::SetLimit_LeftMax() {
  if (engine::Vec3 p; CameraAt(p)) LeftMax = p.x;
}
// Opens the low end of x; the default of a new profile is 0, so a reset widens the range and does
// not restore it.
void CameraProfile::ResetLimit_LeftMax() {
  LeftMax = -10000;
}
// Without a controller camera the old RightMax stays, so the call has no effect then.
void CameraProfile::SetLimit_RightMax() {
  if (engine::Vec3 p; CameraAt(p)) RightMax = p.x;
}
// Together with LeftMax reset to -10000 this gives a range 20000 wide in x.
void CameraProfile::ResetLimit_RightMax() {
  RightMax = 10000;
}

const engine::TypeInfo& CameraProfile::static_type() {
  using P = CameraProfile;
  // Built on the first call and kept for the life of the program. The strings are separate from
  // the member names, so renaming a member does not rename its reflected field.
  static const engine::TypeInfo t =
      engine::TypeBuilder<P>("CameraProfile")
          .field("MoveMode", &P::MoveMode)
          .field("Move_NearScreenEdge", &P::Move_NearScreenEdge)
          .field("ScreenBorder", &P::ScreenBorder)
          .field("Can_Rotate", &P::Can_Rotate)
          .field("Use_SpeedBoost", &P::Use_SpeedBoost)
          .field("Use_ForwardFacing", &P::Use_ForwardFacing)
          .field("ForwardBackwardInputName", &P::ForwardBackwardInputName)
          .field("LeftRightInputName", &P::LeftRightInputName)
          .field("MouseScrollWheelInputName", &P::MouseScrollWheelInputName)
          .field("ZoomInKey", &P::ZoomInKey)
          .field("ZoomOutKey", &P::ZoomOutKey)
          .field("DragKey", &P::DragKey)
          .field("RotateLeft", &P::RotateLeft)
          .field("RotateRight", &P::RotateRight)
          .field("SpeedBoostKey", &P::SpeedBoostKey)
          .field("Move_Speed", &P::Move_Speed)
          .field("Move_SpeedMulti", &P::Move_SpeedMulti)
          .field("Zoom_Speed", &P::Zoom_Speed)
          .field("Rotate_Speed", &P::Rotate_Speed)
          .field("Rotate_SpeedMulti", &P::Rotate_SpeedMulti)
          .field("BoostMove_SpeedMulti", &P::BoostMove_SpeedMulti)
          .field("Height", &P::Height)
          .field("DownMax", &P::DownMax)
          .field("UpMax", &P::UpMax)
          .field("LeftMax", &P::LeftMax)
          .field("RightMax", &P::RightMax)
          .field("ZoomMin", &P::ZoomMin)
          .field("ZoomMax", &P::ZoomMax)
          .field("OrthNearPlane", &P::OrthNearPlane)
          .field("OrthFarPlane", &P::OrthFarPlane)
          .field("FOVMin", &P::FOVMin)
          .field("FOVMax", &P::FOVMax)
          .field("PersNearPlane", &P::PersNearPlane)
          .field("PersFarPlane", &P::PersFarPlane)
          .method("SetLimit_UpMax", &P::SetLimit_UpMax)
          .method("ResetLimit_UpMax", &P::ResetLimit_UpMax)
          .method("SetLimit_DownMax", &P::SetLimit_DownMax)
          .method("ResetLimit_DownMax", &P::ResetLimit_DownMax)
          .method("SetLimit_LeftMax", &P::SetLimit_LeftMax)
          .method("ResetLimit_LeftMax", &P::ResetLimit_LeftMax)
          .method("SetLimit_RightMax", &P::SetLimit_RightMax)
          .method("ResetLimit_RightMax", &P::ResetLimit_RightMax)
          .build();
  return t;
}

}  // namespace Morvik::Profile
