// Shape: what a scene object looks like in the 3D view, authored with the scene as data.
// A window backend draws every active shape with its object's world transform; headless keeps it
// as data.
#pragma once

#include "platform/component.h"
#include "platform/math.h"

namespace engine {

enum class ShapeKind {
  Box,       // a block standing on the origin
  Cylinder,  // a column standing on the origin
  Cone,
  Sphere,  // a ball resting on the origin
  Plane,   // a flat rectangle at the origin (ground, paths, plots)
  Disc,    // a flat round patch (ponds, sand)
  Fence,   // posts and rails around a size.x by size.z rectangle
  Tree,    // trunk and two tiers of leaves
  Bush,
  Rock,
  Animal,  // a four-legged animal from blocks; accent colours snout, ears, belly and tail
  Bird,
  Fish,
  Stall,  // a counter with a striped roof in color and accent
  Sign,   // a post with a board; accent is the board's band
  House,  // a block with a pitched roof in accent
  Gate,   // two pillars and a lintel
};

class Shape : public Component {
 public:
  Shape() { set_no_frame_hook(); }
  static const TypeInfo& static_type();
  const TypeInfo& type_info() const override { return static_type(); }

  ShapeKind shape = ShapeKind::Box;
  Color color{0.8f, 0.8f, 0.8f, 1};
  Color accent{0.95f, 0.95f, 0.95f, 1};
  Vec3 size{1, 1, 1};  // world units before the object's scale
  Vec3 offset;         // from the object's origin, in its local space
  bool shadow = true;  // a soft dark disc on the ground below it
};

// Adds the shape types (with figures, herds and crowds) to the type registry so scene files can
// create them.
void register_shape_types();

}  // namespace engine
