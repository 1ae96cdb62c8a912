// engine/core/routine.h — waiting routines: C++20 coroutines resumed by the frame loop.
#pragma once
#include "engine/core/context.h"

#include <coroutine>
#include <cstdint>
#include <exception>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

namespace engine {

enum class RoutineWait { None, NextFrame, EndOfFrame, ScaledSeconds, RealSeconds, Until };

/// The return type of a waiting routine. Start it with its owner (`Component::startRoutine`);
/// a routine that is never started is dropped unrun. `co_await` another routine to run it nested.
class Routine {
public:
    struct promise_type {
        RoutineWait wait = RoutineWait::None;
        double until = 0;
        std::function<bool()> predicate;
        std::coroutine_handle<promise_type> child; // a nested routine to run before resuming
        std::exception_ptr error;

        Routine get_return_object() { return Routine(std::coroutine_handle<promise_type>::from_promise(*this)); }
        std::suspend_always initial_suspend() noexcept { return {}; }
        std::suspend_always final_suspend() noexcept { return {}; }
        void return_void() noexcept {}
        void unhandled_exception() noexcept { error = std::current_exception(); }
    };
    using Handle = std::coroutine_handle<promise_type>;

    Routine() = default;
    Routine(Routine&& other) noexcept : handle_(std::exchange(other.handle_, {})) {}
    Routine& operator=(Routine&& other) noexcept;
    Routine(const Routine&) = delete;
    Routine& operator=(const Routine&) = delete;
    ~Routine();

    [[nodiscard]] bool valid() const { return static_cast<bool>(handle_); }
    /// Hands the coroutine over; the caller destroys it.
    [[nodiscard]] Handle release() { return std::exchange(handle_, {}); }

    // Awaiting a routine runs it nested, to its end, before the awaiting one goes on.
    bool await_ready() const noexcept { return !handle_; }
    void await_suspend(Handle parent) noexcept { parent.promise().child = release(); }
    void await_resume() const noexcept {}

private:
    explicit Routine(Handle h) : handle_(h) {}
    Handle handle_;
};

/// Resumes in the next frame, after the frame update hooks.
struct NextFrame {
    bool await_ready() const noexcept { return false; }
    void await_suspend(Routine::Handle h) const noexcept { h.promise().wait = RoutineWait::NextFrame; }
    void await_resume() const noexcept {}
};

/// Resumes at the end of this frame, after rendering.
struct EndOfFrame {
    bool await_ready() const noexcept { return false; }
    void await_suspend(Routine::Handle h) const noexcept { h.promise().wait = RoutineWait::EndOfFrame; }
    void await_resume() const noexcept {}
};

/// Resumes once `seconds` of scaled time have passed (stands still at time scale 0).
struct WaitSeconds {
    float seconds;
    bool await_ready() const noexcept { return false; }
    void await_suspend(Routine::Handle h) const noexcept;
    void await_resume() const noexcept {}
};

/// Resumes once `seconds` of real (unscaled) time have passed, also while paused.
struct WaitRealSeconds {
    float seconds;
    bool await_ready() const noexcept { return false; }
    void await_suspend(Routine::Handle h) const noexcept;
    void await_resume() const noexcept {}
};

/// Resumes in the first frame after suspension in which `condition` answers true.
struct WaitUntil {
    std::function<bool()> condition;
    bool await_ready() const noexcept { return false; }
    void await_suspend(Routine::Handle h) const noexcept {
        h.promise().wait = RoutineWait::Until;
        h.promise().predicate = condition;
    }
    void await_resume() const noexcept {}
};

/// Identifies a started routine; stays valid (reads as not running) after it ends.
struct RoutineId {
    std::uint64_t value = 0;
    [[nodiscard]] explicit operator bool() const { return value != 0; }
    friend bool operator==(RoutineId, RoutineId) = default;
};

/// Runs the routines of one application. Every routine has an owner whose end stops it.
class RoutineScheduler {
public:
    RoutineScheduler();
    ~RoutineScheduler();
    RoutineScheduler(const RoutineScheduler&) = delete;
    RoutineScheduler& operator=(const RoutineScheduler&) = delete;

    /// Runs `routine` at once up to its first wait; an id of 0 when it ended there or was empty.
    RoutineId start(const void* owner, Routine routine);
    void stop(RoutineId id);
    void stopAll(const void* owner);
    void stopEverything();
    [[nodiscard]] bool isRunning(RoutineId id) const;
    [[nodiscard]] int countOf(const void* owner) const;
    [[nodiscard]] int count() const;

    /// Frame loop phase after the frame update hooks: next frame, seconds and conditions.
    void resumeAfterUpdate();
    /// Frame loop phase at the end of the frame.
    void resumeEndOfFrame();

    /// The running application's scheduler; null without one.
    [[nodiscard]] static RoutineScheduler* current() { return EngineContext::active().routines; }

private:
    struct Entry;
    void advance(Entry& entry);
    bool due(const Entry& entry, bool endOfFrame) const;
    void resumePhase(bool endOfFrame);
    void destroy(Entry& entry);
    void compact();

    std::vector<std::unique_ptr<Entry>> entries_;
    std::uint64_t nextId_ = 1;
    std::uint64_t phase_ = 0;
    int running_ = 0;
};

} // namespace engine
