// Component events: parameterless observer lists with authored listeners and listeners added in
// code.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "platform/handle.h"
#include "platform/value.h"

namespace engine {

class Component;
class Object;
class Log;

// A listener authored with the scene: an operation of a component (by name, with fixed arguments)
// or the activation of a scene object ("SetActive").
struct AuthoredListener {
  Ref<Component> component;
  Ref<Object> object;
  std::string method;
  std::vector<Value> args;
};

class Event {
 public:
  using Id = int;

  Id add(std::function<void()> fn);
  void remove(Id id);
  // Drops every listener added in code; authored ones stay.
  void remove_all();
  void add_authored(AuthoredListener l) { authored_.push_back(std::move(l)); }

  // Most events have no listener: those return before any call.
  void invoke() {
    if (!authored_.empty() || !code_.empty()) call_listeners();
  }
  void operator()() { invoke(); }

  size_t code_listener_count() const;
  size_t authored_listener_count() const { return authored_.size(); }

  // Where authored listeners report a call that fails.
  static void set_log(Log* log);

 private:
  void call_listeners();

  struct Entry {
    Id id;
    std::function<void()> fn;
  };
  std::vector<AuthoredListener> authored_;
  std::vector<Entry> code_;
  Id next_id_ = 1;
  int depth_ = 0;
  bool dirty_ = false;
};

}  // namespace engine
