// The sponsor button's arrival and departure: one component plays the animation states, another
// slides the button to where the current state puts it.
#pragma once

#include <string>

#include "platform/animation.h"
#include "platform/component.h"
#include "platform/handle.h"
#include "platform/math.h"
#include "platform/widgets.h"

namespace engine {
class Object;
}  // namespace engine

class ScriptAnimSPNSRbtn : public engine::Component {
 public:
  ScriptAnimSPNSRbtn() { set_no_frame_hook(); }
  static const engine::TypeInfo& static_type();
  const engine::TypeInfo& type_info() const override { return static_type(); }

  static engine::Object* FindObject(const std::string& name, bool bOnlyRoot);

  // The sponsor button slides in ("Arrive") or out ("Departure").
  void Left();
  void Right();
};

namespace Morvik {

// Moves the widget on its object between two offsets as the object's animation state says:
// `ShownState` puts it at `ShownOffset`, any other state at `HiddenOffset`, eased over `Seconds`.
class StateSlide : public engine::Component {
 public:
  static const engine::TypeInfo& static_type();
  const engine::TypeInfo& type_info() const override { return static_type(); }

  std::string ShownState = "Arrive";
  engine::Vec2 ShownOffset{0, 0};
  engine::Vec2 HiddenOffset{0, 0};
  float Seconds = 0.4f;

 protected:
  void on_start() override;
  void on_frame() override;

 private:
  // The object's animator and widget, looked up again only once gone.
  engine::Animator* animator();
  engine::Widget* widget();

  float at_ = 0;  // 0 hidden, 1 shown
  engine::Ref<engine::Animator> animator_;
  engine::Ref<engine::Widget> widget_;
};

}  // namespace Morvik
