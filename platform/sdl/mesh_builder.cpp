// Procedural low-poly meshes: primitives and the shape kinds built from them.
#include "platform/sdl/mesh_builder.h"

#include <algorithm>
#include <cmath>

namespace engine::sdl {

namespace {

// Turns shape kinds into plain triangle lists, three unshared vertices each, with the tint choice
// packed into the vertex alpha. Closed solids go through tri_out(), which orients each triangle by
// a point inside the solid, while open faces such as roofs, fins and gables call tri() or quad()
// directly and rely on their corner order. build_shape_mesh() picks a builder, runs it on a fresh
// MeshBuilder and moves the vertices out. build_shadow_disc() stands apart: it writes its own
// vertices, with real opacity in the alpha slot.
constexpr float kPi = 3.14159265358979f;

const Color kWhite{1, 1, 1, 1};
const Color kWood{0.58f, 0.40f, 0.24f, 1};
const Color kDarkWood{0.36f, 0.24f, 0.15f, 1};
const Color kCream{0.96f, 0.92f, 0.82f, 1};
const Color kBlack{0.08f, 0.08f, 0.08f, 1};
const Color kOrange{0.95f, 0.6f, 0.15f, 1};
const Color kGlass{0.65f, 0.82f, 0.95f, 1};

// A grey for the vertex colour. Multiplied by the tint it darkens a part: shade(0.8f) under a tint
// of 0.5 gives 0.4.
Color shade(float k) {
  return {k, k, k, 1};
}

Vertex vert(Vec3 p, Vec3 n, Color c, Tint t) {
  return {p.x, p.y, p.z, n.x, n.y, n.z, c.r, c.g, c.b, static_cast<float>(t)};
}

// Deterministic jitter in [-1, 1] for rocks.
float hash01(int i, int j) {
  // Unsigned arithmetic wraps, so a pair of indices gives the same value on each run. The low 16
  // bits map to the range: 0 gives -1 and 65535 gives 65535 / 32767.5 - 1 = 1.
  unsigned h = static_cast<unsigned>(i) * 73856093u ^ static_cast<unsigned>(j) * 19349663u;
  h = (h ^ (h >> 13)) * 1274126177u;
  return static_cast<float>(h & 0xffff) / 32767.5f - 1.f;
}

}  // namespace

// Corner order decides the normal: a=(0,0,0), b=(1,0,0), c=(0,0,-1) give (0,1,0). The three
// vertices share it, which is what makes the face flat.
void MeshBuilder::tri(Vec3 a, Vec3 b, Vec3 c, Color col, Tint t) {
  Vec3 n = normalize(cross(b - a, c - a));
  verts.push_back(vert(a, n, col, t));
  verts.push_back(vert(b, n, col, t));
  verts.push_back(vert(c, n, col, t));
}

// Splits along the a-c diagonal, so the corners must run round the edge in order.
void MeshBuilder::quad(Vec3 a, Vec3 b, Vec3 c, Vec3 d, Color col, Tint t) {
  tri(a, b, c, col, t);
  tri(a, c, d, col, t);
}

namespace {
// A triangle facing away from `inside` (for convex solids).
void tri_out(MeshBuilder& m, Vec3 a, Vec3 b, Vec3 c, Vec3 inside, Color col, Tint t) {
  Vec3 n = cross(b - a, c - a);
  Vec3 mid = (a + b + c) * (1.f / 3);
  // Just the sign matters: it tells which side of the face `inside` lies on. Swapping two corners
  // reverses the winding, and tri() then derives the flipped normal.
  if (dot(n, mid - inside) < 0) std::swap(b, c);
  m.tri(a, b, c, col, t);
}
}  // namespace

// Corners are unit signs scaled by the half sizes, turned about the vertical axis and moved to the
// centre, so `half` is measured before the turn. At yaw 90 the local +z side ends up facing +x.
void MeshBuilder::box(Vec3 center, Vec3 half, Color col, Tint t, float yaw_deg) {
  float cy = std::cos(yaw_deg * kPi / 180), sy = std::sin(yaw_deg * kPi / 180);
  auto p = [&](float x, float y, float z) {
    float lx = x * half.x, lz = z * half.z;
    return Vec3{center.x + lx * cy + lz * sy, center.y + y * half.y, center.z - lx * sy + lz * cy};
  };
  Vec3 c[8] = {p(-1, -1, -1), p(1, -1, -1), p(1, 1, -1), p(-1, 1, -1),
               p(-1, -1, 1),  p(1, -1, 1),  p(1, 1, 1),  p(-1, 1, 1)};
  // Each row walks round one face; the direction is free because tri_out() settles the winding.
  const int faces[6][4] = {{0, 1, 2, 3}, {5, 4, 7, 6}, {4, 0, 3, 7},
                           {1, 5, 6, 2}, {3, 2, 6, 7}, {4, 5, 1, 0}};
  for (auto& f : faces) {
    tri_out(*this, c[f[0]], c[f[1]], c[f[2]], center, col, t);
    tri_out(*this, c[f[0]], c[f[2]], c[f[3]], center, col, t);
  }
}

void MeshBuilder::cylinder(Vec3 base, float radius, float height, int segments, Color col, Tint t,
                           float top_radius) {
  // The negative default means a straight cylinder, while exactly 0 asks for a point, which is
  // what cone() passes.
  if (top_radius < 0) top_radius = radius;
  Vec3 inside = base + Vec3{0, height * 0.5f, 0};
  Vec3 top = base + Vec3{0, height, 0};
  for (int i = 0; i < segments; ++i) {
    float a0 = 2 * kPi * i / segments, a1 = 2 * kPi * (i + 1) / segments;
    Vec3 b0 = base + Vec3{std::cos(a0) * radius, 0, std::sin(a0) * radius};
    Vec3 b1 = base + Vec3{std::cos(a1) * radius, 0, std::sin(a1) * radius};
    Vec3 t0 = top + Vec3{std::cos(a0) * top_radius, 0, std::sin(a0) * top_radius};
    Vec3 t1 = top + Vec3{std::cos(a1) * top_radius, 0, std::sin(a1) * top_radius};
    // A top radius of 0 would collapse t0 and t1 into `top` and leave triangles without area or a
    // usable normal, so a cone gets one side triangle per segment and no cap.
    if (top_radius > 0) {
      tri_out(*this, b0, b1, t1, inside, col, t);
      tri_out(*this, b0, t1, t0, inside, col, t);
      tri_out(*this, top, t0, t1, inside, col, t);
    } else {
      tri_out(*this, b0, b1, top, inside, col, t);
    }
    tri_out(*this, base, b0, b1, inside, col, t);
  }
}

void MeshBuilder::sphere(Vec3 center, Vec3 radii, int rings, int segments, Color col, Tint t,
                         float jitter) {
  auto p = [&](int ring, int seg) {
    // Ring 0 is the top pole and ring `rings` the bottom one. Wrapping `seg` makes the last column
    // reuse the angle and jitter of column 0, so the surface closes without a gap.
    float v = kPi * ring / rings, u = 2 * kPi * (seg % segments) / segments;
    float k = 1;
    // The poles stay unjittered: each segment would otherwise hash its own pole point and the tips
    // would split open. With jitter 0.18 the other points lie at 0.82 to 1.18 of the radius.
    if (jitter > 0 && ring > 0 && ring < rings) k += jitter * hash01(ring, seg % segments);
    return center + Vec3{std::sin(v) * std::cos(u) * radii.x * k, std::cos(v) * radii.y * k,
                         std::sin(v) * std::sin(u) * radii.z * k};
  };
  for (int r = 0; r < rings; ++r)
    for (int s = 0; s < segments; ++s) {
      Vec3 a = p(r, s), b = p(r, s + 1), c = p(r + 1, s + 1), d = p(r + 1, s);
      // At the top pole a and b coincide, at the bottom one c and d do, so each end row keeps the
      // one triangle that has area. 7 rings and 12 segments give 12 * (2 * 7 - 2) = 144 triangles.
      if (r > 0) tri_out(*this, a, b, c, center, col, t);
      if (r < rings - 1) tri_out(*this, a, c, d, center, col, t);
    }
}

void MeshBuilder::disc(Vec3 center, float radius, int segments, Color col, Tint t) {
  for (int i = 0; i < segments; ++i) {
    float a0 = 2 * kPi * i / segments, a1 = 2 * kPi * (i + 1) / segments;
    Vec3 b0 = center + Vec3{std::cos(a0) * radius, 0, std::sin(a0) * radius};
    Vec3 b1 = center + Vec3{std::cos(a1) * radius, 0, std::sin(a1) * radius};
    // A point one unit below serves as the inside, so the normals point up.
    tri_out(*this, center, b0, b1, center - Vec3{0, 1, 0}, col, t);
  }
}

namespace {

// Faces +z and stands on y = 0: the legs are centred at 0.2 with a half height of 0.2. The loops
// over -1 and 1 mirror the paired parts across x, and the legs across z too.
void build_animal(MeshBuilder& m) {
  const Color body = kWhite, dark = shade(0.8f);
  m.box({0, 0.56f, 0}, {0.22f, 0.18f, 0.36f}, body, Tint::Main);          // body
  m.box({0, 0.82f, 0.42f}, {0.15f, 0.14f, 0.15f}, body, Tint::Main);      // head
  m.box({0, 0.76f, 0.6f}, {0.09f, 0.07f, 0.05f}, kWhite, Tint::Accent);   // snout
  m.box({0, 0.78f, 0.655f}, {0.035f, 0.025f, 0.01f}, kBlack, Tint::Own);  // nose
  for (float s : {-1.f, 1.f}) {
    m.box({s * 0.1f, 0.99f, 0.4f}, {0.04f, 0.05f, 0.03f}, kWhite, Tint::Accent);    // ears
    m.box({s * 0.08f, 0.87f, 0.575f}, {0.025f, 0.025f, 0.01f}, kBlack, Tint::Own);  // eyes
    for (float f : {-1.f, 1.f})
      m.box({s * 0.14f, 0.2f, f * 0.25f}, {0.06f, 0.2f, 0.06f}, dark, Tint::Main);  // legs
  }
  m.box({0, 0.62f, -0.42f}, {0.03f, 0.03f, 0.08f}, kWhite, Tint::Accent);  // tail
  m.box({0, 0.5f, 0.02f}, {0.2f, 0.1f, 0.3f}, kWhite, Tint::Accent);       // belly patch
}

void build_bird(MeshBuilder& m) {
  m.sphere({0, 0.55f, 0}, {0.18f, 0.2f, 0.27f}, 5, 8, kWhite, Tint::Main);
  m.box({0, 0.72f, 0.14f}, {0.05f, 0.1f, 0.05f}, kWhite, Tint::Main);  // neck
  m.sphere({0, 0.86f, 0.18f}, {0.1f, 0.1f, 0.1f}, 4, 7, kWhite, Tint::Main);
  m.box({0, 0.85f, 0.31f}, {0.03f, 0.025f, 0.06f}, kOrange, Tint::Own);  // beak
  for (float s : {-1.f, 1.f}) {
    m.box({s * 0.05f, 0.89f, 0.26f}, {0.015f, 0.015f, 0.01f}, kBlack, Tint::Own);
    m.box({s * 0.18f, 0.58f, -0.03f}, {0.03f, 0.11f, 0.19f}, kWhite, Tint::Accent);  // wings
    m.box({s * 0.07f, 0.18f, 0}, {0.02f, 0.18f, 0.02f}, kOrange, Tint::Own);         // legs
  }
  m.box({0, 0.56f, -0.3f}, {0.1f, 0.035f, 0.1f}, kWhite, Tint::Accent);  // tail
}

void build_fish(MeshBuilder& m) {
  m.sphere({0, 0.5f, 0.05f}, {0.12f, 0.24f, 0.38f}, 5, 8, kWhite, Tint::Main);
  // Fins have no thickness, so each is added twice with the corner order reversed, which gives
  // each side its own normal for the lighting.
  Vec3 a{0, 0.5f, -0.28f}, b{0, 0.75f, -0.55f}, c{0, 0.25f, -0.55f};
  m.tri(a, b, c, kWhite, Tint::Accent);  // tail, both sides
  m.tri(a, c, b, kWhite, Tint::Accent);
  Vec3 d{0, 0.72f, 0.12f}, e{0, 0.86f, -0.12f}, f{0, 0.72f, -0.16f};
  m.tri(d, e, f, kWhite, Tint::Accent);  // dorsal fin
  m.tri(d, f, e, kWhite, Tint::Accent);
  for (float s : {-1.f, 1.f})
    m.box({s * 0.1f, 0.56f, 0.28f}, {0.02f, 0.03f, 0.03f}, kBlack, Tint::Own);
}

void build_tree(MeshBuilder& m) {
  m.cylinder({0, 0, 0}, 0.07f, 0.35f, 6, kWood, Tint::Own);
  m.cone({0, 0.25f, 0}, 0.4f, 0.45f, 7, shade(0.85f), Tint::Main);
  m.cone({0, 0.5f, 0}, 0.3f, 0.5f, 7, kWhite, Tint::Main);
}

void build_bush(MeshBuilder& m) {
  m.sphere({-0.18f, 0.26f, 0}, {0.28f, 0.26f, 0.28f}, 4, 7, shade(0.9f), Tint::Main);
  m.sphere({0.2f, 0.24f, 0.06f}, {0.25f, 0.24f, 0.25f}, 4, 7, shade(0.95f), Tint::Main);
  m.sphere({0, 0.38f, -0.06f}, {0.25f, 0.25f, 0.25f}, 4, 7, kWhite, Tint::Main);
}

void build_stall(MeshBuilder& m) {
  m.box({0, 0.36f, -0.36f}, {0.45f, 0.36f, 0.05f}, kCream, Tint::Own);  // back wall
  m.box({0, 0.2f, 0.28f}, {0.45f, 0.2f, 0.14f}, kWhite, Tint::Accent);  // counter
  m.box({0, 0.415f, 0.28f}, {0.47f, 0.015f, 0.16f}, kWood, Tint::Own);  // counter top
  m.box({0, 0.2f, 0.425f}, {0.4f, 0.05f, 0.005f}, kWhite, Tint::Main);  // counter band
  for (float sx : {-1.f, 1.f})
    for (float sz : {-1.f, 1.f})
      m.box({sx * 0.43f, 0.38f, sz * 0.4f}, {0.025f, 0.38f, 0.025f}, kWhite, Tint::Own);
  // Striped gabled roof: ridge along z at the centre, stripes across x.
  const float x0 = -0.56f, x1 = 0.56f, eave = 0.74f, ridge = 1.0f, zr = 0.56f;
  // Six stripes over 1.12 units are about 0.187 wide each: stripe 0 runs from -0.56 to -0.373 in
  // the main colour, stripe 1 follows in the accent.
  const int stripes = 6;
  for (int i = 0; i < stripes; ++i) {
    float a = x0 + (x1 - x0) * i / stripes, b = x0 + (x1 - x0) * (i + 1) / stripes;
    Tint t = i % 2 == 0 ? Tint::Main : Tint::Accent;
    m.quad({a, eave, zr}, {b, eave, zr}, {b, ridge, 0}, {a, ridge, 0}, kWhite, t);
    m.quad({b, eave, -zr}, {a, eave, -zr}, {a, ridge, 0}, {b, ridge, 0}, kWhite, t);
    // Underside, seen from below the awning.
    m.quad({a, eave, zr}, {a, ridge, 0}, {b, ridge, 0}, {b, eave, zr}, shade(0.7f), t);
    m.quad({b, eave, -zr}, {b, ridge, 0}, {a, ridge, 0}, {a, eave, -zr}, shade(0.7f), t);
    // Scalloped valance along the front.
    float mid = (a + b) / 2;
    m.tri({a, eave, zr + 0.001f}, {mid, eave - 0.09f, zr + 0.001f}, {b, eave, zr + 0.001f}, kWhite,
          t == Tint::Main ? Tint::Accent : Tint::Main);
  }
  for (float sx : {-1.f, 1.f}) {
    float x = sx * 0.56f;
    Vec3 p0{x, eave, zr}, p1{x, eave, -zr}, p2{x, ridge, 0};
    if (sx > 0)
      m.tri(p0, p1, p2, shade(0.9f), Tint::Main);
    else
      m.tri(p0, p2, p1, shade(0.9f), Tint::Main);
  }
}

void build_sign(MeshBuilder& m) {
  m.box({0, 0.35f, 0}, {0.04f, 0.35f, 0.04f}, kWood, Tint::Own);
  m.box({0, 0.74f, 0}, {0.42f, 0.22f, 0.04f}, kWhite, Tint::Main);
  // The two accent bars stand out from the board by 0.005 and 0.006, so their faces don't share a
  // plane where they cross and fight over depth.
  m.box({0, 0.74f, 0}, {0.36f, 0.05f, 0.045f}, kWhite, Tint::Accent);
  m.box({0, 0.74f, 0}, {0.05f, 0.17f, 0.046f}, kWhite, Tint::Accent);
}

void build_house(MeshBuilder& m) {
  m.box({0, 0.3f, 0}, {0.45f, 0.3f, 0.4f}, kWhite, Tint::Main);
  const float x = 0.5f, z = 0.46f, eave = 0.6f, ridge = 1.0f;
  m.quad({-x, eave, z}, {x, eave, z}, {x, ridge, 0}, {-x, ridge, 0}, kWhite, Tint::Accent);
  m.quad({x, eave, -z}, {-x, eave, -z}, {-x, ridge, 0}, {x, ridge, 0}, kWhite, Tint::Accent);
  // The gables peak 0.04 below the ridge and the roof spreads past the walls, so their slanted
  // edges stay beneath it.
  m.tri({0.45f, eave, 0.4f}, {0.45f, eave, -0.4f}, {0.45f, ridge - 0.04f, 0}, kWhite, Tint::Main);
  m.tri({-0.45f, eave, 0.4f}, {-0.45f, ridge - 0.04f, 0}, {-0.45f, eave, -0.4f}, kWhite,
        Tint::Main);
  m.box({0, 0.17f, 0.402f}, {0.08f, 0.17f, 0.004f}, kDarkWood, Tint::Own);
  for (float s : {-1.f, 1.f})
    m.box({s * 0.27f, 0.36f, 0.402f}, {0.08f, 0.07f, 0.004f}, kGlass, Tint::Own);
}

void build_gate(MeshBuilder& m) {
  for (float s : {-1.f, 1.f})
    m.box({s * 0.42f, 0.45f, 0}, {0.08f, 0.45f, 0.08f}, kWhite, Tint::Main);
  m.box({0, 0.95f, 0}, {0.56f, 0.07f, 0.1f}, kWhite, Tint::Accent);
}

void build_fence(MeshBuilder& m, Vec3 size) {
  const float hx = size.x / 2, hz = size.z / 2, h = size.y;
  const Vec3 corners[4] = {{-hx, 0, -hz}, {hx, 0, -hz}, {hx, 0, hz}, {-hx, 0, hz}};
  for (int side = 0; side < 4; ++side) {
    Vec3 a = corners[side], b = corners[(side + 1) % 4];
    Vec3 d = b - a;
    float len = d.length();
    // A fence of zero width or depth is a single line: its two short sides are skipped, since they
    // have no direction to run along.
    if (len < 1e-4f) continue;
    // Posts are at most 1.2 apart: a side of 3 gives ceil(2.5) = 3 posts, 1.0 apart. The far
    // corner gets none here, as the next side starts with it.
    int n = std::max(1, static_cast<int>(std::ceil(len / 1.2f)));
    for (int i = 0; i < n; ++i) {
      Vec3 p = a + d * (static_cast<float>(i) / n);
      m.box({p.x, h / 2, p.z}, {0.05f, h / 2, 0.05f}, kWhite, Tint::Main);
    }
    Vec3 mid = a + d * 0.5f;
    // The turn that lays the rail box's local z axis along the side: a side running toward +x
    // gives 90.
    float yaw = std::atan2(d.x, d.z) * 180 / kPi;
    for (float k : {0.45f, 0.85f})
      m.box({mid.x, h * k, mid.z}, {0.025f, 0.035f, len / 2}, shade(0.88f), Tint::Main, yaw);
  }
}

}  // namespace

bool shape_built_to_size(ShapeKind kind) {
  return kind == ShapeKind::Fence;
}

// Fence counts although its posts rise to size.y, so true doesn't promise a mesh without height.
bool shape_is_flat(ShapeKind kind) {
  return kind == ShapeKind::Plane || kind == ShapeKind::Disc || kind == ShapeKind::Fence;
}

// `size` matters for Fence alone; the other kinds ignore it. A value outside the switch yields an
// empty mesh.
std::vector<Vertex> build_shape_mesh(ShapeKind kind, Vec3 size) {
  MeshBuilder m;
  switch (kind) {
    case ShapeKind::Box:
      m.box({0, 0.5f, 0}, {0.5f, 0.5f, 0.5f}, kWhite, Tint::Main);
      break;
    case ShapeKind::Cylinder:
      m.cylinder({0, 0, 0}, 0.5f, 1, 14, kWhite, Tint::Main);
      break;
    case ShapeKind::Cone:
      m.cone({0, 0, 0}, 0.5f, 1, 14, kWhite, Tint::Main);
      break;
    case ShapeKind::Sphere:
      m.sphere({0, 0.5f, 0}, {0.5f, 0.5f, 0.5f}, 7, 12, kWhite, Tint::Main);
      break;
    case ShapeKind::Plane:
      m.quad({-0.5f, 0, 0.5f}, {0.5f, 0, 0.5f}, {0.5f, 0, -0.5f}, {-0.5f, 0, -0.5f}, kWhite,
             Tint::Main);
      break;
    case ShapeKind::Disc:
      m.disc({0, 0, 0}, 0.5f, 28, kWhite, Tint::Main);
      break;
    case ShapeKind::Fence:
      build_fence(m, size);
      break;
    case ShapeKind::Tree:
      build_tree(m);
      break;
    case ShapeKind::Bush:
      build_bush(m);
      break;
    case ShapeKind::Rock:
      m.sphere({0, 0.4f, 0}, {0.5f, 0.42f, 0.45f}, 4, 7, kWhite, Tint::Main, 0.18f);
      break;
    case ShapeKind::Animal:
      build_animal(m);
      break;
    case ShapeKind::Bird:
      build_bird(m);
      break;
    case ShapeKind::Fish:
      build_fish(m);
      break;
    case ShapeKind::Stall:
      build_stall(m);
      break;
    case ShapeKind::Sign:
      build_sign(m);
      break;
    case ShapeKind::House:
      build_house(m);
      break;
    case ShapeKind::Gate:
      build_gate(m);
      break;
  }
  // A member of a local isn't moved implicitly on return; without std::move the whole vector would
  // be copied.
  return std::move(m.verts);
}

// Alpha here is opacity, not a Tint. It falls from 1 at the centre to 0.85 at radius 0.55 and then
// to 0 at the rim, so halfway through the outer ring, at 0.775, it is about 0.43.
std::vector<Vertex> build_shadow_disc() {
  std::vector<Vertex> v;
  const int n = 20;
  const float inner = 0.55f, a_mid = 0.85f;
  auto push = [&](float x, float z, float a) { v.push_back({x, 0, z, 0, 1, 0, 0, 0, 0, a}); };
  for (int i = 0; i < n; ++i) {
    float a0 = 2 * kPi * i / n, a1 = 2 * kPi * (i + 1) / n;
    float c0 = std::cos(a0), s0 = std::sin(a0), c1 = std::cos(a1), s1 = std::sin(a1);
    push(0, 0, 1);
    push(c1 * inner, s1 * inner, a_mid);
    push(c0 * inner, s0 * inner, a_mid);
    push(c0 * inner, s0 * inner, a_mid);
    push(c1 * inner, s1 * inner, a_mid);
    push(c1, s1, 0);
    push(c0 * inner, s0 * inner, a_mid);
    push(c1, s1, 0);
    push(c0, s0, 0);
  }
  return v;
}

}  // namespace engine::sdl
