// tests/engine/vehicle/vehicle_fixture.h — a physics app with a car on a terrain, stepped by fixed steps.
#pragma once
#include "engine/physics/physics_world.h"
#include "engine/physics/rigidbody.h"
#include "engine/physics/terrain_collider.h"
#include "engine/physics/wheel_collider.h"
#include "engine/scene/scene_object.h"
#include "engine/vehicle/car_builder.h"
#include "engine/vehicle/vehicle_controller.h"
#include "engine/vehicle/vehicle_input_stage.h"
#include "tests/support/harness.h"

#include <algorithm>
#include <functional>
#include <memory>

namespace vehicle_test {

/// Height in m of the ground at world (x, z); the terrain covers ±400 m around the origin.
using Ground = std::function<float(float x, float z)>;

inline float flat(float, float) {
    return 0;
}

// Owns the app, the terrain and one car standing on it. The constructor returns after the car has
// settled, and tests then alternate inputs() with steps(), seconds() or drive().
struct CarScene {
    engine::Harness h;
    // Points into the scene held by `h`, so it is valid only as long as that scene is loaded.
    engine::VehicleController* car = nullptr;
    engine::TerrainDataPtr terrain;
    static constexpr float HALF = 400, RANGE = 100;

    explicit CarScene(const Ground& ground = flat, const engine::Vec3& start = engine::Vec3(0, 0.6f, 0),
                      const std::function<void(engine::Scene&)>& extra = {},
                      const engine::CarLayout& layout = {}) {
        h.app().addSubsystem(std::make_unique<engine::PhysicsWorld>());
        const int res = 257;
        terrain = std::make_shared<engine::TerrainData>(res, engine::Vec3(2 * HALF, RANGE, 2 * HALF));
        // 257 samples span 256 cells, so one cell is 800 / 256 = 3.125 m wide and finer ground
        // detail is lost.
        const float cell = 2 * HALF / static_cast<float>(res - 1);
        std::vector<float> heights(static_cast<std::size_t>(res * res));
        // Stored row by row along x, as fractions of RANGE. The terrain object sits RANGE / 2
        // lower, so ground at 0 m becomes 0.5 and comes out at 0 again; heights from -50 to 50 m
        // fit.
        for (int z = 0; z < res; ++z)
            for (int x = 0; x < res; ++x)
                heights[static_cast<std::size_t>(z * res + x)] =
                    (ground(-HALF + x * cell, -HALF + z * cell) + RANGE / 2) / RANGE;
        terrain->setHeights(std::move(heights));
        h.loadScene("Drive", [&](engine::Scene& s) {
            engine::SceneObject& t = s.createObject("Terrain");
            t.transform().setPosition(engine::Vec3(-HALF, -RANGE / 2, -HALF));
            t.addComponent<engine::TerrainCollider>(terrain);
            engine::SceneObject& root = s.createObject("Car");
            // The start height counts from the ground below, so the same 0.6 m works on a slope.
            root.transform().setPosition(start + engine::Vec3(0, ground(start.x, start.z), 0));
            car = &engine::buildCar(root, layout);
            // Tests set the four inputs themselves.
            root.getComponent<engine::VehicleInputStage>()->setEnabled(false);
            // Runs last, when the car already exists, so the callback can find and change it as
            // well as add obstacles.
            if (extra) extra(s);
        });
        seconds(1.5f); // settle on the springs
    }
    void steps(int n) { h.step(n, engine::Time::fixedDeltaTime()); }
    // Assumes 100 fixed steps per second; adding 0.5 rounds to the nearest step instead of cutting
    // off a float just below a whole number.
    void seconds(float s) { steps(static_cast<int>(s * 100 + 0.5f)); }
    /// Steps `s` seconds, calling `each` after every step.
    void drive(float s, const std::function<void()>& each) {
        for (int i = 0, n = static_cast<int>(s * 100 + 0.5f); i < n; ++i) {
            steps(1);
            each();
        }
    }
    engine::Rigidbody& body() const { return *car->rigidbody(); }
    engine::Transform& pose() const { return car->transform(); }
    // The values stay until the next call. Brake and handbrake default to 0, so a call with two
    // arguments also releases both.
    void inputs(float steer, float throttle, float brake = 0, float handbrake = 0) const {
        car->steerInput = steer;
        car->throttleInput = throttle;
        car->brakeInput = brake;
        car->handbrakeInput = handbrake;
    }
    [[nodiscard]] int groundedWheels() const {
        return static_cast<int>(std::count_if(car->wheels().begin(), car->wheels().end(),
                                              [](auto* w) { return w->isGrounded(); }));
    }
};

} // namespace vehicle_test
