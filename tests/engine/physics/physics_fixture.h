// tests/engine/physics/physics_fixture.h — a headless app with a physics world, and scene helpers.
#pragma once
#include "tests/support/harness.h"
#include "engine/physics/collider.h"
#include "engine/physics/physics_world.h"
#include "engine/physics/rigidbody.h"
#include "engine/scene/scene_object.h"

#include <functional>
#include <memory>
#include <string>

namespace physics_test {

// Runs an app with a physics world in it and advances it by whole fixed steps. The harness is
// declared before the world because members are initialised in declaration order: the constructor
// calls h.app() to add the subsystem, and world keeps the reference that call returns.
struct PhysicsFixture {
    engine::Harness h;
    engine::PhysicsWorld& world;
    PhysicsFixture() : world(h.app().addSubsystem(std::make_unique<engine::PhysicsWorld>())) {}
    engine::Scene& load(const std::function<void(engine::Scene&)>& build) {
        return h.loadScene("Physics", build);
    }
    /// Steps whole fixed steps (frames of exactly one fixed step).
    void steps(int n) { h.step(n, engine::Time::fixedDeltaTime()); }
    // Adding 0.5 before the cast rounds to the nearest step count. With a step of 0.01 s, 0.5 s
    // gives 50 steps even when the float division lands just under 50.
    void seconds(float s) { steps(static_cast<int>(s / engine::Time::fixedDeltaTime() + 0.5f)); }
};

// The box is static because it gets a collider and no Rigidbody. pos is its centre, so a ground of
// height 1 at y = -0.5 has its top at y = 0.
inline engine::SceneObject& staticBox(engine::Scene& s, const std::string& name, const engine::Vec3& pos,
                                      const engine::Vec3& size) {
    engine::SceneObject& o = s.createObject(name);
    o.transform().setPosition(pos);
    o.addComponent<engine::BoxCollider>(size);
    return o;
}

inline engine::Rigidbody& dynamicBox(engine::Scene& s, const std::string& name, const engine::Vec3& pos,
                                     const engine::Vec3& size, float mass) {
    engine::SceneObject& o = s.createObject(name);
    o.transform().setPosition(pos);
    o.addComponent<engine::BoxCollider>(size);
    auto& rb = o.addComponent<engine::Rigidbody>();
    rb.setMass(mass);
    return rb;
}

} // namespace physics_test
