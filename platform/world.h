// The world: every loaded scene object, the hooks driven in a fixed order, and the frame step.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/object.h"
#include "platform/scheduler.h"

namespace engine {

struct Host;

// A scene being added over following frames.
struct AsyncLoad {
  std::string scene;
  bool isDone = false;
  bool failed = false;
  float progress = 0;
};

class World {
 public:
  explicit World(Host& host);
  ~World();
  World(const World&) = delete;
  World& operator=(const World&) = delete;

  Host& host() const { return host_; }
  Scheduler& scheduler() { return scheduler_; }

  // Creates an object under `parent` (a root when null). Its components' creation hooks run when
  // it is placed: at once outside a batch, at the end of the batch inside one.
  Object* create_object(std::string name, Object* parent = nullptr);
  void begin_batch(std::string scene);
  void end_batch();
  bool in_batch() const { return batch_depth_ > 0; }

  // Destruction is deferred to the end of the frame.
  void destroy(Object* o);
  void destroy(Component* c);
  // Destroys at once; refused (deferred) while the frame walks the objects.
  void destroy_immediate(Object* o);
  void clear();

  // Counts objects shown, hidden, made or destroyed in this world; it only goes up.
  uint64_t hierarchy_edits() const { return hierarchy_edits_ + destructions_; }
  void note_hierarchy_edit() { ++hierarchy_edits_; }
  // Counts edits that results kept between frames cannot see in what they compare: every write
  // and call of the scenario runner, a change its owner announces, and every destruction. It only
  // goes up.
  uint64_t edits() const { return edits_ + destructions_; }
  void note_edit() { ++edits_; }

  // Finds by exact name among all objects, hidden ones included, in creation order.
  Object* find_object(std::string_view name, bool only_root = false) const;
  // A path of names joined by '/', from a root; hidden objects included.
  Object* find_path(std::string_view path) const;
  // The first active object carrying the tag.
  Object* find_with_tag(std::string_view tag) const;
  template <class T>
  T* find_component(bool include_inactive = true) const {
    for (Component* c : components_)
      if (auto* t = dynamic_cast<T*>(c);
          t && c->alive() && (include_inactive || c->active_and_enabled()))
        return t;
    return nullptr;
  }
  template <class T>
  void for_each(const std::function<void(T&)>& fn) const {
    for (size_t i = 0, n = components_.size(); i < n; ++i)
      if (auto* t = dynamic_cast<T*>(components_[i]); t && components_[i]->alive()) fn(*t);
  }
  const std::vector<std::unique_ptr<Object>>& objects() const { return objects_; }
  const std::vector<Component*>& components() const { return components_; }
  // The components the frame walk visits: those with frame work, active or not.
  size_t frame_walk_length() const { return frame_list_.size(); }

  // One frame of `dt` seconds of unscaled time.
  void step(float dt);
  void focus(bool has_focus);
  void quit();
  bool in_frame() const { return walking_ > 0; }

  // Scene loading by name. `load_scene` replaces everything at the next frame boundary (never
  // under the caller's feet); `load_scene_now` does it at once, for a host between frames;
  // `load_scene_async` adds a scene over the following frames.
  void load_scene(const std::string& name);
  void load_scene_now(const std::string& name);
  std::shared_ptr<AsyncLoad> load_scene_async(const std::string& name);
  const std::string& active_scene() const { return active_scene_; }
  void set_active_scene(std::string n) { active_scene_ = std::move(n); }
  // Performs a scene change or additive load now; used between frames and at frame end.
  void process_scene_requests();

  // Hook dispatch used by objects.
  void on_placed(Object* o);
  void run_create_hooks(Object* root);
  void register_component(Component* c);
  // Puts a parked component back on the frame walk in creation order; during the walk it keeps
  // the walk's place, so a component shown later in the order still gets this frame.
  void wake(Component* c);
  // Something may need its start hook: a component was added, enabled or shown.
  void mark_start_pending() { start_pending_ = true; }

 private:
  void destroy_now(Object* o);
  void flush_destroyed();
  void start_pending();

  Host& host_;
  Scheduler scheduler_;
  std::vector<std::unique_ptr<Object>> objects_;
  std::vector<Component*> components_;
  std::vector<Component*> frame_list_;  // components with a frame hook, in creation order
  uint64_t serial_ = 0;                 // of the last component registered
  uint64_t destructions_ = 0, hierarchy_edits_ = 0, edits_ = 0;
  bool in_walk_ = false;
  size_t walk_at_ = 0, walk_end_ = 0;   // the frame walk's place and end while it runs
  std::vector<Component*> start_list_;  // components not yet started
  bool start_pending_ = true;
  std::vector<Object*> destroy_queue_;
  std::vector<Component*> component_destroy_queue_;
  std::vector<Object*> batch_roots_;
  std::string batch_scene_;
  int batch_depth_ = 0;
  uint64_t batch_serial_ = 0;
  int walking_ = 0;
  std::string active_scene_;
  std::string pending_scene_;
  std::vector<std::shared_ptr<AsyncLoad>> async_loads_;
  bool components_dirty_ = false;
};

}  // namespace engine
