// engine/physics/wheel_collider.h — a suspended, driven and braked wheel with a slip-based tyre.
#pragma once
#include "engine/core/math.h"
#include "engine/physics/world_link.h"
#include "engine/scene/component.h"

namespace engine {

class Collider;
class Rigidbody;

/// Tyre force against slip, as a fraction of the wheel load. Slip is normalised: longitudinal slip
/// ratio (wheel surface speed minus ground speed, over ground speed) and lateral slip (sideways over
/// rolling speed, about the tangent of the slip angle). The curve rises to `extremumValue` at
/// `extremumSlip`, falls to `asymptoteValue` at `asymptoteSlip` and stays there; `stiffness`
/// scales the whole curve (the grip of the surface and tyre).
struct WheelFrictionCurve {
    float extremumSlip = 0.2f;
    float extremumValue = 1.0f;
    float asymptoteSlip = 0.8f;
    float asymptoteValue = 0.75f;
    float stiffness = 1.0f;
    /// Force fraction at normalised slip `slip / extremumSlip`.
    [[nodiscard]] float evaluate(float normalisedSlip) const;
};

/// Spring in N/m, damper in N·s/m while compressing; extending is damped `reboundRatio` times
/// harder, as in real shock absorbers, so a landing does not throw the car back up.
struct JointSpring {
    float spring = 22000;
    float damper = 2600;
    float reboundRatio = 1.6f;
};

/// Where a wheel touches the ground.
struct WheelHit {
    Vec3 point{0};
    Vec3 normal{0, 1, 0};
    Vec3 forwardDir{0, 0, 1};
    Vec3 sidewaysDir{1, 0, 0};
    float force = 0;         ///< suspension load, N
    float forwardSlip = 0;   ///< slip ratio
    float sidewaysSlip = 0;  ///< tangent of the slip angle
    Collider* collider = nullptr;
};

/// Must sit on an object inside a rigid body's hierarchy. The object's position is the top of the
/// suspension travel; the wheel hangs `suspensionDistance` below it along the body's down axis when
/// unloaded. Forward is the body's forward axis turned by `steerAngle` about its up axis.
class WheelCollider final : public Component {
public:
    WheelCollider() = default;
    WheelCollider(const WheelCollider&) = default;

    float radius = 0.36f;         ///< m
    float mass = 20;              ///< kg, for the wheel's own spin
    float suspensionDistance = 0.32f; ///< travel, m
    JointSpring suspensionSpring;
    WheelFrictionCurve forwardFriction;
    WheelFrictionCurve sidewaysFriction{0.12f, 1.0f, 0.6f, 0.8f, 1.0f};
    /// Layers the wheel stands on.
    unsigned layerMask = 0xFFFFFFFBu;
    float motorTorque = 0;        ///< N·m, positive drives forward
    float brakeTorque = 0;        ///< N·m, at least 0
    float steerAngle = 0;         ///< degrees, positive turns right
    /// Height above the contact point at which the tyre pushes the body, m; raising it towards the
    /// centre of mass lessens body roll.
    float forceAppPointDistance = 0;

    /// Rotation speed, revolutions per minute (positive rolling forward).
    [[nodiscard]] float rpm() const;
    [[nodiscard]] bool isGrounded() const;
    /// How far the suspension is pushed in from full extension, m (0 in the air).
    [[nodiscard]] float compression() const;
    /// False while the wheel is in the air.
    bool getGroundHit(WheelHit& hit) const;
    /// Centre and rotation of the visual wheel (spin and steering included).
    void getWorldPose(Vec3& position, Quat& rotation) const;
    /// The body the wheel pushes, or null.
    [[nodiscard]] Rigidbody* attachedRigidbody() const;

protected:
    void OnEnable() override;
    void OnDisable() override;

private:
    friend struct detail::WorldImpl;
    detail::WorldLink<detail::WheelRec> rec_;
};

} // namespace engine
