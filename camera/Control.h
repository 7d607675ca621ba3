// Steers a path-following animation from the horizontal axis: its speed bias is half the axis.
#pragma once

#include "platform/component.h"
#include "platform/handle.h"
#include "platform/path_follower.h"

namespace Morvik {

class Control : public engine::Component {
 public:
  static const engine::TypeInfo& static_type();
  const engine::TypeInfo& type_info() const override { return static_type(); }

  // The animation to steer; unset: the one on this object.
  engine::Ref<engine::PathFollower> path;

 protected:
  void on_frame() override;
};

}  // namespace Morvik
