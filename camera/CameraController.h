// The camera controller: pans, zooms and rotates the scene camera from keys, mouse and touch,
// follows a target, glides to show a scene object, and keeps the camera within its profile.
#pragma once

#include <cstdint>
#include <string>

#include "camera/CameraProfile.h"
#include "core/ViewFocus.h"
#include "platform/camera.h"
#include "platform/component.h"
#include "platform/handle.h"
#include "platform/math.h"

namespace engine {
class Input;
class Object;
}  // namespace engine

namespace Morvik {

class CameraController : public ViewFocus {
 public:
  static const engine::TypeInfo& static_type();
  const engine::TypeInfo& type_info() const override { return static_type(); }

  // The single instance: the first camera controller created.
  static engine::Ref<CameraController> Instance;

  Profile::CameraProfile* Camera_Profile = nullptr;
  engine::Ref<engine::Camera> Camera_ToUse;
  engine::Ref<engine::Camera> UI_Camera;
  engine::Ref<engine::Object> FollowTarget;
  engine::Vec3 TargetOffset;
  int32_t checkMove = 0;
  engine::Vec3 CamOrigin;
  engine::Vec3 Difference;
  // How long the glide of Show_Object takes, in seconds of game time.
  float Show_Seconds = 0.8f;

 protected:
  void on_create() override;
  void on_frame() override;

 public:
  virtual void Setup_CameraToUse();
  virtual void Inputs_Keyboard();
  virtual void Inputs_ClickDrag();
  virtual void Update_Zoomings(double deltaM);
  virtual void Update_MoveScreenEdge();
  virtual void Update_Movement();
  virtual void Update_Rotation();
  virtual void Update_Zooming();
  virtual void Update_Limits();

  // Glides the camera until the object stands in the middle of the view, unless it is well in
  // view already; the player's own panning takes over at once.
  void Show_Object(engine::Object* target) override;
  bool IsShowing() const { return glide_; }

  // The pinch's change from two touches: the shrinking of their distance in whole pixels, over 10.
  static double PinchDelta(const engine::Input& input);

 private:
  // The profile's numbers as the controller uses them: a fault is replaced by a safe value.
  struct Tuning {
    float move = 40, rotate = 100, zoom = 25, boost = 2;
    float height = 10, down = -40, up = 40, left = 0, right = 15;
    float zoomMin = 6, zoomMax = 10, fovMin = 40, fovMax = 60;
    int32_t border = 50;
  };
  // Reads the tuning for this frame; false without a profile or a camera (logged once).
  bool Ready();
  bool Usable() const { return Camera_Profile && Camera_ToUse; }
  void Check(const Profile::CameraProfile& p);
  void LogOnce(uint32_t bit, const std::string& text);

  bool KeyHeld(const std::string& key) const;
  bool KeyDown(const std::string& key) const;
  // The drag key, or a finger on the screen (the first touch counts as the pointer and the key).
  bool DragHeld() const;
  bool DragDown() const;
  engine::Vec2 PointerPosition() const;
  engine::Vec3 DragOrigin() const;
  engine::Vec3 Ground() const;
  float PanSpeed() const;
  engine::Vec3 Forward() const;
  engine::Vec3 Right() const;
  void Move(engine::Vec3 delta);
  static void Zoom(engine::Camera& cam, float amount);
  void ClampZoom(engine::Camera& cam) const;
  // Where the camera stands to have `point` in the middle of its view, within the limits.
  engine::Vec3 StandFor(engine::Vec3 point) const;
  void Glide();
  bool PlayerMoves() const;

  Tuning tuning_;  // what the frame uses
  const Profile::CameraProfile* checked_ = nullptr;
  bool noProfileLogged_ = false, noCameraLogged_ = false, noTargetLogged_ = false;
  uint32_t reported_ = 0;  // faults already logged, one bit each
  bool dragging_ = false;  // a drag that began over the zoo, not over a widget
  bool glide_ = false;
  float glideTime_ = 0;
  engine::Vec3 glideFrom_, glideTo_;
};

}  // namespace Morvik
