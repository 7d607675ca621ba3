// Component events.
#include "platform/event.h"

#include <algorithm>

#include "platform/component.h"
#include "platform/log.h"
#include "platform/object.h"
#include "platform/reflect.h"

namespace engine {

namespace {
// Runs an event's listeners: authored ones first, through reflected methods or SetActive, then
// those added in code. Removing a listener only blanks its entry, and the outermost running call
// erases the blanks at its end. All events share one log pointer, and while it is null a failed
// authored call goes unreported.
Log* g_event_log = nullptr;
}

void Event::set_log(Log* log) {
  g_event_log = log;
}

Event::Id Event::add(std::function<void()> fn) {
  Id id = next_id_++;
  code_.push_back({id, std::move(fn)});
  return id;
}

void Event::remove(Id id) {
  for (auto& e : code_)
    if (e.id == id) {
      // Blanked rather than erased, so the index a running call_listeners holds into code_ still
      // fits.
      e.fn = nullptr;
      dirty_ = true;
    }
}

void Event::remove_all() {
  for (auto& e : code_) e.fn = nullptr;
  dirty_ = true;
}

// Blanked entries can linger until the next call ends, so the size of code_ could be too high.
size_t Event::code_listener_count() const {
  return static_cast<size_t>(
      std::count_if(code_.begin(), code_.end(), [](const Entry& e) { return e.fn != nullptr; }));
}

void Event::call_listeners() {
  ++depth_;
  for (size_t i = 0; i < authored_.size(); ++i) {
    const AuthoredListener& l = authored_[i];
    if (Component* c = l.component.get()) {
      const MethodInfo* m = c->type_info().method(l.method, l.args.size());
      Value out;
      std::string why;
      if (!m || m->arity != l.args.size()) {
        if (g_event_log)
          g_event_log->error("Event:  -No operation '" + l.method + "' on " + c->type_info().name);
      } else if (!m->call(c, l.args, out, why) && g_event_log) {
        g_event_log->error("Event:  -" + l.method + ": " + why);
      }
    } else if (Object* o = l.object.get()) {
      if (l.method == "SetActive" && !l.args.empty() && l.args[0].kind == Value::Kind::Bool)
        o->SetActive(l.args[0].b);
    }
  }
  for (size_t i = 0; i < code_.size(); ++i)
    if (code_[i].fn) {
      auto& fn = code_[i].fn;
      fn();
    }
  // A listener may invoke this event again: the inner call brings depth_ from 2 to 1 and leaves
  // the blanks to the outer loop.
  if (--depth_ == 0 && dirty_) {
    std::erase_if(code_, [](const Entry& e) { return e.fn == nullptr; });
    dirty_ = false;
  }
}

}  // namespace engine
