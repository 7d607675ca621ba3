// Baking models into meshes and drawing their copies and the scene's shadows instanced.
#include "platform/sdl/model_batch.h"

#include <algorithm>
#include <cmath>
#include <cstddef>

#include "platform/log.h"
#include "platform/sdl/gl.h"
#include "platform/sdl/gl_program.h"
#include "platform/sdl/mesh_builder.h"

namespace engine::sdl {

namespace {

// The lighting both the shapes' and the models' vertex shaders use. Every face is flat (its three
// corners share normal and colour), so it is lit once per corner and the colour drawn unchanged:
// the same picture as lighting each pixel, at a fraction of a software renderer's fill cost.
const char* kLighting = R"(
uniform vec3 u_light;
uniform int u_detail;
vec3 lit(vec3 nrm, vec3 col) {
  // Normals face outward by construction; the view flips handedness, so winding says nothing.
  vec3 n = normalize(nrm);
  vec3 c;
  float sun = max(dot(n, u_light), 0.0);
  if (u_detail <= 0) {
    // Low: flat colours, a little darker on the sides.
    c = col * (0.74 + 0.14 * n.y);
  } else if (u_detail == 1) {
    // Medium: one neutral sky light and the sun.
    c = col * (0.62 + 0.45 * sun);
  } else {
    // High: blue sky from above, warm bounce from the ground, a warm sun and a rim of sky light
    // on the edges turned away from it.
    vec3 ambient = mix(vec3(0.50, 0.46, 0.40), vec3(0.80, 0.88, 1.0), n.y * 0.5 + 0.5);
    c = col * (ambient * 0.68 + vec3(1.0, 0.96, 0.88) * sun * 0.45);
    float rim = pow(1.0 - abs(n.y), 3.0) * (1.0 - sun) * 0.16;
    c += vec3(0.75, 0.85, 1.0) * rim;
  }
  return min(c, vec3(1.0));
}
)";

// No #version line here: lit_vertex_shader() puts it in front, along with lit(). Locations 0 to 3
// come from the baked mesh and 4 to 9 from the instance buffer, so they must agree with
// batch_for() and draw_models(). The swing angle is the part's degrees times sin(phase) times
// amount: 30 degrees at phase pi/2 and amount 0.5 gives 15.
const char* kModelVs = R"(
layout(location = 0) in vec3 a_pos;
layout(location = 1) in vec3 a_nrm;
layout(location = 2) in vec4 a_col;
layout(location = 3) in vec4 a_pivot;
layout(location = 4) in vec4 i_m0;
layout(location = 5) in vec4 i_m1;
layout(location = 6) in vec4 i_m2;
layout(location = 7) in vec4 i_m3;
layout(location = 8) in vec4 i_tint;
layout(location = 9) in vec2 i_anim;
uniform mat4 u_vp;
uniform float u_swing;
flat out vec3 v_col;
void main() {
  vec3 p = a_pos;
  vec3 n = a_nrm;
  // A swinging part turns about its top edge, across the model's length.
  float ang = radians(a_pivot.w) * sin(i_anim.x) * i_anim.y * u_swing;
  if (ang != 0.0) {
    float c = cos(ang), s = sin(ang);
    vec3 q = p - a_pivot.xyz;
    p = a_pivot.xyz + vec3(q.x, c * q.y - s * q.z, s * q.y + c * q.z);
    n = vec3(n.x, c * n.y - s * n.z, s * n.y + c * n.z);
  }
  mat4 m = mat4(i_m0, i_m1, i_m2, i_m3);
  gl_Position = u_vp * (m * vec4(p, 1.0));
  vec3 col = a_col.rgb;
  if (a_col.a > 0.5) col *= i_tint.rgb;
  v_col = lit(mat3(m) * n, col);
}
)";

const char* kLitFs = R"(#version 330 core
flat in vec3 v_col;
out vec4 o_color;
void main() { o_color = vec4(v_col, 1.0); }
)";

// i_at holds the shadow's centre and, in w, its radius, which scales x and z. Location 1 is left
// out because the normal isn't read.
const char* kShadowVs = R"(#version 330 core
layout(location = 0) in vec3 a_pos;
layout(location = 2) in vec4 a_col;
layout(location = 4) in vec4 i_at;
uniform mat4 u_vp;
out float v_alpha;
void main() {
  gl_Position = u_vp * vec4(i_at.xyz + a_pos * vec3(i_at.w, 1.0, i_at.w), 1.0);
  v_alpha = a_col.a;
}
)";

const char* kShadowFs = R"(#version 330 core
in float v_alpha;
out vec4 o_color;
void main() { o_color = vec4(0.0, 0.0, 0.0, v_alpha * 0.32); }
)";

// Two values ride in spare slots: the tint switch in the colour's alpha and the swing angle in the
// pivot's fourth float. The order must match the attribute offsets in batch_for().
ModelVertex model_vertex(Vec3 p, Vec3 n, Color c, float tint, Vec3 pivot, float swing) {
  return {p.x, p.y, p.z, n.x, n.y, n.z, c.r, c.g, c.b, tint, pivot.x, pivot.y, pivot.z, swing};
}

}  // namespace

// Flattens the parts into one triangle list in model space, so a model takes one draw however many
// parts it has. From the unit meshes just positions and normals are read; colour and tint come
// from the part.
std::vector<ModelVertex> bake_model(const ModelData& model) {
  std::vector<ModelVertex> out;
  for (const ModelPart& part : model.parts) {
    // The part in unit size around its centre, then sized, turned and placed.
    MeshBuilder m;
    const Color white{1, 1, 1, 1};
    switch (part.shape) {
      case PartShape::Box:
        m.box({0, 0, 0}, {0.5f, 0.5f, 0.5f}, white, Tint::Own);
        break;
      case PartShape::Sphere:
        m.sphere({0, 0, 0}, {0.5f, 0.5f, 0.5f}, 5, 9, white, Tint::Own);
        break;
      case PartShape::Cylinder:
        m.cylinder({0, -0.5f, 0}, 0.5f, 1, 9, white, Tint::Own);
        break;
      case PartShape::Cone:
        m.cone({0, -0.5f, 0}, 0.5f, 1, 9, white, Tint::Own);
        break;
    }
    const Vec3 s = part.size, r = part.rotation;
    // The middle of the part's top after its turn, about which a swinging part rotates. A part at
    // y = 0.5 with height 0.4 and no turn gets its pivot at y = 0.7.
    const Vec3 pivot = part.at + rotate_euler({0, s.y / 2, 0}, r);
    auto place = [&](Vec3 p) { return part.at + rotate_euler(p * s, r); };
    const float tint = part.tint ? 1.f : 0.f;
    for (size_t i = 0; i + 2 < m.verts.size(); i += 3) {
      const Vertex* v = &m.verts[i];
      Vec3 a = place({v[0].px, v[0].py, v[0].pz}), b = place({v[1].px, v[1].py, v[1].pz}),
           c = place({v[2].px, v[2].py, v[2].pz});
      // The face normal again after the sizing, facing the way the unit face did.
      Vec3 n = normalize(cross(b - a, c - a));
      // Dividing by the size is how a normal follows a stretch. For positive sizes the two normals
      // agree; an odd number of negative sizes mirrors the part, reverses the winding and makes
      // the dot product negative, so the normal is turned back outward.
      const Vec3 was = rotate_euler(Vec3{v[0].nx / s.x, v[0].ny / s.y, v[0].nz / s.z}, r);
      if (dot(n, was) < 0) n = n * -1.f;
      for (Vec3 p : {a, b, c})
        out.push_back(model_vertex(p, n, part.color, tint, pivot, part.swing));
    }
  }
  return out;
}

// The version line has to come first, as GLSL demands and as shader_source() expects it at
// position 0 in a browser. kLighting opens with a line break, which ends that line.
std::string ModelBatches::lit_vertex_shader(const char* body) {
  return std::string(kGlslVersion) + kLighting + body;
}

const char* ModelBatches::lit_fragment_shader() {
  return kLitFs;
}

// Needs the GL context still current, unless release() has run before.
ModelBatches::~ModelBatches() {
  release();
}

void ModelBatches::release() {
  if (!ready_) return;
  for (auto& [name, b] : batches_) {
    if (b.vbo) glDeleteBuffers(1, &b.vbo);
    if (b.vao) glDeleteVertexArrays(1, &b.vao);
  }
  batches_.clear();
  if (instance_vbo_) glDeleteBuffers(1, &instance_vbo_);
  if (shadow_vbo_) glDeleteBuffers(1, &shadow_vbo_);
  if (shadow_instances_) glDeleteBuffers(1, &shadow_instances_);
  if (shadow_vao_) glDeleteVertexArrays(1, &shadow_vao_);
  if (prog_) glDeleteProgram(prog_);
  if (shadow_prog_) glDeleteProgram(shadow_prog_);
  instance_vbo_ = shadow_vbo_ = shadow_instances_ = shadow_vao_ = prog_ = shadow_prog_ = 0;
  ready_ = false;
}

// Needs a current GL context. ready_ is set last, so until everything exists the draw calls return
// 0 and batch_for() builds no meshes.
bool ModelBatches::init(std::string& why) {
  prog_ = link_program(lit_vertex_shader(kModelVs).c_str(), kLitFs, why);
  if (!prog_) return false;
  shadow_prog_ = link_program(kShadowVs, kShadowFs, why);
  if (!shadow_prog_) return false;
  u_vp_ = glGetUniformLocation(prog_, "u_vp");
  u_light_ = glGetUniformLocation(prog_, "u_light");
  u_swing_ = glGetUniformLocation(prog_, "u_swing");
  u_detail_ = glGetUniformLocation(prog_, "u_detail");
  u_shadow_vp_ = glGetUniformLocation(shadow_prog_, "u_vp");
  glGenBuffers(1, &instance_vbo_);

  // The shadow disc, and its per-shadow place and radius.
  std::vector<Vertex> disc = build_shadow_disc();
  glGenVertexArrays(1, &shadow_vao_);
  glBindVertexArray(shadow_vao_);
  glGenBuffers(1, &shadow_vbo_);
  glBindBuffer(GL_ARRAY_BUFFER, shadow_vbo_);
  glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(disc.size() * sizeof(Vertex)), disc.data(),
               GL_STATIC_DRAW);
  const auto stride = static_cast<GLsizei>(sizeof(Vertex));
  // Each attribute pointer remembers the buffer bound at the time of the call, so the disc's two
  // attributes are set before the instance buffer is bound.
  glEnableVertexAttribArray(0);
  glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(0));
  glEnableVertexAttribArray(2);
  glVertexAttribPointer(2, 4, GL_FLOAT, GL_FALSE, stride,
                        reinterpret_cast<void*>(offsetof(Vertex, r)));
  glGenBuffers(1, &shadow_instances_);
  glBindBuffer(GL_ARRAY_BUFFER, shadow_instances_);
  glEnableVertexAttribArray(4);
  glVertexAttribPointer(4, 4, GL_FLOAT, GL_FALSE, 4 * sizeof(float), reinterpret_cast<void*>(0));
  glVertexAttribDivisor(4, 1);
  glBindVertexArray(0);
  shadow_count_ = static_cast<int>(disc.size());
  ready_ = true;
  return true;
}

// Batches are keyed by model name alone, so a new folder must drop them or its models would show
// the old meshes. Pointers from find() and copies already added die with them, so the place for
// this is between frames, before begin().
void ModelBatches::set_folder(const std::string& dir) {
  if (library_ && library_->dir() == dir) return;
  if (ready_) {
    for (auto& [name, b] : batches_) {
      if (b.vbo) glDeleteBuffers(1, &b.vbo);
      if (b.vao) glDeleteVertexArrays(1, &b.vao);
    }
  }
  batches_.clear();
  library_ = std::make_unique<ModelLibrary>(dir);
}

// Starts a frame: the copies go, the baked meshes stay. Without it, the last frame's copies would
// be drawn again.
void ModelBatches::begin() {
  for (auto& [name, b] : batches_) b.instances.clear();
  shadows_.clear();
  copies_ = 0;
}

// Loads and bakes a model on first use and returns the cached batch afterwards, empty models
// included. init() has to come first: a batch made before it is cached with its height and no
// mesh.
ModelBatches::Batch& ModelBatches::batch_for(const std::string& model, Log& log) {
  if (auto it = batches_.find(model); it != batches_.end()) return it->second;
  if (!library_) library_ = std::make_unique<ModelLibrary>(".");
  const ModelData& data = library_->get(model, log);
  Batch b;
  if (ready_) {
    std::vector<ModelVertex> v = bake_model(data);
    glGenVertexArrays(1, &b.vao);
    glBindVertexArray(b.vao);
    glGenBuffers(1, &b.vbo);
    glBindBuffer(GL_ARRAY_BUFFER, b.vbo);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(v.size() * sizeof(ModelVertex)), v.data(),
                 GL_STATIC_DRAW);
    const auto stride = static_cast<GLsizei>(sizeof(ModelVertex));
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(0));
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, stride,
                          reinterpret_cast<void*>(offsetof(ModelVertex, nx)));
    glEnableVertexAttribArray(2);
    glVertexAttribPointer(2, 4, GL_FLOAT, GL_FALSE, stride,
                          reinterpret_cast<void*>(offsetof(ModelVertex, r)));
    glEnableVertexAttribArray(3);
    glVertexAttribPointer(3, 4, GL_FLOAT, GL_FALSE, stride,
                          reinterpret_cast<void*>(offsetof(ModelVertex, qx)));
    // Per-copy attributes are just switched on here; their pointers are set in draw_models(), as a
    // model's stretch of the instance buffer can move from frame to frame.
    for (GLuint a = 4; a <= 9; ++a) {
      glEnableVertexAttribArray(a);
      glVertexAttribDivisor(a, 1);
    }
    glBindVertexArray(0);
    b.count = static_cast<int>(v.size());
  }
  b.height = data.height;
  return batches_.emplace(model, std::move(b)).first->second;
}

// Null for a model with no triangles, so no copies are gathered for it.
ModelBatches::Batch* ModelBatches::find(const std::string& model, Log& log) {
  Batch& b = batch_for(model, log);
  return b.count ? &b : nullptr;
}

// Appends 16 matrix floats, 4 of tint and 2 of animation, 22 in all, which has to equal
// kInstanceFloats: draw_models() counts copies by dividing by it.
void ModelBatches::add(Batch& b, const Mat4& world, Color tint, float phase, float amount) {
  b.instances.insert(b.instances.end(), world.begin(), world.end());
  const float rest[6] = {tint.r, tint.g, tint.b, 1, phase, amount};
  b.instances.insert(b.instances.end(), rest, rest + 6);
  ++copies_;
}

float ModelBatches::add(const std::string& model, const Mat4& world, Color tint, float phase,
                        float amount, Log& log) {
  Batch* b = find(model, log);
  if (!b) return 0;
  add(*b, world, tint, phase, amount);
  return b->height;
}

void ModelBatches::add_shadow(Vec3 at, float radius) {
  shadows_.insert(shadows_.end(), {at.x, at.y, at.z, radius});
}

int ModelBatches::draw_models(const Mat4& vp, Vec3 light, int detail, bool swing) {
  if (!ready_ || copies_ == 0) return 0;
  glUseProgram(prog_);
  glUniformMatrix4fv(u_vp_, 1, GL_FALSE, vp.data());
  glUniform3f(u_light_, light.x, light.y, light.z);
  glUniform1f(u_swing_, swing ? 1.f : 0.f);
  glUniform1i(u_detail_, detail);
  // Every copy of the frame in one buffer; each model's draw reads its own stretch of it.
  std::vector<float> all;
  all.reserve(copies_ * kInstanceFloats);
  // The draw loop below must visit the batches in this same order, since it finds each stretch by
  // counting the copies before it.
  for (auto& [name, b] : batches_) all.insert(all.end(), b.instances.begin(), b.instances.end());
  glBindBuffer(GL_ARRAY_BUFFER, instance_vbo_);
  glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(all.size() * sizeof(float)), all.data(),
               GL_STREAM_DRAW);
  int draws = 0;
  size_t first = 0;
  const auto stride = static_cast<GLsizei>(kInstanceFloats * sizeof(float));
  for (auto& [name, b] : batches_) {
    const size_t n = b.instances.size() / kInstanceFloats;
    if (n == 0 || !b.count) continue;
    glBindVertexArray(b.vao);
    // A byte offset: if the batches before hold 3 copies of 22 floats, this is 3 * 22 * 4 = 264,
    // with the tint at 264 + 64 = 328. Repointing is needed because neither core GL 3.3 nor ES 3.0
    // can start an instanced draw at a later instance.
    const size_t base = first * kInstanceFloats * sizeof(float);
    for (GLuint c = 0; c < 4; ++c)
      glVertexAttribPointer(4 + c, 4, GL_FLOAT, GL_FALSE, stride,
                            reinterpret_cast<void*>(base + c * 4 * sizeof(float)));
    glVertexAttribPointer(8, 4, GL_FLOAT, GL_FALSE, stride,
                          reinterpret_cast<void*>(base + 16 * sizeof(float)));
    glVertexAttribPointer(9, 2, GL_FLOAT, GL_FALSE, stride,
                          reinterpret_cast<void*>(base + 20 * sizeof(float)));
    glDrawArraysInstanced(GL_TRIANGLES, 0, b.count, static_cast<GLsizei>(n));
    ++draws;
    first += n;
  }
  glBindVertexArray(0);
  return draws;
}

int ModelBatches::draw_shadows(const Mat4& vp) {
  if (!ready_ || shadows_.empty()) return 0;
  glUseProgram(shadow_prog_);
  glUniformMatrix4fv(u_shadow_vp_, 1, GL_FALSE, vp.data());
  glEnable(GL_BLEND);
  glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
  // Without depth writes, overlapping shadows blend instead of cutting each other out: two centres
  // at 0.32 leave 0.68 * 0.68 = 0.46 of the ground's colour.
  glDepthMask(GL_FALSE);
  glEnable(GL_POLYGON_OFFSET_FILL);
  // Pulls the discs toward the viewer in depth, so they don't flicker against ground at the same
  // height.
  glPolygonOffset(-1, -64.f);
  glBindBuffer(GL_ARRAY_BUFFER, shadow_instances_);
  glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(shadows_.size() * sizeof(float)),
               shadows_.data(), GL_STREAM_DRAW);
  glBindVertexArray(shadow_vao_);
  glDrawArraysInstanced(GL_TRIANGLES, 0, shadow_count_, static_cast<GLsizei>(shadows_.size() / 4));
  glBindVertexArray(0);
  // Sets fixed values, not the ones found on entry: the caller gets depth writes on and blending
  // off. Depth writes matter for the next clear too, since glClear() obeys the mask.
  glDisable(GL_POLYGON_OFFSET_FILL);
  glDepthMask(GL_TRUE);
  glDisable(GL_BLEND);
  return 1;
}

}  // namespace engine::sdl
