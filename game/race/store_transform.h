// game/race/store_transform.h — a kept pose: world position and rotation, optionally a local scale.
#pragma once
#include "engine/core/math.h"

#include <optional>

namespace engine {
class Transform;
}

class StoreTransform {
public:
    /// Takes the world position, world rotation and local scale of `t`.
    explicit StoreTransform(const engine::Transform& t);
    /// No scale: `setTransform` leaves the target's scale alone.
    StoreTransform(const engine::Vec3& at, const engine::Quat& turn) : position(at), rotation(turn) {}

    /// Gives `t` the stored position and rotation, and the stored local scale when there is one.
    void setTransform(engine::Transform& t) const;

    engine::Vec3 position{0};
    engine::Quat rotation = engine::identityQuat();
    std::optional<engine::Vec3> localScale;
};
