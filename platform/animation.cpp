// Animation controllers.
#include "platform/animation.h"

#include "platform/host.h"
#include "platform/reflect.h"

namespace engine {

void Animator::SetTrigger(const std::string& name) {
  transition_ = name;
  elapsed_ = 0;
  ++triggers_;
  wake();
}

void Animator::Play(const std::string& state) {
  state_ = state;
  transition_.clear();
}

void Animator::on_frame() {
  if (transition_.empty()) {
    rest();  // until the next trigger
    return;
  }
  elapsed_ += host().clock.deltaTime;
  if (elapsed_ >= transitionSeconds) {
    state_ = transition_;
    transition_.clear();
    rest();  // now rather than on the next frame: nothing runs until the next trigger
  }
}

const TypeInfo& Animator::static_type() {
  static const TypeInfo t = TypeBuilder<Animator>("Animator", &Component::static_type())
                                .field("transitionSeconds", &Animator::transitionSeconds)
                                .method("SetTrigger", &Animator::SetTrigger)
                                .method("Play", &Animator::Play)
                                .build();
  return t;
}

}  // namespace engine
