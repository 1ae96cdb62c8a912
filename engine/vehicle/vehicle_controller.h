// engine/vehicle/vehicle_controller.h — drives a car: inputs, engine, gears, brakes, steering, grip.
#pragma once
#include "engine/core/math.h"
#include "engine/physics/physics.h"
#include "engine/scene/component.h"
#include "engine/vehicle/gearbox.h"

#include <vector>

namespace engine {

class Collider;
class Rigidbody;
class VehicleDamage;
class VehicleEngineSound;
class VehicleInputStage;
class WheelCollider;

/// Which wheels the engine drives.
enum class Drivetrain { AllWheels, FrontWheels, RearWheels };

/// On the car's root object, beside its `Rigidbody`, with `WheelCollider`s below it (wheels in
/// front of the centre steer; `drivetrain` chooses the driven ones). Every fixed step it asks its
/// `VehicleInputStage` (when the car has one) for the four drive inputs, then sets the wheels' torques and
/// steering; the wheels' tyres do the rest. The defaults suit a light off-road car of about 1100 kg.
class VehicleController final : public Component {
public:
    VehicleController() { setExecutionOrder(-50); } // before other fixed updates read its outputs
    VehicleController(const VehicleController&) = default;

    // --- tuning
    float maxSpeedForward = 24; ///< m/s; the drive force fades out just below it
    float maxSpeedReverse = 8;  ///< m/s
    float maxDriveForce = 6500; ///< N at the tyres, all driven wheels together
    Drivetrain drivetrain = Drivetrain::AllWheels;
    float maxBrakeForce = 11000;    ///< N at the tyres, all wheels together
    float handbrakeTorque = 3000;   ///< N·m on each rear wheel
    float tireFriction = 1.0f;      ///< grip factor of every tyre
    float maxSteerAngle = 34;       ///< degrees, at walking speed
    float highSpeedSteerAngle = 9;  ///< degrees, from `steerFadeSpeed` on
    float steerFadeSpeed = 28;      ///< m/s
    float antiRollStiffness = 9000; ///< N per m of travel difference across an axle

    // --- the four drive inputs, written by the input stage (or directly)
    float steerInput = 0;     ///< −1 left .. 1 right
    float throttleInput = 0;  ///< −1..1, negative drives backwards
    float brakeInput = 0;     ///< 0..1
    float handbrakeInput = 0; ///< 0..1

    Gearbox gearbox;

    /// Speed along the car's forward axis, m/s (negative backwards).
    [[nodiscard]] float forwardSpeed() const;
    [[nodiscard]] float engineRpm() const { return gearbox.rpm; }
    [[nodiscard]] float maxEngineRpm() const { return gearbox.maxRpm; }
    [[nodiscard]] int gear() const { return gearbox.gear; }
    [[nodiscard]] Rigidbody* rigidbody() const;
    [[nodiscard]] const std::vector<WheelCollider*>& wheels() const { return wheels_; }

    /// How far the camera may go from `origin` along `direction` (up to `maxDistance` m) before it
    /// meets something on `layerMask` other than this car; a sphere of `radius` m, or a ray when 0.
    [[nodiscard]] float freeDistance(const Vec3& origin, const Vec3& direction, float maxDistance,
                                     float radius, unsigned layerMask = Layers::DEFAULT_RAYCAST);
    /// Finds the wheels and colliders again (after parts were added or removed).
    void refreshParts();

protected:
    void Awake() override;
    void FixedUpdate() override;
    /// A switched-off controller leaves the wheels rolling freely, not driven by its last torque.
    void OnDisable() override;

private:
    void applyAntiRoll(Rigidbody& rb);
    [[nodiscard]] bool driven(std::size_t wheel) const;
    std::vector<WheelCollider*> wheels_;
    std::vector<bool> front_, left_;
    std::vector<Collider*> ownColliders_;
    float frictionBaseForward_ = -1, frictionBaseSideways_ = -1;
};

/// Holds what an engine sound plays from; the controller on the same object fills it every step.
class VehicleEngineSound final : public Component {
public:
    float engineRpm = 0;
    float maxEngineRpm = 6200;
    float throttle = 0; ///< 0..1, how hard the engine works
    /// Pitch for a looped engine sample: 0.6 at idle up to 1.8 at the limit.
    [[nodiscard]] float pitch() const {
        return 0.6f + 1.2f * (maxEngineRpm > 0 ? engineRpm / maxEngineRpm : 0.0f);
    }
};

/// Per-car camera settings, read by the camera modes when the camera takes the car as its target.
class VehicleViewConfig final : public Component {
public:
    /// The point cameras look at (the car itself when none).
    Ref<SceneObject> lookAtPoint;
    float viewDistance = 8;    ///< m, behind the car
    float viewHeight = 2.6f;   ///< m, above it
    float viewMinDistance = 4; ///< m, the closest a camera may come
    float viewMinHeight = 4;   ///< the lowest a camera may go: m above the car, or degrees for orbits
};

} // namespace engine
