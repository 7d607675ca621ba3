// The camera's tuning: how it pans, zooms and rotates, and the rectangle and zoom it keeps to.
#pragma once

#include <cstdint>
#include <string>

#include "platform/asset.h"
#include "platform/reflect.h"

namespace Morvik::Profile {

enum class MovementMode : int32_t {
  Keyboard = 0,
  ClickDrag = 1,
  Keyboard_and_ClickDrag = 2,
  Target_Follow = 3
};

class CameraProfile : public engine::Asset {
 public:
  static const engine::TypeInfo& static_type();
  const engine::TypeInfo& type_info() const override { return static_type(); }

  MovementMode MoveMode = MovementMode::Keyboard;
  bool Move_NearScreenEdge = true;
  int32_t ScreenBorder = 50;
  bool Can_Rotate = true;
  bool Use_SpeedBoost = true;
  bool Use_ForwardFacing = true;
  std::string ForwardBackwardInputName = "Vertical";
  std::string LeftRightInputName = "Horizontal";
  std::string MouseScrollWheelInputName = "Mouse ScrollWheel";
  // Keys by their names ("x", "left shift"); mouse buttons as "mouse 0" (left), "mouse 1"
  // (right) and "mouse 2" (middle).
  std::string ZoomInKey = "x";
  std::string ZoomOutKey = "z";
  std::string DragKey = "mouse 1";
  std::string RotateLeft = "e";
  std::string RotateRight = "q";
  std::string SpeedBoostKey = "left shift";
  float Move_Speed = 0.4f;
  float Move_SpeedMulti = 1;
  float Zoom_Speed = 0.5f;
  float Rotate_Speed = 1;
  float Rotate_SpeedMulti = 1;
  float BoostMove_SpeedMulti = 2;
  float Height = 10;
  float DownMax = -40;
  float UpMax = 40;
  float LeftMax = 0;
  float RightMax = 15;
  float ZoomMin = 6;
  float ZoomMax = 10;
  float OrthNearPlane = -10;
  float OrthFarPlane = 50;
  float FOVMin = 40;
  float FOVMax = 60;
  float PersNearPlane = 0.02f;
  float PersFarPlane = 100;

  // Authoring aids: a limit taken from where the controller's camera stands now, or opened wide.
  virtual void SetLimit_UpMax();
  virtual void ResetLimit_UpMax();
  virtual void SetLimit_DownMax();
  virtual void ResetLimit_DownMax();
  virtual void SetLimit_LeftMax();
  virtual void ResetLimit_LeftMax();
  virtual void SetLimit_RightMax();
  virtual void ResetLimit_RightMax();
};

}  // namespace Morvik::Profile

ENGINE_ENUM(
    Morvik::Profile::MovementMode, "MovementMode",
    {{"Keyboard", 0}, {"ClickDrag", 1}, {"Keyboard_and_ClickDrag", 2}, {"Target_Follow", 3}});
