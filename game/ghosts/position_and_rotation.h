// game/ghosts/position_and_rotation.h — one ghost sample: the car's world pose. The type and member
// names are part of the ghost file format and must not change.
#pragma once
#include "engine/core/math.h"

struct SerializableVector3 {
    float x = 0, y = 0, z = 0;
    SerializableVector3() = default;
    SerializableVector3(float x_, float y_, float z_) : x(x_), y(y_), z(z_) {}
    SerializableVector3(const engine::Vec3& v) : x(v.x), y(v.y), z(v.z) {} // NOLINT: converts implicitly
    operator engine::Vec3() const { return {x, y, z}; }
    friend bool operator==(const SerializableVector3&, const SerializableVector3&) = default;
};

struct SerializableQuaternion {
    float x = 0, y = 0, z = 0, w = 1;
    SerializableQuaternion() = default;
    SerializableQuaternion(float x_, float y_, float z_, float w_) : x(x_), y(y_), z(z_), w(w_) {}
    SerializableQuaternion(const engine::Quat& q) : x(q.x), y(q.y), z(q.z), w(q.w) {} // NOLINT
    operator engine::Quat() const {
        engine::Quat q;
        q.x = x;
        q.y = y;
        q.z = z;
        q.w = w;
        return q;
    }
    friend bool operator==(const SerializableQuaternion&, const SerializableQuaternion&) = default;
};

class PositionAndRotation {
public:
    SerializableVector3 position;
    SerializableQuaternion rotation;

    PositionAndRotation() = default;
    /// From a world position and a world rotation.
    PositionAndRotation(const engine::Vec3& worldPosition, const engine::Quat& worldRotation)
        : position(worldPosition), rotation(worldRotation) {}
    PositionAndRotation(const SerializableVector3& p, const SerializableQuaternion& r) : position(p), rotation(r) {}
    friend bool operator==(const PositionAndRotation&, const PositionAndRotation&) = default;
};
