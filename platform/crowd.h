// Crowd: visitors walking a network of paths. Nodes are points on the ground, links join two of
// them; at every node a visitor takes another link at random, now and then stopping to look. The
// game sets the population; the rendering quality shows a share of it. Steps come from the frame
// time and a seed of the crowd's own, so a scripted run sees the same walks every time.
#pragma once

#include <string>
#include <vector>

#include "platform/component.h"
#include "platform/math.h"
#include "platform/random.h"

namespace engine {

class Crowd : public Component {
 public:
  static const TypeInfo& static_type();
  const TypeInfo& type_info() const override { return static_type(); }

  std::string model = "visitor";  // models/NAME.json
  std::vector<Vec3> nodes;        // in the object's space
  std::vector<int> links;         // pairs of node indices
  int population = 0;
  float speed = 1.4f;         // walking pace, world units per second
  float lane = 0.7f;          // how far from a path's middle a visitor may walk
  std::vector<Color> colors;  // shirts, taken in turn
  int seed = 0;

  struct Visitor {
    static const TypeInfo& static_type();
    int from = 0, to = 0;
    float along = 0;  // 0 at `from`, 1 at `to`
    float pace = 1;
    float side = 0;
    float pause = 0;
    float stride = 0;
    float size = 1;
    int color = 0;
    Vec3 at;  // in the object's space
    float yaw = 0;
  };
  const std::vector<Visitor>& visitors() const { return visitors_; }

  // Visitors shown at the current rendering quality: the whole population at the best, fewer below.
  int Shown() const;
  Vec3 VisitorPosition(int i) const;  // in the world; the origin for one not shown

  static constexpr int kMaxVisitors = 400;

  void on_frame() override;

 private:
  void build_links();
  void start(Visitor& v);
  void next_link(Visitor& v);
  Random random_;
  bool seeded_ = false;
  std::vector<std::vector<int>> next_;  // node -> linked nodes
  size_t built_nodes_ = 0, built_links_ = 0;
  std::vector<Visitor> visitors_;
};

}  // namespace engine
