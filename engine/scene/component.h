// engine/scene/component.h — behaviour attached to a scene object, called by the engine at fixed moments.
#pragma once
#include "engine/core/routine.h"
#include "engine/scene/object.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

namespace engine {

namespace detail {
class Instantiator;
class Lifecycle;
} // namespace detail

class Collider;
struct Collision;
class SceneObject;
class Transform;

/// The base of all behaviour. Hooks, in the order the engine calls them:
/// `Awake` when created (on an active object; else when it first becomes active), `OnEnable`
/// whenever it becomes active and enabled, `Start` once before its first frame update,
/// `FixedUpdate` every fixed step, `Update` every frame, `LateUpdate` after all updates,
/// `OnDisable`, and `OnDestroy` when it or its object goes away.
/// All of them run on the main thread; overriding ones must not call the base version.
class Component : public Object {
public:
    ~Component() override;
    Component(Component&&) = delete;

    [[nodiscard]] SceneObject& sceneObject() const { return *object_; }
    [[nodiscard]] Transform& transform() const;
    /// The name of its scene object.
    [[nodiscard]] const std::string& name() const;
    [[nodiscard]] bool compareTag(std::string_view tag) const;

    [[nodiscard]] bool enabled() const { return enabled_; }
    void setEnabled(bool enabled);
    /// Enabled, on an object that is active in the hierarchy.
    [[nodiscard]] bool isActiveAndEnabled() const;

    template <class T>
    [[nodiscard]] T* getComponent() const;

    /// Runs `routine` now up to its first wait. It ends with this component, and when its object
    /// is deactivated. Answers an id of 0 (and logs) when the object is inactive.
    RoutineId startRoutine(Routine routine);
    void stopRoutine(RoutineId id);
    void stopAllRoutines();

    /// Scheduled calls by name, on scaled time; they end with this component.
    void invoke(std::string name, float delay, std::function<void()> call);
    void invokeRepeating(std::string name, float delay, float rate, std::function<void()> call);
    void cancelInvoke();
    void cancelInvoke(std::string_view name);
    [[nodiscard]] bool isInvoking() const;
    [[nodiscard]] bool isInvoking(std::string_view name) const;

    /// Lower runs earlier: creation, start and every update pass go by (order, creation).
    /// Set it in the constructor.
    [[nodiscard]] int executionOrder() const { return executionOrder_; }
    [[nodiscard]] std::uint64_t creationIndex() const { return sequence_; }
    [[nodiscard]] bool hasStarted() const { return started_; }
    [[nodiscard]] bool hasAwoken() const { return awoken_; }
    /// The concrete type's name, for log lines.
    [[nodiscard]] std::string typeName() const;

protected:
    Component() = default;
    // Copying (to instantiate a template) takes the settings, not the attachment.
    Component(const Component& other)
        : Object(other), executionOrder_(other.executionOrder_), enabled_(other.enabled_) {}
    Component& operator=(const Component&) = delete;
    void setExecutionOrder(int order) { executionOrder_ = order; }

    virtual void Awake() {}
    virtual void OnEnable() {}
    virtual void Start() {}
    virtual void FixedUpdate() { hooks_ &= ~HOOK_FIXED_UPDATE; }
    virtual void Update() { hooks_ &= ~HOOK_UPDATE; }
    virtual void LateUpdate() { hooks_ &= ~HOOK_LATE_UPDATE; }
    virtual void OnDisable() {}
    virtual void OnDestroy() {}
    /// `paused` is true when the app goes to the background.
    virtual void OnApplicationPause(bool paused) { (void)paused; }
    virtual void OnApplicationQuit() {}
    // Contacts, called by the physics world after each step, on both objects' components.
    virtual void OnTriggerEnter(Collider& other) { (void)other; }
    virtual void OnTriggerStay(Collider& other) { (void)other; }
    virtual void OnTriggerExit(Collider& other) { (void)other; }
    /// The collision data is transient: do not keep a reference to it.
    virtual void OnCollisionEnter(const Collision& collision) { (void)collision; }
    virtual void OnCollisionStay(const Collision& collision) { (void)collision; }
    virtual void OnCollisionExit(const Collision& collision) { (void)collision; }
    // Visibility, called by the renderer.
    virtual void OnBecameVisible() {}
    virtual void OnBecameInvisible() {}

private:
    friend class SceneObject;
    friend class SceneManager;
    friend class HookCaller;
    friend class detail::Instantiator;
    friend class detail::Lifecycle;

    // A hook bit is cleared the first time the base version runs, so the loop skips it after.
    static constexpr std::uint8_t HOOK_UPDATE = 1, HOOK_FIXED_UPDATE = 2, HOOK_LATE_UPDATE = 4;

    SceneObject* object_ = nullptr;
    std::unique_ptr<Component> (*copier_)(const Component&) = nullptr;
    std::uint64_t sequence_ = 0;
    int executionOrder_ = 0;
    bool enabled_ = true;
    bool awoken_ = false;
    bool enableSent_ = false; // OnEnable was the last of OnEnable / OnDisable it got
    bool started_ = false;
    bool startQueued_ = false;
    bool inLiveList_ = false;
    bool destroyed_ = false; // OnDestroy ran
    std::uint8_t hooks_ = HOOK_UPDATE | HOOK_FIXED_UPDATE | HOOK_LATE_UPDATE;
};

/// Lets engine modules (physics, rendering) call the protected hooks.
class HookCaller {
public:
    static void triggerEnter(Component& c, Collider& other) { c.OnTriggerEnter(other); }
    static void triggerStay(Component& c, Collider& other) { c.OnTriggerStay(other); }
    static void triggerExit(Component& c, Collider& other) { c.OnTriggerExit(other); }
    static void collisionEnter(Component& c, const Collision& collision) { c.OnCollisionEnter(collision); }
    static void collisionStay(Component& c, const Collision& collision) { c.OnCollisionStay(collision); }
    static void collisionExit(Component& c, const Collision& collision) { c.OnCollisionExit(collision); }
    static void becameVisible(Component& c) { c.OnBecameVisible(); }
    static void becameInvisible(Component& c) { c.OnBecameInvisible(); }
};

} // namespace engine

// Completes the pair: SceneObject needs Component whole, and Component::getComponent needs SceneObject.
#include "engine/scene/scene_object.h"
