// game/cars/car_model_setup.h — what a car's model is built from: its configured driving values,
// its size and the named child objects the race looks for.
#pragma once
#include "engine/core/math.h"

#include <string>
#include <vector>

/// The driving values of the vehicle physics component that upgrades and layouts change.
struct PerformanceValues {
    float maxSpeedForward = 0; ///< m/s
    float maxSpeedReverse = 0; ///< m/s
    float maxDriveForce = 0;   ///< N at the driven wheels
    float mass = 0;            ///< kg of the rigid body
    float tireFriction = 0;    ///< friction coefficient of the tyres
};

/// A child object of the model, placed in the car's local space (m, Euler degrees).
struct CarChildObject {
    std::string name;
    engine::Vec3 position{0, 0, 0};
    engine::Vec3 rotation{0, 0, 0};
};

struct CarModelSetup {
    PerformanceValues performance;
    float wheelBase = 0;   ///< m between front and rear axle
    float trackWidth = 0;  ///< m between left and right wheel centres
    float wheelRadius = 0; ///< m
    /// Box of a procedural body in m: x width, y height, z length.
    engine::Vec3 bodySize{0, 0, 0};
    /// "FPView", "SmokeEffect", "SmallExplosionEffect" and "driver" among them, in file order.
    std::vector<CarChildObject> children;

    /// The child named `name`, or null.
    [[nodiscard]] const CarChildObject* child(const std::string& name) const {
        for (const CarChildObject& c : children)
            if (c.name == name) return &c;
        return nullptr;
    }
};
