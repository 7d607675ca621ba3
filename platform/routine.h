// Timed routines as C++20 coroutines, owned by a component and resumed on the frame loop.
//
//   engine::Routine Blink() {
//     while (true) { co_await engine::wait_seconds(0.5f); ... co_await engine::next_frame(); }
//   }
//   start_routine(Blink());
#pragma once

#include <cstdint>
#include <exception>
#include <functional>
#include <utility>

#include "platform/coroutine.h"

namespace engine {

class Scheduler;

class Routine {
 public:
  enum class Wait : uint8_t { None, Frame, Seconds, Until };

  struct promise_type {
    Wait wait = Wait::None;
    double wake_time = 0;
    uint64_t wake_frame = 0;
    std::function<bool()> until;
    Scheduler* scheduler = nullptr;

    Routine get_return_object() {
      return Routine(co::coroutine_handle<promise_type>::from_promise(*this));
    }
    co::suspend_always initial_suspend() noexcept { return {}; }
    co::suspend_always final_suspend() noexcept { return {}; }
    void return_void() {}
    void unhandled_exception() { std::terminate(); }
  };
  using Handle = co::coroutine_handle<promise_type>;

  Routine() = default;
  explicit Routine(Handle h) : h_(h) {}
  Routine(Routine&& o) noexcept : h_(std::exchange(o.h_, {})) {}
  Routine& operator=(Routine&& o) noexcept {
    if (this != &o) {
      if (h_) h_.destroy();
      h_ = std::exchange(o.h_, {});
    }
    return *this;
  }
  ~Routine() {
    if (h_) h_.destroy();
  }
  Handle release() { return std::exchange(h_, {}); }

 private:
  Handle h_;
};

// The scheduler's view of time, for the awaitables.
double scheduler_time(Scheduler* s);
uint64_t scheduler_frame(Scheduler* s);

// Resumes on the next frame.
struct NextFrame {
  bool await_ready() const noexcept { return false; }
  void await_suspend(Routine::Handle h) const noexcept {
    auto& p = h.promise();
    p.wait = Routine::Wait::Frame;
    p.wake_frame = scheduler_frame(p.scheduler) + 1;
  }
  void await_resume() const noexcept {}
};
inline NextFrame next_frame() {
  return {};
}

// Resumes once this many seconds of scaled game time have passed. Reusable (see Yielders).
struct WaitForSeconds {
  float seconds = 0;
  bool await_ready() const noexcept { return false; }
  void await_suspend(Routine::Handle h) const noexcept {
    auto& p = h.promise();
    p.wait = Routine::Wait::Seconds;
    p.wake_time = scheduler_time(p.scheduler) + seconds;
  }
  void await_resume() const noexcept {}
};
inline WaitForSeconds wait_seconds(float s) {
  return {s};
}

// Resumes on the first frame on which the predicate holds (tested once per frame).
struct WaitUntil {
  std::function<bool()> pred;
  bool await_ready() const { return pred(); }
  void await_suspend(Routine::Handle h) {
    auto& p = h.promise();
    p.wait = Routine::Wait::Until;
    p.until = std::move(pred);
  }
  void await_resume() const noexcept {}
};
inline WaitUntil wait_until(std::function<bool()> pred) {
  return {std::move(pred)};
}

}  // namespace engine
