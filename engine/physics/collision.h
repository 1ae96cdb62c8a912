// engine/physics/collision.h — what a collision callback is told about the contact.
#pragma once
#include "engine/core/math.h"

#include <string>
#include <vector>

namespace engine {

class Collider;
class Rigidbody;
class SceneObject;

/// One point of contact, seen from the receiving object.
struct ContactPoint {
    Vec3 point{0};        ///< world position, m
    Vec3 normal{0, 1, 0}; ///< unit, pointing from the other object towards this one
    float separation = 0; ///< negative while penetrating, m
    Collider* thisCollider = nullptr;
    Collider* otherCollider = nullptr;
};

/// A contact between two physics objects (a rigid body with all its solid colliders, or a collider
/// without a body) during one fixed step. Transient: do not keep a reference to it.
struct Collision {
    /// The other object's collider that touched first (the deepest point).
    Collider* collider = nullptr;
    /// The other object's rigid body; null for a collider without one.
    Rigidbody* rigidbody = nullptr;
    /// Every contact point between the two objects in this step (empty on exit).
    std::vector<ContactPoint> contacts;
    /// The other object's velocity minus this one's, taken before the step, m/s.
    Vec3 relativeVelocity{0};
    /// Sum of the impulses the other object applied to this one over all contact points of the
    /// step, N·s (zero on exit).
    Vec3 impulse{0};

    [[nodiscard]] SceneObject& otherObject() const;
    /// Tag of the other collider's scene object.
    [[nodiscard]] const std::string& tag() const;
};

} // namespace engine
