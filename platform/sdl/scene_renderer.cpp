// The 3D view's renderer: flat-shaded meshes under a soft sun and sky light, with blob shadows.
#include "platform/sdl/scene_renderer.h"

#include <algorithm>
#include <chrono>
#include <cmath>

#include "platform/assets.h"
#include "platform/crowd.h"
#include "platform/figure.h"
#include "platform/herd.h"
#include "platform/host.h"
#include "platform/object.h"
#include "platform/sdl/gl.h"
#include "platform/sdl/gl_program.h"
#include "platform/sdl/model_batch.h"
#include "platform/shape.h"
#include "platform/world.h"

namespace engine::sdl {

namespace {

// Turns the world's components into instance lists and draws them with a few GL calls. One walk
// over the world fills a float buffer with a record per shape, cut into runs that share a mesh,
// while figures, herds and crowds go to the model batches by model name. Drawing then follows a
// fixed order: flat patches, standing shapes, models, shadows, finishing pass. Until init has
// succeeded a frame is just cleared to the background. With multisampling the whole frame goes to
// an offscreen target first and is copied to the window at the end.
constexpr float kDeg = 3.14159265358979f / 180.f;

// Shapes are drawn instanced: each copy brings its model and normal matrices and its two colours.
const char* kLitVs = R"(
layout(location = 0) in vec3 a_pos;
layout(location = 1) in vec3 a_nrm;
layout(location = 2) in vec4 a_col;
layout(location = 4) in vec4 i_m0;
layout(location = 5) in vec4 i_m1;
layout(location = 6) in vec4 i_m2;
layout(location = 7) in vec4 i_m3;
layout(location = 8) in vec3 i_n0;
layout(location = 9) in vec3 i_n1;
layout(location = 10) in vec3 i_n2;
layout(location = 11) in vec4 i_color;
layout(location = 12) in vec4 i_accent;
uniform mat4 u_vp;
flat out vec3 v_col;
void main() {
  gl_Position = u_vp * (mat4(i_m0, i_m1, i_m2, i_m3) * vec4(a_pos, 1.0));
  vec3 c = a_col.rgb;
  if (a_col.a > 1.5) c *= i_accent.rgb;
  else if (a_col.a > 0.5) c *= i_color.rgb;
  v_col = lit(mat3(i_n0, i_n1, i_n2) * a_nrm, c);
}
)";

// The finishing pass over the 3D view: one triangle covering the window, multiplied into what is
// drawn (a warm grade and a soft vignette).
const char* kPostVs = R"(#version 330 core
out vec2 v_uv;
void main() {
  vec2 p = vec2(float((gl_VertexID << 1) & 2), float(gl_VertexID & 2));
  v_uv = p;
  gl_Position = vec4(p * 2.0 - 1.0, 0.0, 1.0);
}
)";

// The distance r is 0 in the centre and 1 in the corners at any aspect ratio. In a corner
// smoothstep gives about 0.98, so the vignette there is 1 - 0.34 * 0.98, about 0.67; inside r =
// 0.45 it stays 1.
const char* kPostFs = R"(#version 330 core
in vec2 v_uv;
uniform float u_aspect;
out vec4 o_color;
void main() {
  vec2 d = (v_uv - 0.5) * vec2(u_aspect, 1.0);
  float r = length(d) / length(vec2(u_aspect, 1.0) * 0.5);
  float vignette = 1.0 - 0.34 * smoothstep(0.45, 1.05, r);
  o_color = vec4(vec3(1.0, 0.975, 0.92) * vignette, 1.0);
}
)";

using M3 = std::array<float, 9>;  // column-major

// Column c of the result is `a` applied to column c of `b`, so on a vector `b` acts first.
M3 m3_mul(const M3& a, const M3& b) {
  M3 r{};
  for (int c = 0; c < 3; ++c)
    for (int rr = 0; rr < 3; ++rr)
      r[c * 3 + rr] = a[0 * 3 + rr] * b[c * 3 + 0] + a[1 * 3 + rr] * b[c * 3 + 1] +
                      a[2 * 3 + rr] * b[c * 3 + 2];
  return r;
}

// Roll (z), then pitch (x), then yaw (y): the order the scene objects use.
M3 euler(Vec3 e) {
  // Most of the scene stands upright, turned about y at most.
  if (e.x == 0 && e.z == 0) {
    if (e.y == 0) return {1, 0, 0, 0, 1, 0, 0, 0, 1};
    float cy = std::cos(e.y * kDeg), sy = std::sin(e.y * kDeg);
    // The same matrix as `ry` below: at 90 degrees the x axis turns to -z and the z axis to +x.
    return {cy, 0, -sy, 0, 1, 0, sy, 0, cy};
  }
  float cx = std::cos(e.x * kDeg), sx = std::sin(e.x * kDeg);
  float cy = std::cos(e.y * kDeg), sy = std::sin(e.y * kDeg);
  float cz = std::cos(e.z * kDeg), sz = std::sin(e.z * kDeg);
  M3 rz{cz, sz, 0, -sz, cz, 0, 0, 0, 1};
  M3 rx{1, 0, 0, 0, cx, sx, 0, -sx, cx};
  M3 ry{cy, 0, -sy, 0, 1, 0, sy, 0, cy};
  return m3_mul(ry, m3_mul(rx, rz));
}

// Scales the columns of `r` and puts the translation in the last one, so a point is scaled first,
// then turned, then moved.
Mat4 trs(Vec3 t, const M3& r, Vec3 s) {
  return Mat4{r[0] * s.x, r[1] * s.x, r[2] * s.x, 0, r[3] * s.y, r[4] * s.y, r[5] * s.y, 0,
              r[6] * s.z, r[7] * s.z, r[8] * s.z, 0, t.x,        t.y,        t.z,        1};
}

// Inverse transpose of the upper 3 x 3 (the normal matrix); identity when singular.
M3 normal_matrix(const Mat4& m) {
  // The letters name the matrix row by row, a b c being the top row, while `m` is stored by
  // columns; hence the jumps of four in the indices.
  float a = m[0], b = m[4], c = m[8], d = m[1], e = m[5], f = m[9], g = m[2], h = m[6], i = m[10];
  float A = e * i - f * h, B = -(d * i - f * g), C = d * h - e * g;
  float det = a * A + b * B + c * C;
  // A zero scale on one axis ends up here. The limit is absolute: a uniform scale k gives a
  // determinant of k cubed, so anything under 0.0001 counts as singular too.
  if (std::fabs(det) < 1e-12f) return {1, 0, 0, 0, 1, 0, 0, 0, 1};
  float D = -(b * i - c * h), E = a * i - c * g, F = -(a * h - b * g);
  float G = b * f - c * e, H = -(a * f - c * d), I = a * e - b * d;
  float k = 1 / det;
  // (M^-1)^T is the cofactor matrix over the determinant; stored by columns.
  return {A * k, D * k, G * k, B * k, E * k, H * k, C * k, F * k, I * k};
}

// Columns 0 to 2 are the object's axes in world space with their scale, column 3 its position.
Vec3 column(const Mat4& m, int c) {
  return {m[c * 4], m[c * 4 + 1], m[c * 4 + 2]};
}

}  // namespace

// Climbs to the root by recursion and puts the parent's matrix on the left, so the local transform
// acts first. Nothing is cached: each call works out the whole chain again, and the chain must not
// loop.
Mat4 world_matrix(const Object& o) {
  const Transform& t = o.transform;
  Mat4 local = trs(t.position, euler(t.rotation), t.scale);
  return o.parent() ? mat_mul(world_matrix(*o.parent()), local) : local;
}

// Deletes GL objects, so the context that made them still has to be current.
SceneRenderer::~SceneRenderer() {
  release();
}

// Leaves the names and the size at 0, which is how bind_target knows that a target has to be
// built. Calling it without a target does nothing.
void SceneRenderer::release_target() {
  if (fbo_) glDeleteFramebuffers(1, &fbo_);
  if (color_rb_) glDeleteRenderbuffers(1, &color_rb_);
  if (depth_rb_) glDeleteRenderbuffers(1, &depth_rb_);
  fbo_ = color_rb_ = depth_rb_ = 0;
  fbo_w_ = fbo_h_ = 0;
}

// Keeps one target and rebuilds it when the size differs from the last frame's. On true the target
// is bound for drawing; on false the window's framebuffer is bound and draw carries on there.
bool SceneRenderer::bind_target(int width, int height) {
  if (fbo_ && (fbo_w_ != width || fbo_h_ != height)) release_target();
  if (!fbo_) {
    glGenFramebuffers(1, &fbo_);
    glBindFramebuffer(GL_FRAMEBUFFER, fbo_);
    glGenRenderbuffers(1, &color_rb_);
    glBindRenderbuffer(GL_RENDERBUFFER, color_rb_);
    // Colour and depth need the same sample count, or the framebuffer is not complete.
    glRenderbufferStorageMultisample(GL_RENDERBUFFER, samples_, GL_RGBA8, width, height);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, color_rb_);
    glGenRenderbuffers(1, &depth_rb_);
    glBindRenderbuffer(GL_RENDERBUFFER, depth_rb_);
    glRenderbufferStorageMultisample(GL_RENDERBUFFER, samples_, GL_DEPTH_COMPONENT24, width,
                                     height);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, depth_rb_);
    glBindRenderbuffer(GL_RENDERBUFFER, 0);
    fbo_w_ = width;
    fbo_h_ = height;
    if (glCheckFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE) {
      glBindFramebuffer(GL_FRAMEBUFFER, 0);
      release_target();
      samples_ = 0;  // draw straight to the window from now on
      return false;
    }
  }
  glBindFramebuffer(GL_FRAMEBUFFER, fbo_);
  return true;
}

void SceneRenderer::release() {
  if (!ready_) return;
  release_target();
  // Resetting the mesh also sets its count to 0, which draw_scene reads as nothing to draw.
  auto drop = [](Mesh& m) {
    if (m.vbo) glDeleteBuffers(1, &m.vbo);
    if (m.vao) glDeleteVertexArrays(1, &m.vao);
    m = {};
  };
  for (auto& m : meshes_) drop(m);
  for (auto& [k, m] : sized_) drop(m);
  sized_.clear();
  if (post_vao_) glDeleteVertexArrays(1, &post_vao_);
  post_vao_ = 0;
  if (post_) glDeleteProgram(post_);
  post_ = 0;
  if (shape_vbo_) glDeleteBuffers(1, &shape_vbo_);
  shape_vbo_ = 0;
  if (lit_) glDeleteProgram(lit_);
  lit_ = 0;
  ready_ = false;
}

// Records the mesh's own attributes 0 to 2 in a new vertex array, which remembers the buffer they
// came from. The attributes of a copy are switched on here but get their pointers in draw_runs, so
// a mesh must not be drawn in any other way. `count` is in vertices, not triangles.
SceneRenderer::Mesh SceneRenderer::upload(const std::vector<Vertex>& v) {
  Mesh m;
  glGenVertexArrays(1, &m.vao);
  glBindVertexArray(m.vao);
  glGenBuffers(1, &m.vbo);
  glBindBuffer(GL_ARRAY_BUFFER, m.vbo);
  glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(v.size() * sizeof(Vertex)), v.data(),
               GL_STATIC_DRAW);
  const auto stride = static_cast<GLsizei>(sizeof(Vertex));
  glEnableVertexAttribArray(0);
  glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(0));
  glEnableVertexAttribArray(1);
  glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, stride,
                        reinterpret_cast<void*>(offsetof(Vertex, nx)));
  glEnableVertexAttribArray(2);
  glVertexAttribPointer(2, 4, GL_FLOAT, GL_FALSE, stride,
                        reinterpret_cast<void*>(offsetof(Vertex, r)));
  // Locations 4 to 12, as declared in kLitVs. A divisor of 1 moves them on once per copy instead
  // of once per vertex.
  for (GLuint a = 4; a < 4 + kShapeAttributes; ++a) {
    glEnableVertexAttribArray(a);
    glVertexAttribDivisor(a, 1);
  }
  glBindVertexArray(0);
  m.count = static_cast<int>(v.size());
  return m;
}

// Builds everything that does not depend on the scene and stops at the first failure, leaving the
// reason in `why`.
bool SceneRenderer::init(std::string& why) {
  lit_ = link_program(ModelBatches::lit_vertex_shader(kLitVs).c_str(),
                      ModelBatches::lit_fragment_shader(), why);
  if (!lit_) return false;
  u_vp_ = glGetUniformLocation(lit_, "u_vp");
  u_light_ = glGetUniformLocation(lit_, "u_light");
  u_detail_ = glGetUniformLocation(lit_, "u_detail");
  // Kinds built to size keep an empty entry here and get their meshes from sized_mesh. The others
  // are looked up by their enum value, so kKinds must stay above the highest of them.
  for (int k = 0; k < kKinds; ++k) {
    auto kind = static_cast<ShapeKind>(k);
    if (!shape_built_to_size(kind))
      meshes_[static_cast<size_t>(k)] = upload(build_shape_mesh(kind));
  }
  post_ = link_program(kPostVs, kPostFs, why);
  if (!post_) return false;
  // Holds no attributes, but the core profile refuses to draw without a vertex array bound, even
  // when the shader makes its own vertices.
  glGenVertexArrays(1, &post_vao_);
  glGenBuffers(1, &shape_vbo_);
  if (!models_.init(why)) return false;
  // Set last, since draw_scene uses the programs and meshes as soon as this is true.
  ready_ = true;
  return true;
}

// Caches meshes by kind and size rounded to steps of 0.05. Sizes 1.00 and 1.02 both become 20 and
// share the mesh built for whichever came first. Map entries do not move when others are added, so
// the mesh pointers kept in the frame's lists stay valid.
const SceneRenderer::Mesh& SceneRenderer::sized_mesh(ShapeKind kind, Vec3 size) {
  auto q = [](float v) { return static_cast<int>(std::lround(v * 20)); };
  auto key = std::make_tuple(static_cast<int>(kind), q(size.x), q(size.y), q(size.z));
  auto it = sized_.find(key);
  if (it != sized_.end()) return it->second;
  return sized_.emplace(key, upload(build_shape_mesh(kind, size))).first->second;
}

void SceneRenderer::draw(const World& world, int width, int height) {
  // A window without area has nothing to show, and the aspect ratio would divide by the height.
  if (width <= 0 || height <= 0) return;
  const bool msaa = ready_ && samples_ > 1 && bind_target(width, height);
  draw_scene(world, width, height);
  if (msaa) {
    // Averages the samples into the window. Source and target rectangles must be equal in size for
    // a multisampled read. Depth is not copied.
    glBindFramebuffer(GL_READ_FRAMEBUFFER, fbo_);
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, 0);
    glBlitFramebuffer(0, 0, width, height, 0, 0, width, height, GL_COLOR_BUFFER_BIT, GL_NEAREST);
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
  }
}

// Points the attributes of a copy at the run's first record before each draw, as GL 3.3 has no
// call that starts at a later instance. Run start 10 lies at byte 10 * 33 * 4 = 1320, and its
// colour 25 floats on, at 1420. The pointers take the buffer bound to GL_ARRAY_BUFFER, so
// shape_vbo_ must be bound by then.
void SceneRenderer::draw_runs(const std::vector<ShapeRun>& runs) {
  const auto stride = static_cast<GLsizei>(kShapeFloats * sizeof(float));
  // Where each attribute of a copy starts in it: the four columns of the model matrix, the three
  // of the normal matrix, the colour and the accent.
  static constexpr int kSizes[kShapeAttributes] = {4, 4, 4, 4, 3, 3, 3, 4, 4};
  for (const ShapeRun& run : runs) {
    glBindVertexArray(run.mesh->vao);
    size_t offset = run.first * kShapeFloats * sizeof(float);
    for (int a = 0; a < kShapeAttributes; ++a) {
      glVertexAttribPointer(static_cast<GLuint>(4 + a), kSizes[a], GL_FLOAT, GL_FALSE, stride,
                            reinterpret_cast<void*>(offset));
      offset += static_cast<size_t>(kSizes[a]) * sizeof(float);
    }
    glDrawArraysInstanced(GL_TRIANGLES, 0, run.mesh->count, static_cast<GLsizei>(run.count));
    ++draws_;
  }
}

void SceneRenderer::draw_scene(const World& world, int width, int height) {
  draws_ = 0;
  glViewport(0, 0, width, height);
  const Camera* cam = Camera::main(world);
  Color bg = cam ? cam->backgroundColor : Color{0.53f, 0.75f, 0.9f, 1};
  glClearColor(bg.r, bg.g, bg.b, 1);
  glClearDepth(1);
  glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
  // Without a main camera the frame stays at the plain background colour.
  if (!ready_ || !cam) return;
  const auto t0 = std::chrono::steady_clock::now();

  const RenderSettings& render = world.host().render;
  // Level 0 drops the shadows and the swing of model parts as well as the finer shading.
  const int detail = std::clamp(render.quality, 0, 2);
  const bool shadows = detail >= 1;
  Log& log = world.host().log;
  if (world.host().assets) models_.set_folder(world.host().assets->data_dir());

  Mat4 vp =
      mat_mul(cam->projection(static_cast<float>(width) / static_cast<float>(height)), cam->view());
  // Points from the scene towards the sun. Its y must not be 0, as shadow_under divides by it.
  const Vec3 light = normalize({0.42f, 0.82f, 0.38f});

  glEnable(GL_DEPTH_TEST);
  glDepthFunc(GL_LEQUAL);
  glDepthMask(GL_TRUE);
  // The view maps the scene's left-handed axes into GL's right-handed ones, so faces that are
  // counter-clockwise seen from outside arrive clockwise on screen.
  glEnable(GL_CULL_FACE);
  glFrontFace(GL_CW);
  glCullFace(GL_BACK);
  glDisable(GL_BLEND);
  glUseProgram(lit_);
  glUniformMatrix4fv(u_vp_, 1, GL_FALSE, vp.data());
  glUniform3f(u_light_, light.x, light.y, light.z);
  glUniform1i(u_detail_, detail);

  models_.begin();
  // Lays a blob on the ground, sized by the longer of the horizontal x and z axes and pushed away
  // from the sun in step with the upright height. Height 2 at scale 1 moves it about -0.31 in x
  // and -0.28 in z; something lying on its side is not shifted. The fixed y of 0.015 takes the
  // ground to be at 0 and keeps the blob just above it.
  auto shadow_under = [&](const Mat4& model, float height, float spread) {
    Vec3 cx = column(model, 0), cz = column(model, 2), up = column(model, 1);
    float r = spread * std::sqrt(std::max(cx.x * cx.x + cx.z * cx.z, cz.x * cz.x + cz.z * cz.z));
    Vec3 base = column(model, 3);
    float h = std::max(up.y, 0.f) * height;
    Vec3 shift{-light.x / light.y * h * 0.3f, 0, -light.z / light.y * h * 0.3f};
    models_.add_shadow({base.x + shift.x, 0.015f, base.z + shift.z}, r);
  };

  // Flat patches lie on one another at the ground (paths on the grass, plots on paths): drawn
  // first, in scene order with the later one winning, then everything standing on them. One
  // depth test for them all: a renderer in software compiles its setup anew for every distinct
  // depth offset, so an offset per patch costs dearly once patches are many. Every shape is a
  // copy in one instance buffer; a run of copies of one mesh is one draw.
  shape_instances_.clear();
  flat_runs_.clear();
  solid_runs_.clear();
  solids_.clear();
  auto mesh_of = [&](const Shape& s) -> const Mesh* {
    const Mesh& mesh = shape_built_to_size(s.shape) ? sized_mesh(s.shape, s.size)
                                                    : meshes_[static_cast<size_t>(s.shape)];
    return mesh.count ? &mesh : nullptr;
  };
  // Appends one record of 33 floats in the order draw_runs reads them, then extends the last run
  // or opens a new one. Meshes A, A, B, A give the runs A from 0 with 2 copies, B from 2 with 1
  // and A from 3 with 1. Meshes built to size already contain it, so they are not scaled again.
  auto add_shape = [&](const Shape& s, const Mesh* mesh, std::vector<ShapeRun>& runs) {
    const bool sized = shape_built_to_size(s.shape);
    Mat4 model = mat_mul(world_matrix(s.object()), trs(s.offset, {1, 0, 0, 0, 1, 0, 0, 0, 1},
                                                       sized ? Vec3{1, 1, 1} : s.size));
    M3 nm = normal_matrix(model);
    const size_t index = shape_instances_.size() / kShapeFloats;
    shape_instances_.insert(shape_instances_.end(), model.begin(), model.end());
    shape_instances_.insert(shape_instances_.end(), nm.begin(), nm.end());
    shape_instances_.insert(shape_instances_.end(),
                            {s.color.r, s.color.g, s.color.b, s.color.a, s.accent.r, s.accent.g,
                             s.accent.b, s.accent.a});
    if (!runs.empty() && runs.back().mesh == mesh && runs.back().first + runs.back().count == index)
      ++runs.back().count;
    else
      runs.push_back({mesh, index, 1});
    if (shadows && s.shadow && !shape_is_flat(s.shape)) shadow_under(model, 1, 0.55f);
  };
  // One walk over the world sorts out what the view draws, flat patches taken in scene order.
  figures_.clear();
  herds_.clear();
  crowds_.clear();
  const TypeInfo &shape_type = Shape::static_type(), &figure_type = Figure::static_type(),
                 &herd_type = Herd::static_type(), &crowd_type = Crowd::static_type();
  for (Component* c : world.components()) {
    if (!c->alive()) continue;
    const TypeInfo& type = c->type_info();
    if (type.is_a(shape_type)) {
      auto& s = static_cast<Shape&>(*c);
      if (!s.active_and_enabled()) continue;
      const Mesh* mesh = mesh_of(s);
      if (!mesh) continue;
      // Patches are added during the walk because their order decides which one shows; the rest
      // wait to be sorted by mesh.
      if (s.shape == ShapeKind::Plane || s.shape == ShapeKind::Disc)
        add_shape(s, mesh, flat_runs_);
      else
        solids_.push_back({mesh, &s});
    } else if (type.is_a(figure_type)) {
      figures_.push_back(static_cast<Figure*>(c));
    } else if (type.is_a(herd_type)) {
      herds_.push_back(static_cast<Herd*>(c));
    } else if (type.is_a(crowd_type)) {
      crowds_.push_back(static_cast<Crowd*>(c));
    }
  }
  // Standing shapes test depth, so their order is free: grouped by mesh, one draw each.
  std::stable_sort(solids_.begin(), solids_.end(),
                   [](const auto& a, const auto& b) { return a.first < b.first; });
  for (const auto& [mesh, s] : solids_) add_shape(*s, mesh, solid_runs_);

  for (Figure* each : figures_) {
    Figure& f = *each;
    if (!f.active_and_enabled()) continue;
    const Mat4 m = world_matrix(f.object());
    // Phase and amount 0 keep a figure's parts still. A height of 0 means nothing could be drawn,
    // so no shadow follows.
    const float h = models_.add(f.model, m, f.tint, 0, 0, log);
    if (shadows && f.shadow && h > 0) shadow_under(m, h, 0.5f);
  }
  for (Herd* each : herds_) {
    Herd& herd = *each;
    if (!herd.active_and_enabled()) continue;
    const Mat4 base = world_matrix(herd.object());
    // One NaN or infinity would spoil every member's matrix, so such a scale counts as 1 and such
    // a bob as 0.
    const float scale = std::isfinite(herd.scale) ? std::clamp(herd.scale, 0.05f, 20.f) : 1;
    const float bob = std::isfinite(herd.bob) ? herd.bob : 0;
    // Looked up once for the whole herd, which spares a search by name for each member.
    ModelBatches::Batch* batch = models_.find(herd.model, log);
    if (!batch) continue;
    const float h = batch->height;
    int i = 0;
    for (const Herd::Member& a : herd.members()) {
      Vec3 at = a.at;
      at.y -= a.depth;
      // The absolute sine gives hops instead of a swing through zero, and the member's index
      // shifts the phase so that they do not hop together. Bob 0.1, stride 0 and index 1 lift by
      // 0.1 * 0.84, about 0.08.
      if (bob != 0) at.y += bob * std::fabs(std::sin(a.stride * 0.5f + static_cast<float>(i)));
      const float k = scale * a.size;
      const Mat4 m = mat_mul(base, trs(at, euler({0, a.yaw, 0}), {k, k, k}));
      // White leaves the baked colours as they are; the stride drives the swing of the parts.
      models_.add(*batch, m, {1, 1, 1, 1}, a.stride, 1);
      if (shadows && herd.shadow && h > 0) shadow_under(m, h, 0.55f);
      ++i;
    }
  }
  for (Crowd* each : crowds_) {
    Crowd& crowd = *each;
    if (!crowd.active_and_enabled()) continue;
    const Mat4 base = world_matrix(crowd.object());
    const size_t colors = crowd.colors.size();
    ModelBatches::Batch* batch = models_.find(crowd.model, log);
    if (!batch) continue;
    const float h = batch->height;
    for (const Crowd::Visitor& v : crowd.visitors()) {
      const Mat4 m = mat_mul(base, trs(v.at, euler({0, v.yaw, 0}), {v.size, v.size, v.size}));
      // Colour numbers wrap round the list: number 7 of 3 colours takes entry 1. An empty list
      // gets a fixed tint, which also avoids a remainder by zero.
      const Color tint =
          colors ? crowd.colors[static_cast<size_t>(v.color) % colors] : Color{0.9f, 0.4f, 0.3f, 1};
      models_.add(*batch, m, tint, v.stride, 1);
      if (shadows && h > 0) shadow_under(m, h, 0.4f);
    }
  }
  // Stops before the instance upload and the draws, but meshes and models built on first use in
  // the walk are counted in.
  list_ms_ =
      std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count();

  glBindBuffer(GL_ARRAY_BUFFER, shape_vbo_);
  // Replaces the whole storage each frame, so the driver need not wait for draws still reading the
  // old one. The buffer stays bound for draw_runs.
  glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(shape_instances_.size() * sizeof(float)),
               shape_instances_.data(), GL_STREAM_DRAW);
  // Lets a later patch cover an earlier one at equal height while still writing depth. Switching
  // the depth test off would stop those writes, and the standing shapes would have nothing to test
  // against.
  glDepthFunc(GL_ALWAYS);
  draw_runs(flat_runs_);
  glDepthFunc(GL_LEQUAL);
  draw_runs(solid_runs_);

  // Shadows come after the models and shapes because they are laid over a finished ground.
  draws_ += models_.draw_models(vp, light, detail, detail >= 1);
  if (shadows) draws_ += models_.draw_shadows(vp);

  // Puts culling, depth test and winding back to GL's defaults. The finishing triangle below
  // relies on it, being counter-clockwise and at a fixed depth.
  glBindVertexArray(0);
  glUseProgram(0);
  glDisable(GL_DEPTH_TEST);
  glDisable(GL_CULL_FACE);
  glFrontFace(GL_CCW);

  if (render.postProcessing) {
    glUseProgram(post_);
    glUniform1f(glGetUniformLocation(post_, "u_aspect"),
                static_cast<float>(width) / static_cast<float>(height));
    glEnable(GL_BLEND);
    // The result is the shader's output times the colour already there, so an output of 1 changes
    // nothing.
    glBlendFunc(GL_DST_COLOR, GL_ZERO);
    glBindVertexArray(post_vao_);
    // The vertex numbers 0, 1 and 2 become the corners (-1, -1), (3, -1) and (-1, 3), a triangle
    // that covers the whole window.
    glDrawArrays(GL_TRIANGLES, 0, 3);
    glBindVertexArray(0);
    glDisable(GL_BLEND);
    glUseProgram(0);
    ++draws_;
  }
}

}  // namespace engine::sdl
