// The sponsor button's slide in and out.
#include "rewards/ScriptAnimSPNSRbtn.h"

#include <algorithm>

#include "core/GameManager.h"
#include "platform/animation.h"
#include "platform/host.h"
#include "platform/object.h"
#include "platform/reflect.h"
#include "platform/widgets.h"

namespace {
// Plays the sponsor button's animation states and turns them into movement. The calls that show or
// hide the button find it by name and start a state on its animator; on an object carrying the
// slide component, each frame then reads the current state and moves the widget toward the
// matching offset. The two halves share nothing but the state name, so a renamed state has to
// change in both.
void PlayOnSponsorButton(const char* state) {
  engine::Object* button = ScriptAnimSPNSRbtn::FindObject("SponsorBTN", false);
  if (!button) return;
  if (auto* animator = button->get_component<engine::Animator>()) animator->Play(state);
}
}  // namespace

engine::Object* ScriptAnimSPNSRbtn::FindObject(const std::string& name, bool bOnlyRoot) {
  return Morvik::GameManager::FindObject(name, bOnlyRoot);
}

void ScriptAnimSPNSRbtn::Left() {
  PlayOnSponsorButton("Arrive");
}

void ScriptAnimSPNSRbtn::Right() {
  PlayOnSponsorButton("Departure");
}

const engine::TypeInfo& ScriptAnimSPNSRbtn::static_type() {
  static const engine::TypeInfo t =
      engine::TypeBuilder<ScriptAnimSPNSRbtn>("ScriptAnimSPNSRbtn",
                                              &engine::Component::static_type())
          .method("Left", &ScriptAnimSPNSRbtn::Left)
          .method("Right", &ScriptAnimSPNSRbtn::Right)
          .static_method("FindObject", &ScriptAnimSPNSRbtn::FindObject)
          .build();
  return t;
}

namespace Morvik {

// A failed lookup is not stored, so an animator added later is still found on a later call.
engine::Animator* StateSlide::animator() {
  if (engine::Animator* a = animator_.get()) return a;
  engine::Animator* a = object().get_component<engine::Animator>();
  if (a) animator_.reset(a);
  return a;
}

engine::Widget* StateSlide::widget() {
  if (engine::Widget* w = widget_.get()) return w;
  engine::Widget* w = object().get_component<engine::Widget>();
  if (w) widget_.reset(w);
  return w;
}

// Starts at the end the current state asks for, so a button already in its shown state does not
// slide in on the first frame.
void StateSlide::on_start() {
  const engine::Animator* animator = this->animator();
  at_ = animator && animator->state() == ShownState ? 1 : 0;
}

// Progress is kept linear in at_ and eased only when placed, so a state change halfway turns the
// slide around from where it is. With Seconds 0.4 and a frame of 0.1, the step is 0.25; from 0,
// at_ becomes 0.25 and e is 0.15625.
void StateSlide::on_frame() {
  const engine::Animator* animator = this->animator();
  engine::Widget* widget = this->widget();
  if (!animator || !widget) return;
  const float target = animator->state() == ShownState ? 1.f : 0.f;
  // A duration of zero or less gives a full step, which jumps to the target in one frame and
  // avoids the division.
  const float step = Seconds > 0 ? host().clock.deltaTime / Seconds : 1.f;
  at_ = target > at_ ? std::min(target, at_ + step) : std::max(target, at_ - step);
  const float e = at_ * at_ * (3 - 2 * at_);  // smooth start and stop
  // Only the axes the slide runs along: the layout places the button on the other.
  if (ShownOffset.x != HiddenOffset.x)
    widget->rect.x = HiddenOffset.x + (ShownOffset.x - HiddenOffset.x) * e;
  if (ShownOffset.y != HiddenOffset.y)
    widget->rect.y = HiddenOffset.y + (ShownOffset.y - HiddenOffset.y) * e;
}

const engine::TypeInfo& StateSlide::static_type() {
  static const engine::TypeInfo t =
      engine::TypeBuilder<StateSlide>("StateSlide", &engine::Component::static_type())
          .field("ShownState", &StateSlide::ShownState)
          .field("ShownOffset", &StateSlide::ShownOffset)
          .field("HiddenOffset", &StateSlide::HiddenOffset)
          .field("Seconds", &StateSlide::Seconds)
          .build();
  return t;
}

}  // namespace Morvik
