// Runs timed routines and calls scheduled after a delay or at an interval, on scaled game time.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "platform/handle.h"
#include "platform/routine.h"

namespace engine {

class Component;

using TimerId = uint64_t;
using RoutineId = uint64_t;

class Scheduler {
 public:
  ~Scheduler();

  double time() const { return time_; }
  uint64_t frame() const { return frame_; }
  void set_time(double t, uint64_t frame) {
    time_ = t;
    frame_ = frame;
  }

  // Starts a routine owned by `owner`: it runs at once up to its first wait.
  RoutineId start(Component* owner, Routine r);
  void stop(RoutineId id);
  void stop_all(const Component* owner);
  bool running(RoutineId id) const;

  TimerId schedule(Component* owner, float delay, std::function<void()> fn);
  TimerId repeat(Component* owner, float delay, float interval, std::function<void()> fn);
  void cancel(TimerId id);
  void cancel_all(const Component* owner);

  // Advances everything that is due at the current time and frame.
  void run_due();
  size_t routine_count() const;
  size_t timer_count() const;

 private:
  struct Task {
    RoutineId id;
    Component* owner;
    std::shared_ptr<Life> life;
    Routine::Handle h;
  };
  struct Timer {
    TimerId id;
    Component* owner;
    std::shared_ptr<Life> life;
    double due;
    float interval;  // 0: once
    std::function<void()> fn;
    bool cancelled = false;
  };
  bool resume(Task& t);  // false when finished
  bool due(const Task& t) const;
  void compact();
  void stop_where(const std::function<bool(const Task&)>& match);

  std::vector<Task> tasks_;
  std::vector<Timer> timers_;
  double time_ = 0;
  uint64_t frame_ = 0;
  uint64_t next_id_ = 1;
  int running_ = 0;
};

}  // namespace engine
