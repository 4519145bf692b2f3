// Routines: timed sequences written as C++20 coroutines. A routine is owned by a
// scene object and ends when that object is removed or deactivated.
//
//   Routine Door::Open() {
//       co_await seconds(1.5f);   // game time: stops while the time scale is 0
//       ...
//   }
#pragma once

#include "platform/core/recycler.hpp"

#include <coroutine>
#include <exception>
#include <utility>

namespace dm {

enum class WaitKind { None, GameTime, RealTime, NextFrame };

struct Wait {
    WaitKind kind = WaitKind::None;
    double seconds = 0;
};

class Routine {
public:
    struct promise_type {
        Wait wait;
        std::exception_ptr error;
        Routine get_return_object() { return Routine{Handle::from_promise(*this)}; }
        std::suspend_always initial_suspend() noexcept { return {}; }
        std::suspend_always final_suspend() noexcept { return {}; }
        void return_void() {}
        void unhandled_exception() { error = std::current_exception(); }
        // Bursts and re-armed sight tests start a routine every few frames.
        static void* operator new(std::size_t size) { return recycler::take(size); }
        static void operator delete(void* p, std::size_t size) noexcept { recycler::give(p, size); }
    };
    using Handle = std::coroutine_handle<promise_type>;

    Routine() = default;
    explicit Routine(Handle h) : handle_(h) {}
    Routine(Routine&& other) noexcept : handle_(std::exchange(other.handle_, {})) {}
    Routine& operator=(Routine&& other) noexcept {
        if (this != &other) {
            reset();
            handle_ = std::exchange(other.handle_, {});
        }
        return *this;
    }
    ~Routine() { reset(); }

    // Hands the coroutine over to the scheduler.
    Handle release() { return std::exchange(handle_, {}); }

private:
    void reset() {
        if (handle_) handle_.destroy();
        handle_ = {};
    }
    Handle handle_;
};

struct WaitAwaiter {
    Wait wait;
    bool await_ready() const noexcept { return false; }
    void await_suspend(Routine::Handle h) const noexcept { h.promise().wait = wait; }
    void await_resume() const noexcept {}
};

// Waits t seconds of game time.
inline WaitAwaiter seconds(double t) { return {{WaitKind::GameTime, t}}; }
// Waits t seconds of real (unscaled) time: runs on while the game is frozen.
inline WaitAwaiter realSeconds(double t) { return {{WaitKind::RealTime, t}}; }
// Waits until the next frame.
inline WaitAwaiter nextFrame() { return {{WaitKind::NextFrame, 0}}; }

}  // namespace dm
