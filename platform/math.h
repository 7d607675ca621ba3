// Small value types shared by the engine: vectors, colours, rectangles.
#pragma once

#include <cmath>

namespace engine {

struct TypeInfo;

struct Vec2 {
  float x = 0, y = 0;
  static const TypeInfo& static_type();
  Vec2 operator+(Vec2 o) const { return {x + o.x, y + o.y}; }
  Vec2 operator-(Vec2 o) const { return {x - o.x, y - o.y}; }
  Vec2 operator*(float s) const { return {x * s, y * s}; }
  bool operator==(const Vec2&) const = default;
};

struct Vec3 {
  float x = 0, y = 0, z = 0;
  static const TypeInfo& static_type();
  Vec3 operator+(Vec3 o) const { return {x + o.x, y + o.y, z + o.z}; }
  Vec3 operator-(Vec3 o) const { return {x - o.x, y - o.y, z - o.z}; }
  Vec3 operator*(float s) const { return {x * s, y * s, z * s}; }
  Vec3 operator*(Vec3 o) const { return {x * o.x, y * o.y, z * o.z}; }
  bool operator==(const Vec3&) const = default;
  float length() const { return std::sqrt(x * x + y * y + z * z); }
};

inline float dot(Vec3 a, Vec3 b) {
  return a.x * b.x + a.y * b.y + a.z * b.z;
}
inline Vec3 cross(Vec3 a, Vec3 b) {
  return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
}
inline Vec3 normalize(Vec3 v) {
  float l = v.length();
  return l > 0 ? v * (1.f / l) : v;
}

// Rotates v by Euler angles in degrees: roll (z), then pitch (x), then yaw (y).
inline Vec3 rotate_euler(Vec3 v, Vec3 euler_deg) {
  const float k = 3.14159265358979f / 180.f;
  float cx = std::cos(euler_deg.x * k), sx = std::sin(euler_deg.x * k);
  float cy = std::cos(euler_deg.y * k), sy = std::sin(euler_deg.y * k);
  float cz = std::cos(euler_deg.z * k), sz = std::sin(euler_deg.z * k);
  Vec3 a{v.x * cz - v.y * sz, v.x * sz + v.y * cz, v.z};
  Vec3 b{a.x, a.y * cx - a.z * sx, a.y * sx + a.z * cx};
  return {b.x * cy + b.z * sy, b.y, -b.x * sy + b.z * cy};
}

struct Color {
  float r = 1, g = 1, b = 1, a = 1;
  static const TypeInfo& static_type();
  bool operator==(const Color&) const = default;
};

// A rectangle in canvas units: x, y of its top-left corner, width and height.
struct Rect {
  float x = 0, y = 0, w = 100, h = 30;
  static const TypeInfo& static_type();
  bool contains(Vec2 p) const { return p.x >= x && p.y >= y && p.x < x + w && p.y < y + h; }
  bool operator==(const Rect&) const = default;
};

}  // namespace engine
