// Cameras: position and rotation from the scene object, orthographic or perspective projection,
// and conversion between screen points and the world.
#pragma once

#include <array>

#include "platform/component.h"
#include "platform/math.h"

namespace engine {

using Mat4 = std::array<float, 16>;  // column-major

class Camera : public Component {
 public:
  Camera() { set_no_frame_hook(); }
  static const TypeInfo& static_type();
  const TypeInfo& type_info() const override { return static_type(); }

  bool orthographic = true;
  float orthographicSize = 20;  // half the visible height in world units
  float fieldOfView = 60;       // vertical, degrees
  float nearClipPlane = 0.3f;
  float farClipPlane = 1000;
  Color backgroundColor{0.53f, 0.75f, 0.9f, 1};
  // The first active camera marked main is what the window draws and the UI follows.
  bool isMain = true;

  Vec3 position() const;
  Vec3 forward() const;
  Vec3 up() const;
  Vec3 right() const;
  Mat4 view() const;
  Mat4 projection(float aspect) const;

  // Screen points are in pixels with the origin at the bottom-left (z: distance from the camera).
  Vec3 WorldToScreenPoint(Vec3 world) const;
  Vec3 ScreenToWorldPoint(Vec3 screen) const;
  // Where the ray through a screen point meets the plane y = height.
  bool ScreenToGround(Vec2 screen, float height, Vec3& out) const;
  int pixelWidth() const;
  int pixelHeight() const;

  static Camera* main(const class World& w);
};

Mat4 mat_mul(const Mat4& a, const Mat4& b);

}  // namespace engine
