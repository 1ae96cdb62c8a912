// engine/physics/physics_world.h — the simulation, stepped by the application's fixed steps.
#pragma once
#include "engine/core/math.h"
#include "engine/core/context.h"
#include "engine/core/subsystem.h"

#include <memory>

namespace engine {

namespace detail {
struct WorldImpl;
}

/// Add one to the application (`app.addSubsystem(std::make_unique<PhysicsWorld>())`). Each fixed
/// step, after the fixed-update hooks: wheels, one simulation step, then the trigger and collision
/// callbacks on the components of both objects involved.
///
/// Triggers: a trigger reports each other physics object once — a rigid body with all its
/// colliders counts as one, so a car whose four colliders overlap a gate enters it once and
/// exits once, when the last of them has left. Two triggers never report each other. Callbacks go
/// to every component of the two objects (the collider's object and, when different, its body's
/// object), enabled or not, so a handler may switch behaviour on. Removing a collider or body
/// drops its contacts without exit callbacks.
class PhysicsWorld final : public Subsystem {
public:
    PhysicsWorld();
    ~PhysicsWorld() override;
    PhysicsWorld(const PhysicsWorld&) = delete;
    PhysicsWorld& operator=(const PhysicsWorld&) = delete;

    /// The running application's world, or null.
    [[nodiscard]] static PhysicsWorld* current();

    void fixedStep(float dt) override;
    void attach(EngineContext& context) override;
    void detach(EngineContext& context) override;
    void shutdown() override;

    [[nodiscard]] Vec3 gravity() const;
    void setGravity(const Vec3& g);
    /// Simulation steps taken so far.
    [[nodiscard]] long stepCount() const;
    /// Seconds of the last step spent inside the simulation library (not in wheels, syncing or
    /// callbacks), from a steady clock; for profiling only.
    [[nodiscard]] double lastSolverSeconds() const;

    [[nodiscard]] detail::WorldImpl& impl() { return *impl_; }

private:
    std::unique_ptr<detail::WorldImpl> impl_;
};

} // namespace engine
