// Animation controllers: named triggers and states, and the name of the running transition.
#pragma once

#include <string>

#include "platform/component.h"

namespace engine {

struct FrameClock;

class Animator : public Component {
 public:
  static const TypeInfo& static_type();
  const TypeInfo& type_info() const override { return static_type(); }

  float transitionSeconds = 0.25f;

  void SetTrigger(const std::string& name);
  void Play(const std::string& state);
  // The running transition's name (the trigger that began it), or empty.
  const std::string& current_transition() const { return transition_; }
  bool IsInTransition(const std::string& name) const {
    return !transition_.empty() && transition_ == name;
  }
  const std::string& state() const { return state_; }
  float transition_progress() const {
    return transition_.empty() ? 1 : elapsed_ / transitionSeconds;
  }
  int trigger_count() const { return triggers_; }

  void on_frame() override;

 private:
  std::string state_, transition_;
  float elapsed_ = 0;
  int triggers_ = 0;
  // The clock of the object's world, which never changes: a transition frame reads it without
  // going through the object.
};

}  // namespace engine
