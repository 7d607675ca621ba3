// A path-following animation: moves its object along a loop of points at a speed that a bias
// scales (bias -1 stops it, 0 keeps the authored speed, 1 doubles it).
#pragma once

#include <vector>

#include "platform/component.h"
#include "platform/math.h"

namespace engine {

class PathFollower : public Component {
 public:
  static const TypeInfo& static_type();
  const TypeInfo& type_info() const override { return static_type(); }

  std::vector<Vec3> points;  // in the parent's space; the last leads back to the first
  float speed = 2;           // world units per second at bias 0
  float speedBias = 0;
  bool faceAhead = true;  // the object turns to face where it goes

  void on_frame() override;
  // Distance travelled along the loop.
  float distance() const { return distance_; }

 private:
  float distance_ = 0;
};

}  // namespace engine
