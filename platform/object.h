// Scene objects: a name, a tag, an active flag, a parent and children, a transform, components.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/component.h"
#include "platform/handle.h"
#include "platform/math.h"

namespace engine {

class World;

struct Transform {
  Vec3 position;  // local, relative to the parent
  Vec3 rotation;  // local Euler angles in degrees (x pitch, y yaw, z roll)
  Vec3 scale{1, 1, 1};
};

class Object : public Trackable {
 public:
  static const TypeInfo& static_type();

  const std::string& name() const { return name_; }
  void set_name(std::string n) { name_ = std::move(n); }
  std::string tag;
  const std::string& scene() const { return scene_; }
  // An object the editor would keep to itself; never found by name.
  bool internal = false;

  bool activeSelf() const { return active_; }
  bool activeInHierarchy() const { return active_in_hierarchy_; }
  void SetActive(bool active);

  Object* parent() const { return parent_; }
  const std::vector<Object*>& children() const { return children_; }
  Object* first_child() const { return children_.empty() ? nullptr : children_.front(); }
  Object* find_child(std::string_view name) const;
  // Path of names from the root, joined by '/'.
  std::string path() const;

  Transform transform;
  Vec3 world_position() const;
  // A point of this object's local space in the world, through every parent.
  Vec3 transform_point(Vec3 local) const;
  void LookAt(Vec3 point);

  World& world() const { return *world_; }
  bool has_world() const { return world_ != nullptr; }

  template <class T>
  T* get_component() const {
    for (auto& c : components_)
      if (auto* t = dynamic_cast<T*>(c.get()); t && c->alive()) return t;
    return nullptr;
  }
  template <class T>
  T* get_component_in_children(bool include_inactive = true) const {
    if (auto* t = get_component<T>()) return t;
    for (Object* ch : children_) {
      if (!include_inactive && !ch->activeSelf()) continue;
      if (auto* t = ch->get_component_in_children<T>(include_inactive)) return t;
    }
    return nullptr;
  }
  Component* get_component(const TypeInfo& type) const;
  const std::vector<std::unique_ptr<Component>>& components() const { return components_; }

  template <class T>
  T* add_component();
  Component* add_component(std::unique_ptr<Component> c);

 private:
  friend class World;
  void update_active_in_hierarchy(bool parent_active);
  // Sets the flag and the copy each component keeps of it for the world's frame walk.
  void set_active_in_hierarchy(bool now);

  std::string name_;
  std::string scene_;
  bool active_ = true;
  bool active_in_hierarchy_ = false;
  bool destroy_pending_ = false;
  uint64_t batch_serial_ = 0;
  Object* parent_ = nullptr;
  std::vector<Object*> children_;
  std::vector<std::unique_ptr<Component>> components_;
  World* world_ = nullptr;
};

template <class T>
T* Object::add_component() {
  return static_cast<T*>(add_component(std::make_unique<T>()));
}

}  // namespace engine
