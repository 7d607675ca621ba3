// Scene objects.
#include "platform/object.h"

#include <cmath>

#include "platform/reflect.h"
#include "platform/world.h"

namespace engine {

// Keeps the active state of a tree of objects and places points through it. SetActive changes an
// object's own flag and, outside a batch, walks down the children with the parent's effective
// state. Where that state changes, the components' copies are updated before any hook runs.
// Positions go the other way, climbing from an object through its parents to the world.
void Object::SetActive(bool active) {
  if (active_ == active) return;
  active_ = active;
  if (!world_) return;
  world_->note_hierarchy_edit();
  bool parent_active = parent_ ? parent_->active_in_hierarchy_ : true;
  if (parent_ && parent_->world_ && parent_->destroy_pending_) parent_active = false;
  if (world_->in_batch()) {
    // Hooks run when the batch ends.
    return;
  }
  update_active_in_hierarchy(parent_active);
}

void Object::update_active_in_hierarchy(bool parent_active) {
  bool now = parent_active && active_;
  if (now != active_in_hierarchy_) {
    set_active_in_hierarchy(now);
    if (now) {
      world_->on_placed(this);
    } else {
      for (auto& c : components_) {
        // The flag pairs the hooks: on_disable runs only after an on_enable, and clearing it first
        // keeps it from running twice.
        if (c->enabled_hook_) {
          c->enabled_hook_ = false;
          c->on_disable();
        }
        world_->scheduler().stop_all(c.get());
      }
    }
  }
  for (Object* ch : children_) ch->update_active_in_hierarchy(active_in_hierarchy_);
}

void Object::set_active_in_hierarchy(bool now) {
  active_in_hierarchy_ = now;
  for (auto& c : components_) {
    c->object_active_ = now;
    if (now && c->parked_) c->wake();
  }
}

Object* Object::find_child(std::string_view name) const {
  for (Object* c : children_)
    if (c->alive() && c->name_ == name) return c;
  return nullptr;
}

std::string Object::path() const {
  return parent_ ? parent_->path() + "/" + name_ : name_;
}

Vec3 Object::transform_point(Vec3 local) const {
  // Scale, then turn, then move; another order would shift the point by a scaled or turned
  // position.
  Vec3 p = rotate_euler(local * transform.scale, transform.rotation) + transform.position;
  return parent_ ? parent_->transform_point(p) : p;
}

Vec3 Object::world_position() const {
  return parent_ ? parent_->transform_point(transform.position) : transform.position;
}

void Object::LookAt(Vec3 point) {
  Vec3 d = point - world_position();
  // Yaw 0 looks along +z and a point along +x gives 90. Pitch is negated below, so looking up is
  // negative.
  float yaw = std::atan2(d.x, d.z) * 180.f / 3.14159265358979f;
  float flat = std::sqrt(d.x * d.x + d.z * d.z);
  float pitch = -std::atan2(d.y, flat) * 180.f / 3.14159265358979f;
  transform.rotation = {pitch, yaw, 0};
}

Component* Object::get_component(const TypeInfo& type) const {
  for (auto& c : components_)
    if (c->alive() && c->type_info().is_a(type)) return c.get();
  return nullptr;
}

Component* Object::add_component(std::unique_ptr<Component> c) {
  Component* raw = c.get();
  raw->object_ = this;
  raw->object_active_ = active_in_hierarchy_;
  components_.push_back(std::move(c));
  if (world_) {
    world_->register_component(raw);
    // In a batch the component is only registered; its create and enable hooks do not run here.
    if (active_in_hierarchy_ && !world_->in_batch()) {
      raw->created_ = true;
      raw->on_create();
      if (raw->enabled_ && !raw->enabled_hook_) {
        raw->enabled_hook_ = true;
        raw->on_enable();
      }
    }
  }
  return raw;
}

}  // namespace engine
