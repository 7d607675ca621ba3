// Components: units of game code attached to scene objects and driven through the host's hooks.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "platform/handle.h"
#include "platform/routine.h"
#include "platform/scheduler.h"

namespace engine {

class Object;
class World;
struct Host;
struct TypeInfo;

class Component : public Trackable {
 public:
  ~Component() override = default;

  static const TypeInfo& static_type();
  virtual const TypeInfo& type_info() const = 0;

  // Hooks, in the order the world calls them. Creation runs when the object is first active in
  // the world (for a loaded scene: all creation hooks of the scene before any start hook); start
  // runs before the first frame; inactive objects and disabled components get no frame hook.
  virtual void on_create() {}
  virtual void on_enable() {}
  virtual void on_disable() {}
  virtual void on_start() {}
  // The base has no frame work: it takes the component off the world's frame walk for good.
  virtual void on_frame() {
    frame_hook_ = false;
    resting_ = true;
  }
  virtual void on_focus(bool hasFocus) { (void)hasFocus; }
  virtual void on_quit() {}
  virtual void on_destroy() {}

  Object& object() const { return *object_; }
  World& world() const;
  // The world of the component's object, or null for a component on no object or world.
  World* world_if_any() const { return world_; }
  Host& host() const { return *host_; }
  const std::string& name() const;

  bool enabled() const { return enabled_; }
  void set_enabled(bool e);
  // Enabled and on an object that is active in the world.
  bool active_and_enabled() const { return enabled_ && object_active_ && alive(); }
  bool created() const { return created_; }
  bool started() const { return started_; }

  // A component with nothing to do until something happens leaves the frame walk after its frame
  // hook; wake() brings it back in its place. Hidden or disabled components leave the walk too and
  // come back when shown or enabled.
  void rest() { resting_ = true; }
  void wake();

  RoutineId start_routine(Routine r);
  void stop_routine(RoutineId id);
  void stop_all_routines();
  TimerId schedule(float delay, std::function<void()> fn);
  TimerId repeat(float delay, float interval, std::function<void()> fn);
  // Calls an operation of this component by name after a delay (the reflected operation).
  TimerId invoke_later(const std::string& method, float delay);
  void cancel(TimerId id);

 protected:
  // A component without a frame hook may say so in its constructor, so that the world never walks
  // it; otherwise the base hook drops it after its first frame.
  void set_no_frame_hook() { frame_hook_ = false; }

 private:
  friend class World;
  friend class Object;
  Object* object_ = nullptr;
  World* world_ = nullptr;  // from when it joins the world
  Host* host_ = nullptr;    // its world's
  bool enabled_ = true;
  bool created_ = false;
  bool started_ = false;
  bool enabled_hook_ = false;  // on_enable ran without a matching on_disable
  bool frame_hook_ = true;
  bool object_active_ = false;  // the object's activeInHierarchy, kept by the object
  bool resting_ = false;        // asked to leave the frame walk
  bool parked_ = false;         // off the frame walk until woken
  uint64_t serial_ = 0;         // creation order: the order of the frame walk
};

}  // namespace engine
