// Shape's reflected fields and registration.
#include "platform/shape.h"

#include "platform/crowd.h"
#include "platform/figure.h"
#include "platform/herd.h"
#include "platform/reflect.h"

// Describes Shape and its kinds to the reflection system, so that scene data can refer to them by
// name. The numbers follow the declaration order of ShapeKind, from Box at 0 to Gate at 16, so a
// kind added there needs its entry here.
ENGINE_ENUM(engine::ShapeKind, "ShapeKind",
            {{"Box", 0},
             {"Cylinder", 1},
             {"Cone", 2},
             {"Sphere", 3},
             {"Plane", 4},
             {"Disc", 5},
             {"Fence", 6},
             {"Tree", 7},
             {"Bush", 8},
             {"Rock", 9},
             {"Animal", 10},
             {"Bird", 11},
             {"Fish", 12},
             {"Stall", 13},
             {"Sign", 14},
             {"House", 15},
             {"Gate", 16}});

namespace engine {

// Built once, on the first call, and kept until the program ends, so its address stays valid. A
// field not listed here is unknown to reflection.
const TypeInfo& Shape::static_type() {
  static const TypeInfo t = TypeBuilder<Shape>("Shape", &Component::static_type())
                                .field("shape", &Shape::shape)
                                .field("color", &Shape::color)
                                .field("accent", &Shape::accent)
                                .field("size", &Shape::size)
                                .field("offset", &Shape::offset)
                                .field("shadow", &Shape::shadow)
                                .build();
  return t;
}

void register_shape_types() {
  auto& r = TypeRegistry::instance();
  for (const TypeInfo* t :
       {&Shape::static_type(), &Figure::static_type(), &Herd::static_type(), &Crowd::static_type()})
    r.add(*t);
}

}  // namespace engine
