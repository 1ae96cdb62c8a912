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

/// The shape of a car's procedural body.
enum class BodyStyle { Heavy4x4, Buggy, Pickup, RallyHatch, TrophyTruck, ClassicJeep, SportSuv, DesertRacer };
/// The names a car file gives the body styles, in the order of `BodyStyle`.
inline constexpr const char* BODY_STYLE_NAMES[] = {"heavy4x4",    "buggy",       "pickup",   "rallyHatch",
                                                   "trophyTruck", "classicJeep", "sportSuv", "desertRacer"};

enum class DriveWheels { All, Front, Rear };

/// How the car sits on its wheels; zero values leave the vehicle layer's defaults.
struct SuspensionSetup {
    float travel = 0;          ///< m
    float springStiffness = 0; ///< N/m per wheel
    float damping = 0;         ///< share of critical damping
};

struct CarModelSetup {
    PerformanceValues performance;
    DriveWheels driveWheels = DriveWheels::All;
    SuspensionSetup suspension;
    float maxSteerAngle = 0; ///< degrees at walking speed; 0 keeps the vehicle layer's
    bool hasCenterOfMass = false;
    engine::Vec3 centerOfMass{0, 0, 0}; ///< local m, where the weight sits over the axles
    BodyStyle bodyStyle = BodyStyle::Heavy4x4;
    float wheelWidth = 0;  ///< m; 0 scales with the wheel radius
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
