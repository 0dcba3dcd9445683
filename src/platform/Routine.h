#pragma once
// Header-only; engine/scene/ (Scene.cpp) resumes the routines every frame.
#include <coroutine>
#include <exception>
#include <utility>

// A routine: a coroutine on the main thread that waits game seconds or one frame.
//   Routine blink() { while (true) { lamp->setActive(true); co_await WaitSeconds{0.35f}; ... } }
// started with Behaviour::startRoutine(name, blink()). It runs at once up to its first wait.
struct WaitSeconds {
  float seconds;
};
struct WaitFrame {};

class Routine {
 public:
  struct promise_type {
    // Set by the awaiters: what the scheduler waits for before resuming.
    double wakeAt = 0;  // game time; used when waitFrames == 0
    bool waitingFrame = false;
    float pendingSeconds = 0;
    bool pendingIsSeconds = false;
    Routine get_return_object() {
      return Routine{std::coroutine_handle<promise_type>::from_promise(*this)};
    }
    std::suspend_always initial_suspend() noexcept { return {}; }
    std::suspend_always final_suspend() noexcept { return {}; }
    void return_void() {}
    void unhandled_exception() { std::terminate(); }
    auto await_transform(WaitSeconds w) {
      pendingSeconds = w.seconds;
      pendingIsSeconds = true;
      return std::suspend_always{};
    }
    auto await_transform(WaitFrame) {
      pendingIsSeconds = false;
      waitingFrame = true;
      return std::suspend_always{};
    }
  };
  using Handle = std::coroutine_handle<promise_type>;

  Routine() = default;
  explicit Routine(Handle h) : h_(h) {}
  Routine(Routine&& o) noexcept : h_(std::exchange(o.h_, {})) {}
  Routine& operator=(Routine&& o) noexcept {
    if (this != &o) {
      destroy();
      h_ = std::exchange(o.h_, {});
    }
    return *this;
  }
  Routine(const Routine&) = delete;
  Routine& operator=(const Routine&) = delete;
  ~Routine() { destroy(); }

  Handle handle() const { return h_; }
  bool done() const { return !h_ || h_.done(); }
  Handle release() { return std::exchange(h_, {}); }

 private:
  void destroy() {
    if (h_) h_.destroy();
    h_ = {};
  }
  Handle h_;
};
