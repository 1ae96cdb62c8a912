// engine/app/application.h — one running game: its clocks, schedulers, scenes, modules and frame loop.
#pragma once
#include "engine/core/context.h"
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

/// Owns the engine context and binds it for its whole life, so the static facades (`Time`, the
/// schedulers, the scene manager, input, stores, services) read this application's state. A new
/// one starts from a clean slate (it keeps only the stores that are open) and resets the game's
/// registered class-level state. Nested applications end in reverse order of starting.
class Application {
public:
    explicit Application(ApplicationSettings settings = {});
    ~Application();
    Application(const Application&) = delete;
    Application& operator=(const Application&) = delete;

    /// The running application; null without one.
    [[nodiscard]] static Application* current() { return EngineContext::active().app; }
    [[nodiscard]] EngineContext& context() { return context_; }

    [[nodiscard]] SceneManager& scenes() { return scenes_; }
    [[nodiscard]] TimeState& time() { return time_; }
    [[nodiscard]] ScreenState& screen() { return screen_; }
    [[nodiscard]] RoutineScheduler& routines() { return routines_; }
    [[nodiscard]] InvokeScheduler& invokes() { return invokes_; }

    /// Takes ownership; modules are called in the order they were added, and join the context.
    template <class T>
    T& addSubsystem(std::unique_ptr<T> subsystem) {
        T& ref = *subsystem;
        subsystems_.push_back(std::move(subsystem));
        ref.attach(context_);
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
    // Read before the binding: the stores open when this application started.
    StoreSession* openStores_ = EngineContext::active().stores;
    // The context first and its binding next: everything below is made and torn down while it is
    // bound, so the last hooks of scene objects still reach this application's state.
    EngineContext context_;
    EngineContext::Binding binding_{context_};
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
};

} // namespace engine
