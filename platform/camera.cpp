// Camera projection and screen conversions.
#include "platform/camera.h"

#include <cmath>

#include "platform/host.h"
#include "platform/object.h"
#include "platform/reflect.h"
#include "platform/world.h"

namespace engine {

namespace {
// Turns a camera object's position and rotation into view and projection matrices, and converts
// points between world and screen. WorldToScreenPoint multiplies projection by view and scales the
// result to pixels. ScreenToWorldPoint goes back without inverting a matrix, from the camera's
// axes and the size or angle of its view, and ScreenToGround builds a ray from two such calls. The
// axes are worked out again on each call, so nothing here needs refreshing after a move.
constexpr float kDeg = 3.14159265358979f / 180.f;

// w comes back undivided, so the caller must do the perspective divide.
Vec3 transform_point(const Mat4& m, Vec3 p, float& w) {
  float x = m[0] * p.x + m[4] * p.y + m[8] * p.z + m[12];
  float y = m[1] * p.x + m[5] * p.y + m[9] * p.z + m[13];
  float z = m[2] * p.x + m[6] * p.y + m[10] * p.z + m[14];
  w = m[3] * p.x + m[7] * p.y + m[11] * p.z + m[15];
  return {x, y, z};
}
}  // namespace

// Element (row, column) sits at column * 4 + row. The product applies b first, then a, which is
// why projection comes before view in the call.
Mat4 mat_mul(const Mat4& a, const Mat4& b) {
  Mat4 r{};
  for (int c = 0; c < 4; ++c)
    for (int rr = 0; rr < 4; ++rr) {
      float s = 0;
      for (int k = 0; k < 4; ++k) s += a[k * 4 + rr] * b[c * 4 + k];
      r[c * 4 + rr] = s;
    }
  return r;
}

Vec3 Camera::position() const {
  return object().world_position();
}
// Rotation (0, 0, 0) looks along +z with +y up; pitch 90 looks straight down.
Vec3 Camera::forward() const {
  return normalize(rotate_euler({0, 0, 1}, object().transform.rotation));
}
Vec3 Camera::up() const {
  return normalize(rotate_euler({0, 1, 0}, object().transform.rotation));
}
Vec3 Camera::right() const {
  return normalize(rotate_euler({1, 0, 0}, object().transform.rotation));
}

Mat4 Camera::view() const {
  // The last column is the negated position measured along each view axis, so the camera itself
  // maps to the origin.
  Vec3 f = forward(), u = up(), r = right(), p = position();
  // Right-handed view space looking down -z: x = right, y = up, z = -forward.
  return Mat4{r.x, u.x, -f.x, 0, r.y,        u.y,        -f.y,      0,
              r.z, u.z, -f.z, 0, -dot(r, p), -dot(u, p), dot(f, p), 1};
}

Mat4 Camera::projection(float aspect) const {
  float n = nearClipPlane, f = farClipPlane;
  if (orthographic) {
    // Half the visible height and width. With size 20 and aspect 2, rr is 40, and a point 40 units
    // to the right lands at x = 1, the screen's edge.
    float t = orthographicSize, rr = orthographicSize * aspect;
    return Mat4{1 / rr, 0, 0, 0, 0, 1 / t, 0, 0, 0, 0, -2 / (f - n), 0, 0, 0, -(f + n) / (f - n),
                1};
  }
  // For 60 degrees this is 1 / tan(30) = 1.73. The -1 in the matrix makes w the distance ahead of
  // the camera, so dividing by it shrinks far things.
  float k = 1.f / std::tan(fieldOfView * kDeg * 0.5f);
  return Mat4{k / aspect,           0, 0, 0, 0, k, 0, 0, 0, 0, -(f + n) / (f - n), -1, 0, 0,
              -2 * f * n / (f - n), 0};
}

int Camera::pixelWidth() const {
  return host().screen.width;
}
int Camera::pixelHeight() const {
  return host().screen.height;
}

Vec3 Camera::WorldToScreenPoint(Vec3 world) const {
  float wpx = static_cast<float>(pixelWidth()), hpx = static_cast<float>(pixelHeight());
  Mat4 vp = mat_mul(projection(wpx / std::max(hpx, 1.f)), view());
  float w = 1;
  Vec3 c = transform_point(vp, world, w);
  // In perspective, a point level with the camera has w = 0; this avoids dividing by it.
  if (w == 0) w = 1e-6f;
  float dist = dot(world - position(), forward());
  // Maps -1..1 to 0..width: 0.5 on a 1000 pixel screen gives 750.
  return {(c.x / w * 0.5f + 0.5f) * wpx, (c.y / w * 0.5f + 0.5f) * hpx, dist};
}

Vec3 Camera::ScreenToWorldPoint(Vec3 screen) const {
  float wpx = static_cast<float>(pixelWidth()), hpx = static_cast<float>(pixelHeight());
  float nx = screen.x / wpx * 2 - 1, ny = screen.y / hpx * 2 - 1;
  float aspect = wpx / std::max(hpx, 1.f);
  if (orthographic) {
    return position() + right() * (nx * orthographicSize * aspect) +
           up() * (ny * orthographicSize) + forward() * screen.z;
  }
  float t = std::tan(fieldOfView * kDeg * 0.5f);
  Vec3 dir = normalize(forward() + right() * (nx * t * aspect) + up() * (ny * t));
  return position() + dir * screen.z;
}

bool Camera::ScreenToGround(Vec2 screen, float height, Vec3& out) const {
  // Depths 0 and 1 give the ray's start and direction in either projection.
  Vec3 a = ScreenToWorldPoint({screen.x, screen.y, 0});
  Vec3 b = ScreenToWorldPoint({screen.x, screen.y, 1});
  Vec3 d = b - a;
  // A level ray has no single meeting point; out is left untouched.
  if (std::fabs(d.y) < 1e-6f) return false;
  // From y = 10 with d.y = -0.5 to height 0, t = -10 / -0.5 = 20.
  float t = (height - a.y) / d.y;
  out = a + d * t;
  return true;
}

// Without an active camera marked isMain, the first active one found is used, or null when there
// is none.
Camera* Camera::main(const World& w) {
  Camera* any = nullptr;
  for (Component* c : w.components())
    if (auto* cam = dynamic_cast<Camera*>(c); cam && cam->active_and_enabled()) {
      if (cam->isMain) return cam;
      if (!any) any = cam;
    }
  return any;
}

const TypeInfo& Camera::static_type() {
  static const TypeInfo t = TypeBuilder<Camera>("Camera", &Component::static_type())
                                .field("orthographic", &Camera::orthographic)
                                .field("orthographicSize", &Camera::orthographicSize)
                                .field("fieldOfView", &Camera::fieldOfView)
                                .field("nearClipPlane", &Camera::nearClipPlane)
                                .field("farClipPlane", &Camera::farClipPlane)
                                .field("backgroundColor", &Camera::backgroundColor)
                                .field("isMain", &Camera::isMain)
                                .build();
  return t;
}

}  // namespace engine
