// engine/core/context.h — the engine state of one running application, bound once by it.
#pragma once
#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

namespace engine {

class Application;
class EventSystem;
class InputSystem;
class InvokeScheduler;
class PhysicsWorld;
class RoutineScheduler;
class SceneManager;
class StoreSession;
struct ScreenState;
struct TimeState;

/// Everything the engine keeps for one running application: its clocks, schedulers and scenes,
/// the modules it drives, the open stores, and each module's app-wide objects (services, quality
/// level, render and audio lists). The `Application` owns one and binds it for its whole life; the
/// static facades (`Time`, `Input`, `SceneManager::current()`...) read the bound one. A new
/// application is a clean slate: nothing of an earlier one survives it.
///
/// Code that runs with no application (tools, plain unit tests) reads a process-wide context of
/// its own, which no application ever sees.
class EngineContext {
public:
    EngineContext();
    ~EngineContext();
    EngineContext(const EngineContext&) = delete;
    EngineContext& operator=(const EngineContext&) = delete;

    /// The bound context; null while no application runs.
    [[nodiscard]] static EngineContext* current() { return current_; }
    /// The bound context, else the process-wide one.
    [[nodiscard]] static EngineContext& active() { return current_ ? *current_ : detached(); }

    // What the application owns and the modules that joined it. Not owned here.
    Application* app = nullptr;
    TimeState* time = nullptr;
    ScreenState* screen = nullptr;
    RoutineScheduler* routines = nullptr;
    InvokeScheduler* invokes = nullptr;
    SceneManager* scenes = nullptr;
    InputSystem* input = nullptr;
    EventSystem* events = nullptr;
    PhysicsWorld* physics = nullptr;
    /// The stores opened for this run; an application started while stores are open uses them.
    StoreSession* stores = nullptr;

    /// The module state `T` of this context, made (default-constructed) on first use and
    /// destroyed with the context, last made first. `T` is a module's private struct.
    template <class T>
    [[nodiscard]] T& get() {
        static const std::size_t index = nextIndex();
        if (index >= states_.size()) states_.resize(index + 1);
        std::unique_ptr<State>& slot = states_[index];
        if (!slot) {
            slot = std::make_unique<Holder<T>>();
            made_.push_back(index);
        }
        return static_cast<Holder<T>&>(*slot).value;
    }

    /// Expires when this context is destroyed: for members that may outlive it.
    [[nodiscard]] std::weak_ptr<const void> lifetime() const { return life_; }

    /// Makes `context` the bound one while it lives and puts back the one before.
    class Binding {
    public:
        explicit Binding(EngineContext& context);
        ~Binding();
        Binding(const Binding&) = delete;
        Binding& operator=(const Binding&) = delete;

    private:
        EngineContext* previous_;
        EngineContext* bound_;
    };

private:
    struct State {
        virtual ~State() = default;
    };
    template <class T>
    struct Holder final : State {
        T value{};
    };
    static std::size_t nextIndex();
    static EngineContext& detached();

    std::vector<std::unique_ptr<State>> states_;
    std::vector<std::size_t> made_;
    std::shared_ptr<const void> life_ = std::make_shared<int>(0);
    static inline EngineContext* current_ = nullptr;
};

} // namespace engine
