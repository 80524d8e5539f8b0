#pragma once

#include <coroutine>
#include <cstdint>
#include <utility>

namespace kw {

// Awaitables of a timed routine.
struct WaitSeconds {
  float seconds;
};
struct WaitFrame {};

using RoutineId = std::uint64_t;  // 0: no routine

// A timed routine: a coroutine returning Routine, suspended at `co_await WaitSeconds{n}`
// (game time) or `co_await WaitFrame{}`. It does nothing until handed to StartRoutine.
//
//   Routine Blink() {
//     sprite.SetAlpha(0);
//     co_await WaitSeconds{0.5f};
//     sprite.SetAlpha(1);
//   }
class Routine {
 public:
  struct promise_type {
    enum class Wait { None, Seconds, Frame };
    Wait wait = Wait::None;
    float seconds = 0;

    Routine get_return_object() { return Routine(std::coroutine_handle<promise_type>::from_promise(*this)); }
    std::suspend_always initial_suspend() noexcept { return {}; }
    std::suspend_always final_suspend() noexcept { return {}; }
    void return_void() {}
    void unhandled_exception();

    std::suspend_always await_transform(WaitSeconds w) {
      wait = Wait::Seconds;
      seconds = w.seconds;
      return {};
    }
    std::suspend_always await_transform(WaitFrame) {
      wait = Wait::Frame;
      return {};
    }
  };
  using Handle = std::coroutine_handle<promise_type>;

  Routine() = default;
  Routine(Routine&& o) noexcept : handle_(std::exchange(o.handle_, {})) {}
  Routine& operator=(Routine&& o) noexcept {
    if (this != &o) {
      Reset();
      handle_ = std::exchange(o.handle_, {});
    }
    return *this;
  }
  ~Routine() { Reset(); }

  explicit operator bool() const { return static_cast<bool>(handle_); }
  Handle Release() { return std::exchange(handle_, {}); }

 private:
  explicit Routine(Handle h) : handle_(h) {}
  void Reset() {
    if (handle_) handle_.destroy();
    handle_ = {};
  }
  Handle handle_;
};

}  // namespace kw
