#pragma once
// Routines: timed sequences written as C++20 coroutines, advanced once per frame by the runtime.
//
//   Routine Door::Open() {
//       co_await WaitForSeconds(0.5f);   // scaled game time
//       co_await RealTimeWait(1);        // real time, runs while the game is frozen
//       co_await Slide();                // another routine, to its end
//   }
//   StartRoutine(Open());
//
// A routine runs at once up to its first wait. Frames come from a pool, so starting and finishing
// routines in a running game does not touch the heap once the pool is warm.
#include <coroutine>
#include <cstddef>
#include <cstdint>
#include <exception>
#include <utility>

namespace fs {

using RoutineId = std::uint64_t;

namespace detail {
struct RoutineTask;

enum class WaitKind : std::uint8_t { None, RealTime, ScaledTime, NextFrame, EndOfFrame, Until };

struct RoutineWait {
    WaitKind kind = WaitKind::None;
    double until = 0.0;          // RealTime: unscaled time; ScaledTime: scaled time
    std::int64_t frame = 0;      // the frame the wait began in; time waits last at least to the next
    bool (*predicate)(void*) = nullptr;
    void* context = nullptr;
    // A time wait begun at the end of a frame: that frame is over, so its seconds count from the
    // next frame (held here until then).
    double heldSeconds = -1.0;
};
// True while routines resume at the end of a frame.
inline bool resumingAtEndOfFrame = false;

void* AllocateRoutineFrame(std::size_t size);
void FreeRoutineFrame(void* frame, std::size_t size) noexcept;
// Tops every size class up to a slab's worth of free frames: done when a scene loads, so that the
// first routine of a size the scene had not used yet (a death's, a win's) takes a frame already made.
void ReserveRoutineFrames();
void ReportRoutineException(std::exception_ptr error);
// Fills a wait with the current frame's clock readings.
void BeginWait(RoutineWait& wait, WaitKind kind, double seconds);
}  // namespace detail

class Routine {
public:
    struct promise_type {
        detail::RoutineWait wait;
        detail::RoutineTask* task = nullptr;
        std::coroutine_handle<promise_type> parent;

        Routine get_return_object() { return Routine{std::coroutine_handle<promise_type>::from_promise(*this)}; }
        std::suspend_always initial_suspend() noexcept { return {}; }
        struct FinalAwaiter {
            bool await_ready() noexcept { return false; }
            std::coroutine_handle<> await_suspend(std::coroutine_handle<promise_type> h) noexcept;
            void await_resume() noexcept {}
        };
        FinalAwaiter final_suspend() noexcept { return {}; }
        void return_void() {}
        void unhandled_exception() { detail::ReportRoutineException(std::current_exception()); }

        static void* operator new(std::size_t size) { return detail::AllocateRoutineFrame(size); }
        static void operator delete(void* frame, std::size_t size) noexcept { detail::FreeRoutineFrame(frame, size); }
    };
    using Handle = std::coroutine_handle<promise_type>;

    Routine() = default;
    explicit Routine(Handle h) : handle_(h) {}
    Routine(Routine&& o) noexcept : handle_(std::exchange(o.handle_, {})) {}
    Routine& operator=(Routine&& o) noexcept {
        if (this != &o) {
            Reset();
            handle_ = std::exchange(o.handle_, {});
        }
        return *this;
    }
    Routine(const Routine&) = delete;
    Routine& operator=(const Routine&) = delete;
    ~Routine() { Reset(); }

    bool valid() const { return static_cast<bool>(handle_); }
    bool done() const { return !handle_ || handle_.done(); }
    Handle handle() const { return handle_; }
    Handle Release() { return std::exchange(handle_, {}); }

    // Awaiting a routine runs it to its end before the awaiting one goes on.
    bool await_ready() const noexcept { return !handle_ || handle_.done(); }
    std::coroutine_handle<> await_suspend(Handle awaiting) noexcept;
    void await_resume() const noexcept {}

private:
    void Reset() {
        if (handle_) handle_.destroy();
        handle_ = {};
    }
    Handle handle_;
};

namespace detail {
// Base of the waits below: records what the routine waits for in its promise; the runtime resumes it.
struct WaitAwaiter {
    RoutineWait wait;
    bool ready = false;
    bool await_ready() const noexcept { return ready; }
    void await_suspend(Routine::Handle h) noexcept { h.promise().wait = wait; }
    void await_resume() const noexcept {}
};
}  // namespace detail

// Seconds of real (unscaled) time. Zero or less goes on at once; otherwise lasts at least to the next frame.
struct RealTimeWait : detail::WaitAwaiter {
    explicit RealTimeWait(double seconds) {
        if (seconds <= 0.0) ready = true;
        else detail::BeginWait(wait, detail::WaitKind::RealTime, seconds);
    }
};

// Seconds of scaled game time; never ends while the time scale is 0. Lasts at least to the next frame.
// Begun at the end of a frame, it counts from the next frame.
struct WaitForSeconds : detail::WaitAwaiter {
    explicit WaitForSeconds(double seconds) { detail::BeginWait(wait, detail::WaitKind::ScaledTime, seconds); }
};

// Resumes in the next frame, after Update.
struct NextFrame : detail::WaitAwaiter {
    NextFrame() { detail::BeginWait(wait, detail::WaitKind::NextFrame, 0.0); }
};

// Resumes at the end of this frame, after rendering.
struct EndOfFrame : detail::WaitAwaiter {
    EndOfFrame() { detail::BeginWait(wait, detail::WaitKind::EndOfFrame, 0.0); }
};

// Resumes in the first frame (after Update) in which the predicate holds. Checked at once first.
// g++ 12 destroys the temporaries of a co_await operand twice: a predicate that owns something (a
// shared_ptr captured by value) goes in a named WaitUntil that is then awaited.
template <typename Pred>
struct WaitUntil {
    Pred predicate;
    explicit WaitUntil(Pred p) : predicate(std::move(p)) {}
    bool await_ready() { return predicate(); }
    void await_suspend(Routine::Handle h) noexcept {
        auto& w = h.promise().wait;
        detail::BeginWait(w, detail::WaitKind::Until, 0.0);
        w.predicate = [](void* self) { return static_cast<WaitUntil*>(self)->predicate(); };
        w.context = this;
    }
    void await_resume() const noexcept {}
};
template <typename Pred>
WaitUntil(Pred) -> WaitUntil<Pred>;

}  // namespace fs
