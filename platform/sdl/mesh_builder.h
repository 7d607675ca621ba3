// Procedural low-poly meshes for the shapes of the 3D view, built on the CPU once at start-up.
// A vertex's colour alpha names where its colour comes from: 0 the vertex itself, 1 the shape's
// colour, 2 its accent (both multiplied by the vertex rgb, so one mesh serves every tint).
#pragma once

#include <vector>

#include "platform/math.h"
#include "platform/shape.h"

namespace engine::sdl {

struct Vertex {
  float px, py, pz;
  float nx, ny, nz;
  float r, g, b, a;
};

enum class Tint { Own = 0, Main = 1, Accent = 2 };

class MeshBuilder {
 public:
  std::vector<Vertex> verts;

  // Flat-shaded primitives; `c` is the vertex rgb, multiplied by the tint colour unless Own.
  void tri(Vec3 a, Vec3 b, Vec3 c, Color col, Tint t);
  void quad(Vec3 a, Vec3 b, Vec3 c, Vec3 d, Color col, Tint t);  // counter-clockwise from outside
  void box(Vec3 center, Vec3 half, Color col, Tint t, float yaw_deg = 0);
  void cylinder(Vec3 base, float radius, float height, int segments, Color col, Tint t,
                float top_radius = -1);
  void cone(Vec3 base, float radius, float height, int segments, Color col, Tint t) {
    cylinder(base, radius, height, segments, col, t, 0);
  }
  void sphere(Vec3 center, Vec3 radii, int rings, int segments, Color col, Tint t,
              float jitter = 0);
  void disc(Vec3 center, float radius, int segments, Color col, Tint t);
};

// The mesh of a shape kind in unit size (footprint 1 x 1, height 1, base on y = 0). Fences are
// built for their real size instead, so posts keep their thickness: pass it in `size`.
std::vector<Vertex> build_shape_mesh(ShapeKind kind, Vec3 size = {1, 1, 1});
// Whether a kind is built for its size (and drawn with size 1).
bool shape_built_to_size(ShapeKind kind);
// Kinds that are flat on the ground and cast no shadow.
bool shape_is_flat(ShapeKind kind);

// A soft round shadow: a disc of radius 1 whose alpha falls from the centre to the rim.
std::vector<Vertex> build_shadow_disc();

}  // namespace engine::sdl
