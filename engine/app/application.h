// engine/app/application.h — one running game: its clocks, schedulers, scenes, modules and frame loop.
#pragma once
#include "engine/core/invoke.h"
#include "engine/core/routine.h"
#include "engine/core/screen.h"
#include "engine/core/subsystem.h"
#include "engine/core/time.h"
#include "engine/scene/scene_manager.h"

#include <memory>
#include <vector>

namespace engine {

struct ApplicationSettings {
    float fixedDeltaTime = 0.01f;
    /// Fixed steps per frame at most; time beyond that is dropped so a slow frame cannot snowball.
    int maxFixedStepsPerFrame = 10;
};

/// Owns the application context and binds the static facades (`Time`, the schedulers, the scene
/// manager) to it while it lives. One at a time per thread; a new one resets class-level state.
class Application {
public:
    explicit Application(ApplicationSettings settings = {});
    ~Application();
    Application(const Application&) = delete;
    Application& operator=(const Application&) = delete;

    [[nodiscard]] static Application* current() { return current_; }

    [[nodiscard]] SceneManager& scenes() { return scenes_; }
    [[nodiscard]] TimeState& time() { return time_; }
    [[nodiscard]] ScreenState& screen() { return screen_; }
    [[nodiscard]] RoutineScheduler& routines() { return routines_; }
    [[nodiscard]] InvokeScheduler& invokes() { return invokes_; }

    /// Takes ownership; modules are called in the order they were added.
    template <class T>
    T& addSubsystem(std::unique_ptr<T> subsystem) {
        T& ref = *subsystem;
        subsystems_.push_back(std::move(subsystem));
        return ref;
    }
    template <class T>
    [[nodiscard]] T* subsystem() const {
        for (const auto& s : subsystems_)
            if (auto* t = dynamic_cast<T*>(s.get())) return t;
        return nullptr;
    }

    /// Runs one frame of `unscaledSeconds` real time: input, fixed steps, updates, routines,
    /// scheduled calls, late updates, rendering, end-of-frame routines, destruction.
    void frame(float unscaledSeconds);
    /// The app goes to the background (true) or comes back (false).
    void pause(bool paused);
    /// Sends the quit hooks once and asks the backend to stop.
    void quit();
    [[nodiscard]] bool quitRequested() const { return quitRequested_; }
    /// Fixed steps run during the last frame.
    [[nodiscard]] int lastFixedSteps() const { return lastFixedSteps_; }

private:
    void onSceneLoaded(Scene&);
    ApplicationSettings settings_;
    TimeState time_;
    ScreenState screen_;
    RoutineScheduler routines_;
    InvokeScheduler invokes_;
    SceneManager scenes_;
    std::vector<std::unique_ptr<Subsystem>> subsystems_;
    double accumulator_ = 0;
    int lastFixedSteps_ = 0;
    bool quitRequested_ = false;
    bool quitSent_ = false;
    Application* previous_ = nullptr;
    static inline Application* current_ = nullptr;
};

} // namespace engine
