// The component on an achievement pop-up and on a row of the achievement list: its widgets, and
// for a pop-up the shrink that removes it after a while.
#pragma once

#include "platform/component.h"
#include "platform/handle.h"
#include "platform/routine.h"
#include "platform/widgets.h"

namespace Morvik {

class AchievementPrefab : public engine::Component {
 public:
  static const engine::TypeInfo& static_type();
  const engine::TypeInfo& type_info() const override { return static_type(); }

  bool IsPopupAchievement = true;
  float ShrinkLength = 2;     // seconds
  float RemoveAfterTime = 5;  // seconds at full size
  engine::Ref<engine::Image> Icon_ImageBase;
  engine::Ref<engine::Text> Name_UIText;
  engine::Ref<engine::Text> Info_UIText;
  engine::Ref<engine::Button> Claim_UIButton;  // rows only
  engine::Ref<engine::Text> ClaimText_UIText;  // rows only
  bool ShowHelp = false;

  // Destroys this component's scene object.
  virtual void RemoveObject();

 protected:
  void on_enable() override;

 private:
  engine::Routine DoShrink();
  engine::RoutineId shrink_ = 0;
};

}  // namespace Morvik
