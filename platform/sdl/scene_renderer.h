// The 3D view: draws every active Shape, Figure, Herd and Crowd of the world, lit and shaded, as
// the main camera sees it, at the rendering quality and with the finishing pass the host's
// settings ask for.
#pragma once

#include <array>
#include <map>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include "platform/camera.h"
#include "platform/sdl/mesh_builder.h"
#include "platform/sdl/model_batch.h"

namespace engine {
class World;
class Object;
class Shape;
class Figure;
class Herd;
class Crowd;
}  // namespace engine

namespace engine::sdl {

// An object's full world matrix: its transform composed with every parent's (column-major).
Mat4 world_matrix(const Object& o);

class SceneRenderer {
 public:
  SceneRenderer() = default;
  ~SceneRenderer();
  SceneRenderer(const SceneRenderer&) = delete;
  SceneRenderer& operator=(const SceneRenderer&) = delete;

  // Compiles the shaders and uploads the meshes; needs a current GL context.
  bool init(std::string& why);
  // Clears to the camera's background and draws the shapes into the window's framebuffer of this
  // size (through a multisampled target first when samples > 1).
  void draw(const World& world, int width, int height);
  // Multisampling of the 3D view: 0 or 1 draws straight to the window.
  void set_samples(int samples) { samples_ = samples; }
  int samples() const { return samples_; }
  int last_draw_count() const { return draws_; }
  // Time the last frame took to walk the scene and fill its draw lists, in milliseconds.
  double last_list_ms() const { return list_ms_; }
  size_t last_model_copies() const { return models_.copies(); }

 private:
  struct Mesh {
    unsigned vao = 0, vbo = 0;
    int count = 0;
  };
  Mesh upload(const std::vector<Vertex>& v);
  const Mesh& sized_mesh(ShapeKind kind, Vec3 size);
  void release();
  void release_target();
  bool bind_target(int width, int height);
  void draw_scene(const World& world, int width, int height);
  // Copies of one mesh lying together in the frame's shape instances.
  struct ShapeRun {
    const Mesh* mesh;
    size_t first, count;
  };
  // Draws each run from the shape instance buffer bound as it stands.
  void draw_runs(const std::vector<ShapeRun>& runs);

  static constexpr int kKinds = 17;
  std::array<Mesh, kKinds> meshes_{};
  std::map<std::tuple<int, int, int, int>, Mesh> sized_;
  ModelBatches models_;
  static constexpr int kShapeAttributes = 9;
  static constexpr size_t kShapeFloats = 33;  // model and normal matrices, colour and accent
  std::vector<float> shape_instances_;
  std::vector<ShapeRun> flat_runs_, solid_runs_;
  std::vector<std::pair<const Mesh*, Shape*>> solids_;  // the frame's shapes that stand up
  std::vector<Figure*> figures_;
  std::vector<Herd*> herds_;
  std::vector<Crowd*> crowds_;
  unsigned shape_vbo_ = 0;
  unsigned post_ = 0, post_vao_ = 0;
  double list_ms_ = 0;
  unsigned lit_ = 0;
  int u_vp_ = -1, u_light_ = -1, u_detail_ = -1;
  int draws_ = 0;
  bool ready_ = false;
  int samples_ = 0;
  unsigned fbo_ = 0, color_rb_ = 0, depth_rb_ = 0;
  int fbo_w_ = 0, fbo_h_ = 0;
};

}  // namespace engine::sdl
