// Timed routines and scheduled calls.
#include "platform/scheduler.h"

#include <algorithm>

#include "platform/component.h"

namespace engine {

// Runs coroutines and timed callbacks against one clock and frame count, tying each to its owner's
// life record. A routine runs to its first wait in start, and what is left of it is stored. Each
// run_due pass fires the timers that are due, then resumes the routines whose wait is over, and
// ends in compact, which drops dead entries. Stops and cancels made during a pass only mark
// entries, because the loops hold indices and a coroutine may be stopping itself.
double scheduler_time(Scheduler* s) {
  return s ? s->time() : 0;
}
uint64_t scheduler_frame(Scheduler* s) {
  return s ? s->frame() : 0;
}

Scheduler::~Scheduler() {
  for (auto& t : tasks_)
    if (t.h) t.h.destroy();
}

RoutineId Scheduler::start(Component* owner, Routine r) {
  Routine::Handle h = r.release();
  if (!h) return 0;
  h.promise().scheduler = this;
  Task t{next_id_++, owner, owner ? owner->life() : nullptr, h};
  RoutineId id = t.id;
  // The first step runs at once, up to the first wait.
  h.resume();
  // A routine that ends without waiting is never stored: the caller still gets its id, but
  // running() is false for it.
  if (h.done()) {
    h.destroy();
    return id;
  }
  tasks_.push_back(t);
  return id;
}

void Scheduler::stop_where(const std::function<bool(const Task&)>& match) {
  for (auto& t : tasks_) {
    if (!t.h || !match(t)) continue;
    if (running_) {
      // A routine may stop itself: it is destroyed once the pass is over.
      t.owner = nullptr;
      // With an empty life, run_due and running() pass over the task, and compact destroys it.
      t.life.reset();
    } else {
      t.h.destroy();
      t.h = {};
    }
  }
  if (!running_) compact();
}

void Scheduler::stop(RoutineId id) {
  stop_where([id](const Task& t) { return t.id == id; });
}

void Scheduler::stop_all(const Component* owner) {
  stop_where([owner](const Task& t) { return t.owner == owner; });
}

bool Scheduler::running(RoutineId id) const {
  for (auto& t : tasks_)
    if (t.id == id && t.h && !t.h.done() && t.life && t.life->alive) return true;
  return false;
}

TimerId Scheduler::schedule(Component* owner, float delay, std::function<void()> fn) {
  // Interval 0 means one shot: run_due cancels the timer just before calling it.
  return repeat(owner, delay, 0, std::move(fn));
}

TimerId Scheduler::repeat(Component* owner, float delay, float interval, std::function<void()> fn) {
  Timer t{next_id_++,    owner,    owner ? owner->life() : nullptr,
          time_ + delay, interval, std::move(fn)};
  timers_.push_back(std::move(t));
  return timers_.back().id;
}

void Scheduler::cancel(TimerId id) {
  for (auto& t : timers_)
    if (t.id == id) t.cancelled = true;
}

void Scheduler::cancel_all(const Component* owner) {
  for (auto& t : timers_)
    if (t.owner == owner) t.cancelled = true;
}

size_t Scheduler::routine_count() const {
  return static_cast<size_t>(std::count_if(
      tasks_.begin(), tasks_.end(), [](const Task& t) { return t.h && t.life && t.life->alive; }));
}

size_t Scheduler::timer_count() const {
  return static_cast<size_t>(
      std::count_if(timers_.begin(), timers_.end(), [](const Timer& t) { return !t.cancelled; }));
}

bool Scheduler::due(const Task& t) const {
  const auto& p = t.h.promise();
  switch (p.wait) {
    case Routine::Wait::Frame:
      return frame_ >= p.wake_frame;
    case Routine::Wait::Seconds:
      return time_ >= p.wake_time;
    case Routine::Wait::Until:
      return p.until && p.until();
    case Routine::Wait::None:
      return true;
  }
  return true;
}

bool Scheduler::resume(Task& t) {
  // Cleared before resuming, since the next co_await records its new wait during the resume and
  // clearing later would wipe it.
  t.h.promise().wait = Routine::Wait::None;
  t.h.resume();
  return !t.h.done();
}

void Scheduler::run_due() {
  ++running_;
  // Timers first, in order; ones added while running wait for the next pass.
  for (size_t i = 0, n = timers_.size(); i < n; ++i) {
    if (timers_[i].cancelled) continue;
    if (!timers_[i].life || !timers_[i].life->alive) {
      timers_[i].cancelled = true;
      continue;
    }
    if (timers_[i].due > time_) continue;
    // Stepping from the old due time rather than from time_ avoids drift, and a late timer catches
    // up by one call per pass. Due at 1.0 with interval 0.5, at time 2.1 it fires and becomes due
    // at 1.5, so the next pass fires it again.
    if (timers_[i].interval > 0)
      timers_[i].due += timers_[i].interval;
    else
      timers_[i].cancelled = true;
    auto fn = timers_[i].fn;  // the list may grow while it runs
    fn();
  }
  for (size_t i = 0, n = tasks_.size(); i < n; ++i) {
    Task& t = tasks_[i];
    if (!t.h) continue;
    if (!t.life || !t.life->alive) continue;
    if (!due(t)) continue;
    Task copy = t;  // resume may start routines and grow the list
    bool more = resume(copy);
    if (!more) {
      // Indexed afresh, because t dangles if the resume made the list reallocate.
      tasks_[i].h.destroy();
      tasks_[i].h = {};
    }
  }
  --running_;
  compact();
}

void Scheduler::compact() {
  // Erasing shifts entries under the indices in run_due, so it waits until no pass is running.
  if (running_) return;
  for (auto& t : tasks_)
    if (t.h && (!t.life || !t.life->alive)) {
      t.h.destroy();
      t.h = {};
    }
  std::erase_if(tasks_, [](const Task& t) { return !t.h; });
  std::erase_if(timers_, [](const Timer& t) { return t.cancelled; });
}

}  // namespace engine
