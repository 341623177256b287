// Routines: the coroutines behaviours run, and what they wait on.
//
//   Routine Blink() { for (;;) { Toggle(); co_await Wait(0.5f); } }
//   StartRoutine(Blink());
#pragma once

#include <functional>

#include "platform/check.h"
#include "platform/coroutine.h"

namespace tw {

// A coroutine owned by a behaviour: `co_await Wait(0.1f)` (game time),
// `co_await NextFrame()`, `co_await Until([&]{ return done; })`. Stops when its
// behaviour's object is deactivated or destroyed.
class Routine {
 public:
  struct promise_type {
    enum class Resume { NextFrame, AtTime, When } resume = Resume::NextFrame;
    float waitSeconds = 0;
    double dueTime = 0;
    std::function<bool()> when;
    Routine get_return_object() {
      return Routine(coro::coroutine_handle<promise_type>::from_promise(*this));
    }
    coro::suspend_always initial_suspend() noexcept { return {}; }
    coro::suspend_always final_suspend() noexcept { return {}; }
    void return_void() {}
    void unhandled_exception() { Fatal("exception escaped a routine"); }
  };
  using Handle = coro::coroutine_handle<promise_type>;

  Routine() = default;
  explicit Routine(Handle h) : h_(h) {}
  Routine(Routine&& o) noexcept : h_(o.h_) { o.h_ = {}; }
  Routine& operator=(Routine&& o) noexcept {
    if (this != &o) {
      if (h_) h_.destroy();
      h_ = o.h_;
      o.h_ = {};
    }
    return *this;
  }
  ~Routine() {
    if (h_) h_.destroy();
  }
  Handle Release() {
    Handle h = h_;
    h_ = {};
    return h;
  }

 private:
  Handle h_;
};

struct Wait {
  constexpr explicit Wait(float s) : seconds(s) {}
  float seconds;
  bool await_ready() const noexcept { return false; }
  void await_suspend(Routine::Handle h) const noexcept {
    h.promise().resume = Routine::promise_type::Resume::AtTime;
    h.promise().waitSeconds = seconds;
  }
  void await_resume() const noexcept {}
};
struct NextFrame {
  bool await_ready() const noexcept { return false; }
  void await_suspend(Routine::Handle h) const noexcept {
    h.promise().resume = Routine::promise_type::Resume::NextFrame;
  }
  void await_resume() const noexcept {}
};
struct Until {
  explicit Until(std::function<bool()> p) : pred(std::move(p)) {}
  std::function<bool()> pred;
  bool await_ready() const { return pred(); }
  void await_suspend(Routine::Handle h) {
    h.promise().resume = Routine::promise_type::Resume::When;
    h.promise().when = std::move(pred);
  }
  void await_resume() const noexcept {}
};

}  // namespace tw
