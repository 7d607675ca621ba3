// Figure's reflected fields.
#include "platform/figure.h"

#include "platform/reflect.h"

namespace engine {

// Describes the component's fields for reflection, on top of those of Component. The table is
// built on the first call and shared afterwards.
const TypeInfo& Figure::static_type() {
  static const TypeInfo t = TypeBuilder<Figure>("Figure", &Component::static_type())
                                .field("model", &Figure::model)
                                .field("tint", &Figure::tint)
                                .field("shadow", &Figure::shadow)
                                .build();
  return t;
}

}  // namespace engine
