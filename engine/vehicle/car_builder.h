// engine/vehicle/car_builder.h — assembles a complete car on a scene object from a few measures.
#pragma once
#include "engine/core/math.h"

namespace engine {

class SceneObject;
class VehicleController;

/// Measures of a car; the defaults are the light off-road car the controller's defaults are tuned
/// for. The root object's origin is the car's centre, about half a metre above the ground at rest.
struct CarLayout {
    float mass = 1100;                 ///< kg
    Vec3 bodySize{1.8f, 0.6f, 3.9f};   ///< m, the lower body
    Vec3 cabinSize{1.6f, 0.6f, 2.0f};  ///< m, on top, a little to the rear
    float wheelBase = 2.6f;            ///< m, between the axles
    float track = 1.6f;                ///< m, between left and right wheels
    float wheelRadius = 0.36f;         ///< m
    Vec3 centerOfMass{0, 0.05f, 0.1f}; ///< local, low for stability
    float suspensionTravel = 0.32f;    ///< m
    /// N/m per wheel; 0 lets a quarter of the weight sit at about 40 % of the travel.
    float springStiffness = 0;
    float damping = 0.55f; ///< share of critical damping of a quarter of the car
};

/// Adds the body colliders, a rigid body, four wheels ("WheelFL", "WheelFR", "WheelRL", "WheelRR"),
/// a "FPView" point for the driver's camera, the controller, its input stage, engine sound, damage
/// and view settings. Answers the controller.
VehicleController& buildCar(SceneObject& root, const CarLayout& layout = {});

} // namespace engine
