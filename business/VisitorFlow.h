// VisitorFlow: how many visitors walk the zoo's paths, from how much of the zoo is open: a few
// at the gate, more for every business owned and for their levels.
#pragma once

#include "platform/component.h"
#include "platform/crowd.h"
#include "platform/handle.h"

namespace Morvik {

class VisitorFlow : public engine::Component {
 public:
  static const engine::TypeInfo& static_type();
  const engine::TypeInfo& type_info() const override { return static_type(); }

  engine::Ref<engine::Crowd> Visitors;
  int Base = 6;
  int PerBusiness = 4;
  int PerTenLevels = 1;  // for every ten levels of all businesses together
  int Max = 160;

  // The population for the zoo as it stands.
  int Wanted() const;

 protected:
  void on_frame() override;
};

}  // namespace Morvik
