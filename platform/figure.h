// Figure: a model of the data folder's models/ drawn at its scene object (a stand's wares, a
// statue, a bench); headless keeps it as data.
#pragma once

#include <string>

#include "platform/component.h"
#include "platform/math.h"

namespace engine {

class Figure : public Component {
 public:
  Figure() { set_no_frame_hook(); }
  static const TypeInfo& static_type();
  const TypeInfo& type_info() const override { return static_type(); }

  std::string model;       // models/NAME.json
  Color tint{1, 1, 1, 1};  // multiplies the parts marked as tinted
  bool shadow = true;
};

}  // namespace engine
