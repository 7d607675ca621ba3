// The world and its frame step.
#include "platform/world.h"

#include <algorithm>

#include "platform/ads.h"
#include "platform/assets.h"
#include "platform/host.h"

namespace engine {

// Owns objects in `objects_` and drives their components' hooks through raw-pointer lists:
// `components_`, `start_list_` and `frame_list_`. `step` sets the clock, runs start hooks, walks
// `frame_list_`, runs due scheduler work, then flushes destructions and finally handles scene
// requests. While `walking_` is above zero, object destruction is only queued and scene requests
// wait, so those lists keep valid pointers under running hooks. Objects made inside a batch get
// their active flags and hooks together when the outermost `end_batch` runs.
World::World(Host& host) : host_(host) {
  host_.world = this;
}

// Clears while `host_.world` still points here, so destroy hooks can reach the world through the
// host.
World::~World() {
  clear();
  if (host_.world == this) host_.world = nullptr;
}

Object* World::create_object(std::string name, Object* parent) {
  auto o = std::make_unique<Object>();
  Object* raw = o.get();
  raw->name_ = std::move(name);
  raw->world_ = this;
  raw->scene_ = batch_depth_ ? batch_scene_ : active_scene_;
  raw->parent_ = parent;
  if (parent) parent->children_.push_back(raw);
  ++hierarchy_edits_;
  objects_.push_back(std::move(o));
  if (batch_depth_) {
    raw->batch_serial_ = batch_serial_;
    // Records only the tops of the batch's subtrees; `end_batch` reaches the rest through
    // `children_`. In batch 5, an object under a parent of batch 3 is listed, but its own child
    // made in batch 5 is not.
    if (!parent || parent->batch_serial_ != batch_serial_) batch_roots_.push_back(raw);
  } else {
    raw->update_active_in_hierarchy(parent ? parent->active_in_hierarchy_ : true);
  }
  return raw;
}

void World::begin_batch(std::string scene) {
  // Batches nest, and only the outermost one picks the scene; a name given to an inner batch is
  // ignored.
  if (batch_depth_++ == 0) {
    ++batch_serial_;
    batch_scene_ = scene.empty() ? active_scene_ : std::move(scene);
    batch_roots_.clear();
  }
}

void World::end_batch() {
  if (--batch_depth_ > 0) return;
  std::vector<Object*> roots;
  // Takes the list out first, so a hook that opens its own batch cannot disturb this one.
  roots.swap(batch_roots_);
  // Flags first, for the whole batch, so creation hooks see the final tree.
  struct Item {
    Object* o;
    bool parent_active;
  };
  std::vector<Item> todo;
  for (auto r = roots.rbegin(); r != roots.rend(); ++r)
    todo.push_back({*r, (*r)->parent_ ? (*r)->parent_->active_in_hierarchy_ : true});
  std::vector<Object*> placed;
  while (!todo.empty()) {
    Item it = todo.back();
    todo.pop_back();
    bool now = it.parent_active && it.o->active_;
    it.o->set_active_in_hierarchy(now);
    if (now) placed.push_back(it.o);
    for (auto c = it.o->children_.rbegin(); c != it.o->children_.rend(); ++c)
      todo.push_back({*c, now});
  }
  start_pending_ = true;
  // Then every creation hook of the batch, in tree order, before any start hook.
  for (Object* o : placed) {
    // An earlier hook of this pass may have destroyed the object.
    if (!o->alive()) continue;
    // Walks by index with the size read again each time, since a hook may add components and
    // reallocate the vector.
    for (size_t i = 0; i < o->components_.size(); ++i) {
      Component* c = o->components_[i].get();
      if (!c->created_ && o->active_in_hierarchy_) {
        // Set before the call, so placing the object again from inside the hook doesn't create the
        // component twice.
        c->created_ = true;
        c->on_create();
      }
    }
  }
  // Enable hooks wait for a second pass, so each can rely on the batch's active objects having had
  // their creation hooks. Objects hidden meanwhile are skipped.
  for (Object* o : placed) {
    if (!o->alive() || !o->active_in_hierarchy_) continue;
    for (size_t i = 0; i < o->components_.size(); ++i) {
      Component* c = o->components_[i].get();
      if (c->created_ && c->enabled_ && !c->enabled_hook_) {
        c->enabled_hook_ = true;
        c->on_enable();
      }
    }
  }
}

// Unlike a batch, runs creation and enable back to back for each component, so an enable hook may
// run before a later sibling component is created.
void World::on_placed(Object* o) {
  for (size_t i = 0; i < o->components_.size(); ++i) {
    Component* c = o->components_[i].get();
    if (!c->started_) start_pending_ = true;  // shown again after its start: nothing to look for
    if (!c->created_) {
      c->created_ = true;
      c->on_create();
    }
    // Checks the active flag after `on_create`, which may have hidden the object.
    if (c->enabled_ && !c->enabled_hook_ && o->active_in_hierarchy_) {
      c->enabled_hook_ = true;
      c->on_enable();
    }
  }
}

void World::run_create_hooks(Object* root) {
  on_placed(root);
}

void World::register_component(Component* c) {
  c->world_ = this;
  c->host_ = &host_;
  // Serials only grow, so appending keeps `frame_list_` sorted by serial, which the binary search
  // in `wake` relies on.
  c->serial_ = ++serial_;
  components_.push_back(c);
  start_list_.push_back(c);
  start_pending_ = true;
  if (c->frame_hook_) frame_list_.push_back(c);
}

void World::wake(Component* c) {
  if (!c->parked_ || !c->frame_hook_ || !c->alive()) return;
  c->parked_ = false;
  auto at = std::lower_bound(frame_list_.begin(), frame_list_.end(), c->serial_,
                             [](const Component* a, uint64_t s) { return a->serial_ < s; });
  const size_t pos = static_cast<size_t>(at - frame_list_.begin());
  frame_list_.insert(at, c);
  // With the walk at index 2, an insert at 1 shifts the current component to 3, so `walk_at_`
  // follows it and the woken one waits for the next frame. An insert at 3 lies ahead and is
  // visited this frame.
  if (in_walk_) {
    if (pos <= walk_at_) ++walk_at_;
    ++walk_end_;
  }
}

void World::destroy(Object* o) {
  // The pending flag keeps an object from being queued twice.
  if (!o || o->destroy_pending_) return;
  o->destroy_pending_ = true;
  destroy_queue_.push_back(o);
}

void World::destroy(Component* c) {
  if (c) component_destroy_queue_.push_back(c);
}

void World::destroy_immediate(Object* o) {
  if (!o) return;
  if (walking_) {
    destroy(o);
    return;
  }
  destroy_now(o);
  flush_destroyed();
}

// Kills children before their parent, and runs `on_disable` and `on_destroy` only where the
// matching enable or create hook ran. Memory stays until `flush_destroyed` sweeps it, so pointers
// held by loops further up remain readable.
void World::destroy_now(Object* o) {
  if (!o->alive()) return;
  for (Object* ch : o->children_) destroy_now(ch);
  for (auto& c : o->components_) {
    if (!c->alive()) continue;
    if (c->enabled_hook_) {
      c->enabled_hook_ = false;
      c->on_disable();
    }
    if (c->created_) c->on_destroy();
    scheduler_.stop_all(c.get());
    scheduler_.cancel_all(c.get());
    c->mark_dead();
    ++destructions_;
  }
  o->mark_dead();
  ++destructions_;
  components_dirty_ = true;
}

void World::flush_destroyed() {
  for (Component* c : component_destroy_queue_) {
    if (!c->alive()) continue;
    if (c->enabled_hook_) c->on_disable();
    if (c->created_) c->on_destroy();
    scheduler_.stop_all(c);
    scheduler_.cancel_all(c);
    c->mark_dead();
    ++destructions_;
    components_dirty_ = true;
  }
  component_destroy_queue_.clear();
  // Destroying can queue more (a destroy hook destroying another object).
  while (!destroy_queue_.empty()) {
    std::vector<Object*> q;
    // Swapped out so that hooks append to a fresh queue; the outer loop repeats until no hook adds
    // more.
    q.swap(destroy_queue_);
    for (Object* o : q) destroy_now(o);
  }
  if (!components_dirty_) return;
  components_dirty_ = false;
  // The raw-pointer lists are swept before the owners below free anything, because the predicates
  // read `alive()` through those pointers.
  std::erase_if(components_, [](Component* c) { return !c->alive(); });
  std::erase_if(frame_list_, [](Component* c) { return !c->alive(); });
  std::erase_if(start_list_, [](Component* c) { return !c->alive(); });
  for (auto& o : objects_) {
    if (!o->alive()) continue;
    std::erase_if(o->children_, [](Object* ch) { return !ch->alive(); });
    std::erase_if(o->components_, [](const std::unique_ptr<Component>& c) { return !c->alive(); });
  }
  std::erase_if(objects_, [](const std::unique_ptr<Object>& o) { return !o->alive(); });
}

void World::clear() {
  // Makes `destroy_immediate` calls from hooks queue instead of sweeping `objects_` during this
  // loop. The queues are then dropped, as everything is freed anyway.
  ++walking_;
  for (auto& o : objects_)
    if (!o->parent_ && o->alive()) destroy_now(o.get());
  --walking_;
  destroy_queue_.clear();
  component_destroy_queue_.clear();
  components_.clear();
  frame_list_.clear();
  start_list_.clear();
  objects_.clear();
  async_loads_.clear();
}

Object* World::find_object(std::string_view name, bool only_root) const {
  for (auto& o : objects_) {
    if (!o->alive() || o->internal) continue;
    if (only_root && o->parent_) continue;
    if (o->name_ == name) return o.get();
  }
  return nullptr;
}

// For "Hud/Bar/Fill", finds a root "Hud", then descends to "Bar" and "Fill". If that root lacks
// the rest, the next root named "Hud" is tried.
Object* World::find_path(std::string_view path) const {
  size_t slash = path.find('/');
  std::string_view head = path.substr(0, slash);
  for (auto& o : objects_) {
    if (!o->alive() || o->parent_ || o->name_ != head) continue;
    Object* cur = o.get();
    std::string_view rest =
        slash == std::string_view::npos ? std::string_view{} : path.substr(slash + 1);
    while (cur && !rest.empty()) {
      size_t s = rest.find('/');
      cur = cur->find_child(rest.substr(0, s));
      rest = s == std::string_view::npos ? std::string_view{} : rest.substr(s + 1);
    }
    if (cur) return cur;
  }
  return nullptr;
}

Object* World::find_with_tag(std::string_view tag) const {
  for (auto& o : objects_)
    if (o->alive() && o->active_in_hierarchy_ && o->tag == tag) return o.get();
  return nullptr;
}

void World::start_pending() {
  if (!start_pending_) return;
  // Cleared before the hooks run, so a component registered by one of them raises it again for the
  // next call.
  start_pending_ = false;
  bool any = false;
  // The count is fixed up front: components registered by these hooks start on a later call. Those
  // not yet created or active stay in the list.
  for (size_t i = 0, n = start_list_.size(); i < n; ++i) {
    Component* c = start_list_[i];
    if (c->started_ || !c->created_ || !c->active_and_enabled()) continue;
    c->started_ = true;
    c->on_start();
    any = true;
  }
  if (any) std::erase_if(start_list_, [](Component* c) { return c->started_; });
}

void World::step(float dt) {
  process_scene_requests();  // a scene change asked for between frames
  FrameClock& clk = host_.clock;
  // Written as a negation so that NaN becomes 0 as well as negative values.
  if (!(dt >= 0)) dt = 0;
  clk.unscaledDeltaTime = dt;
  // Only scaled time slows or stops: `dt` 0.1 at `timeScale` 0.5 adds 0.05 to `time` but 0.1 to
  // `unscaledTime`.
  clk.deltaTime = dt * clk.timeScale;
  clk.time += clk.deltaTime;
  clk.unscaledTime += dt;
  clk.timeSinceLevelLoad += clk.deltaTime;
  ++clk.frameCount;
  host_.wall.advance(dt);
  scheduler_.set_time(clk.time, clk.frameCount);

  ++walking_;
  start_pending();
  // Components hidden, disabled, resting or without frame work leave the walk as it meets them.
  in_walk_ = true;
  // Components registered during the walk are appended beyond this end and get their first frame
  // next time.
  walk_end_ = frame_list_.size();
  // No component on the walk is dead: destruction waits for the end of the frame, and the dead
  // leave the list then.
  for (walk_at_ = 0; walk_at_ < walk_end_;) {
    Component* c = frame_list_[walk_at_];
    if (c->enabled_ && c->object_active_) {
      // Not started yet: skipped but kept in the list, so it gets frames once its start hook has
      // run.
      if (!c->started_) {
        ++walk_at_;
        continue;
      }
      c->on_frame();       // may wake others, which moves walk_at_ along with c
      if (!c->resting_) {  // the base hook rests too, as it drops the frame hook
        ++walk_at_;
        continue;
      }
    }
    // Parked only if it still has a frame hook, since `wake` brings back nothing else. The erase
    // slides the next component into this index, so `walk_at_` stays put.
    c->parked_ = c->frame_hook_;
    c->resting_ = false;
    frame_list_.erase(frame_list_.begin() + static_cast<std::ptrdiff_t>(walk_at_));
    --walk_end_;
  }
  in_walk_ = false;
  scheduler_.run_due();
  if (host_.ads) host_.ads->update(clk.unscaledTime);
  // Must drop before the next two calls: `process_scene_requests` returns at once while `walking_`
  // is set.
  --walking_;
  flush_destroyed();
  process_scene_requests();
}

void World::focus(bool has_focus) {
  ++walking_;
  for (size_t i = 0, n = components_.size(); i < n; ++i) {
    Component* c = components_[i];
    if (c->created_ && c->active_and_enabled()) c->on_focus(has_focus);
  }
  --walking_;
  flush_destroyed();
  process_scene_requests();
}

// Destructions asked for by quit hooks stay queued, as nothing is flushed here.
void World::quit() {
  ++walking_;
  for (size_t i = 0, n = components_.size(); i < n; ++i) {
    Component* c = components_[i];
    if (c->created_ && c->active_and_enabled()) c->on_quit();
  }
  --walking_;
}

// Keeps one request: a later name replaces an earlier one, and an empty name counts as no request.
void World::load_scene(const std::string& name) {
  pending_scene_ = name;
}

void World::load_scene_now(const std::string& name) {
  pending_scene_ = name;
  process_scene_requests();
}

std::shared_ptr<AsyncLoad> World::load_scene_async(const std::string& name) {
  auto load = std::make_shared<AsyncLoad>();
  load->scene = name;
  load->progress = static_cast<float>(host_.clock.frameCount);  // request frame until processed
  async_loads_.push_back(load);
  return load;
}

void World::process_scene_requests() {
  if (walking_) return;
  if (!pending_scene_.empty()) {
    std::string name;
    // Emptied before `clear`, so a scene asked for by a destroy hook or by the load itself is kept
    // for the next call.
    name.swap(pending_scene_);
    clear();
    host_.clock.timeSinceLevelLoad = 0;
    active_scene_ = name;
    if (host_.assets) host_.assets->load_scene(*this, name);
    return;
  }
  if (async_loads_.empty()) return;
  std::vector<std::shared_ptr<AsyncLoad>> ready;
  // A load asked for in frame 10 is held until `frameCount` reaches 11.
  for (auto& l : async_loads_)
    if (static_cast<float>(host_.clock.frameCount) > l->progress) ready.push_back(l);
  // Removed before any scene is added, so requests made while adding go into a list that is not
  // being walked.
  std::erase_if(async_loads_, [&](const auto& l) {
    return std::find(ready.begin(), ready.end(), l) != ready.end();
  });
  for (auto& l : ready) {
    bool ok = host_.assets && host_.assets->add_scene(*this, l->scene);
    // Without assets the load counts as failed; `isDone` is set either way, so callers must check
    // `failed` too.
    l->failed = !ok;
    l->isDone = true;
    l->progress = 1;
  }
}

}  // namespace engine
