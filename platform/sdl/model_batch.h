// Models of the data folder drawn in batches: each model's parts baked into one mesh on first use,
// every copy of it in the frame drawn with one instanced call (animals, visitors, wares), and the
// soft ground shadows of the whole scene drawn together the same way.
#pragma once

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/camera.h"
#include "platform/model.h"

namespace engine {
class Log;
}

namespace engine::sdl {

// A baked vertex: position, normal, colour (alpha 1: multiplied by the copy's tint) and the
// pivot (xyz) and swing in degrees (w) of the part it belongs to.
struct ModelVertex {
  float px, py, pz;
  float nx, ny, nz;
  float r, g, b, a;
  float qx, qy, qz, swing;
};

// The triangles of a model, flat-shaded, in the model's own space.
std::vector<ModelVertex> bake_model(const ModelData& model);

class ModelBatches {
 public:
  ModelBatches() = default;
  ~ModelBatches();
  ModelBatches(const ModelBatches&) = delete;
  ModelBatches& operator=(const ModelBatches&) = delete;

  // Needs a current GL context; `why` says what failed.
  bool init(std::string& why);
  // Models are read from models/ under the data folder `dir`; another folder drops what was read.
  void set_folder(const std::string& dir);

  // A model's baked mesh and the frame's copies of it.
  struct Batch {
    unsigned vao = 0, vbo = 0;
    int count = 0;
    float height = 0;              // the model's, for shadows
    std::vector<float> instances;  // kInstanceFloats per copy
  };

  // Starts a frame's lists.
  void begin();
  // The batch of `model`, read and baked on first use; null when it has nothing to draw.
  Batch* find(const std::string& model, Log& log);
  // One copy in `batch` with this world matrix; `phase` and `amount` drive the parts' swing.
  void add(Batch& batch, const Mat4& world, Color tint, float phase, float amount);
  // The same for a model by name; returns its height (for shadows), 0 when nothing can be drawn.
  float add(const std::string& model, const Mat4& world, Color tint, float phase, float amount,
            Log& log);
  void add_shadow(Vec3 at, float radius);
  size_t copies() const { return copies_; }

  // Draws every copy, then every shadow over the ground; each returns its draw calls.
  // `swing` 0 keeps every part still; `detail` is the shading level of the lit shader.
  int draw_models(const Mat4& vp, Vec3 light, int detail, bool swing);
  int draw_shadows(const Mat4& vp);

  // The lit shaders both the shapes and the models use: a vertex shader of `body` (without its
  // version line) that sets `flat out vec3 v_col` with `lit(normal, colour)`, and the fragment
  // shader that draws it. `u_detail` picks the shading: 0 flat, 1 sun and one sky light, 2 a blue
  // sky, warm sun and rim light.
  static std::string lit_vertex_shader(const char* body);
  static const char* lit_fragment_shader();

 private:
  Batch& batch_for(const std::string& model, Log& log);
  void release();

  static constexpr int kInstanceFloats = 22;  // matrix, tint, phase and amount
  std::unique_ptr<ModelLibrary> library_;
  std::map<std::string, Batch, std::less<>> batches_;
  std::vector<float> shadows_;  // x, y, z, radius per shadow
  unsigned instance_vbo_ = 0, shadow_vao_ = 0, shadow_vbo_ = 0, shadow_instances_ = 0;
  int shadow_count_ = 0;
  unsigned prog_ = 0, shadow_prog_ = 0;
  int u_vp_ = -1, u_light_ = -1, u_swing_ = -1, u_detail_ = -1, u_shadow_vp_ = -1;
  size_t copies_ = 0;
  bool ready_ = false;
};

}  // namespace engine::sdl
