// Components.
#include "platform/component.h"

#include "platform/host.h"
#include "platform/object.h"
#include "platform/reflect.h"
#include "platform/world.h"

namespace engine {

// Passes a component's requests on to its object and world; routines and timers go to the world's
// scheduler with the component as owner. wake and set_enabled manage the component's own flags,
// which decide when it rejoins the frame walk and when its enable hooks run. Routines and timers
// need an object with a world first.
World& Component::world() const {
  return object_->world();
}
const std::string& Component::name() const {
  return object_->name();
}

void Component::wake() {
  resting_ = false;
  if (parked_ && object_ && object_->has_world()) world().wake(this);
}

void Component::set_enabled(bool e) {
  if (enabled_ == e) return;
  enabled_ = e;
  if (e) wake();
  // Before creation, or on an inactive object, no hook runs here.
  if (!object_ || !object_->activeInHierarchy() || !created_) return;
  if (e && !enabled_hook_) {
    // Set before the hook, so a nested set_enabled sees the current state and the hooks stay
    // paired.
    enabled_hook_ = true;
    if (!started_) world().mark_start_pending();
    on_enable();
  } else if (!e && enabled_hook_) {
    enabled_hook_ = false;
    on_disable();
  }
}

RoutineId Component::start_routine(Routine r) {
  return world().scheduler().start(this, std::move(r));
}
void Component::stop_routine(RoutineId id) {
  world().scheduler().stop(id);
}
void Component::stop_all_routines() {
  world().scheduler().stop_all(this);
}

TimerId Component::schedule(float delay, std::function<void()> fn) {
  return world().scheduler().schedule(this, delay, std::move(fn));
}
TimerId Component::repeat(float delay, float interval, std::function<void()> fn) {
  return world().scheduler().repeat(this, delay, interval, std::move(fn));
}
void Component::cancel(TimerId id) {
  world().scheduler().cancel(id);
}

TimerId Component::invoke_later(const std::string& method, float delay) {
  return schedule(delay, [this, method] {
    // Looked up when the timer fires, not when it is set.
    const MethodInfo* m = type_info().method(method);
    if (!m || m->arity != 0) {
      host().log.error(type_info().name + ":  -No operation '" + method + "' to call later");
      return;
    }
    Value out;
    std::string why;
    m->call(this, {}, out, why);
  });
}

}  // namespace engine
