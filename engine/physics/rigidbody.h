// engine/physics/rigidbody.h — a body simulated by the physics world.
#pragma once
#include "engine/core/math.h"
#include "engine/physics/world_link.h"
#include "engine/scene/component.h"

namespace engine {

/// How `addForce` and its kin read their argument.
enum class ForceMode {
    Force,          ///< N, applied over the next step
    Acceleration,   ///< m/s², over the next step, whatever the mass
    Impulse,        ///< N·s, at once
    VelocityChange, ///< m/s, at once, whatever the mass
};

/// Axis locks for `Rigidbody::setConstraints`.
namespace RigidbodyConstraints {
inline constexpr int NONE = 0;
inline constexpr int FREEZE_POSITION_X = 2;
inline constexpr int FREEZE_POSITION_Y = 4;
inline constexpr int FREEZE_POSITION_Z = 8;
inline constexpr int FREEZE_POSITION = 14;
inline constexpr int FREEZE_ROTATION_X = 16;
inline constexpr int FREEZE_ROTATION_Y = 32;
inline constexpr int FREEZE_ROTATION_Z = 64;
inline constexpr int FREEZE_ROTATION = 112;
inline constexpr int FREEZE_ALL = 126;
} // namespace RigidbodyConstraints

/// Moves its scene object: after every fixed step the object takes the body's pose; moving the
/// object from code teleports the body. The body's shape is the compound of the solid colliders
/// on its object and on child objects without a body of their own.
class Rigidbody final : public Component {
public:
    Rigidbody() = default;
    Rigidbody(const Rigidbody&) = default;

    /// kg, above 0.
    [[nodiscard]] float mass() const { return mass_; }
    void setMass(float kg);
    [[nodiscard]] bool useGravity() const { return useGravity_; }
    void setUseGravity(bool on);
    /// Moved only by code (its object's transform); pushes others, is not pushed.
    [[nodiscard]] bool isKinematic() const { return kinematic_; }
    void setKinematic(bool on);

    /// Velocity of the centre of mass, m/s.
    [[nodiscard]] Vec3 velocity() const;
    void setVelocity(const Vec3& v);
    /// World-space angular velocity, rad/s.
    [[nodiscard]] Vec3 angularVelocity() const;
    void setAngularVelocity(const Vec3& w);
    /// Velocity of a world point moving with the body, m/s.
    [[nodiscard]] Vec3 pointVelocity(const Vec3& worldPoint) const;

    /// Centre of mass in the object's local space, m. Computed from the colliders until set.
    [[nodiscard]] Vec3 centerOfMass() const;
    void setCenterOfMass(const Vec3& local);
    void resetCenterOfMass();
    [[nodiscard]] Vec3 worldCenterOfMass() const;

    /// Air drag: velocity falls by the factor 1 / (1 + drag · dt) each step; 1/s.
    [[nodiscard]] float drag() const { return drag_; }
    void setDrag(float drag);
    [[nodiscard]] float angularDrag() const { return angularDrag_; }
    void setAngularDrag(float drag);

    /// Bits of `RigidbodyConstraints`; 122 leaves only vertical movement.
    [[nodiscard]] int constraints() const { return constraints_; }
    void setConstraints(int mask);

    void addForce(const Vec3& force, ForceMode mode = ForceMode::Force);
    void addRelativeForce(const Vec3& localForce, ForceMode mode = ForceMode::Force);
    /// A force at a world point: also turns the body.
    void addForceAtPosition(const Vec3& force, const Vec3& worldPoint, ForceMode mode = ForceMode::Force);
    /// World-space torque, N·m (or N·m·s for impulses).
    void addTorque(const Vec3& torque, ForceMode mode = ForceMode::Force);

    /// Resting bodies sleep until something touches or moves them.
    [[nodiscard]] bool isSleeping() const;
    void sleep();
    void wakeUp();

protected:
    void OnEnable() override;
    void OnDisable() override;

private:
    friend struct detail::WorldImpl;
    float mass_ = 1;
    bool useGravity_ = true;
    bool kinematic_ = false;
    float drag_ = 0;
    float angularDrag_ = 0.05f;
    int constraints_ = 0;
    bool customCenterOfMass_ = false;
    Vec3 centerOfMass_{0};
    Vec3 velocity_{0};        // kept while not registered
    Vec3 angularVelocity_{0};
    detail::WorldLink<detail::BodyRec> rec_;
};

} // namespace engine
