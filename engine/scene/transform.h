// engine/scene/transform.h — position, rotation and scale of a scene object, local and in the world.
#pragma once
#include "engine/core/math.h"

namespace engine {

class SceneObject;

/// Part of every scene object. Local values are relative to the parent; world values are cached
/// and recomputed after a change anywhere above.
class Transform {
public:
    explicit Transform(SceneObject& owner) : owner_(&owner) {}
    Transform(const Transform&) = delete;
    Transform& operator=(const Transform&) = delete;

    [[nodiscard]] SceneObject& sceneObject() const { return *owner_; }
    /// The parent's transform, or null at the root.
    [[nodiscard]] Transform* parent() const;

    [[nodiscard]] const Vec3& localPosition() const { return localPosition_; }
    [[nodiscard]] const Quat& localRotation() const { return localRotation_; }
    [[nodiscard]] const Vec3& localScale() const { return localScale_; }
    void setLocalPosition(const Vec3& p);
    void setLocalRotation(const Quat& r);
    void setLocalScale(const Vec3& s);
    /// In degrees, Z then X then Y.
    [[nodiscard]] Vec3 localEulerAngles() const { return quatToEuler(localRotation_); }
    void setLocalEulerAngles(const Vec3& degrees) { setLocalRotation(eulerToQuat(degrees)); }

    /// World position in m.
    [[nodiscard]] Vec3 position() const;
    [[nodiscard]] Quat rotation() const;
    /// World scale, ignoring skew.
    [[nodiscard]] Vec3 lossyScale() const;
    void setPosition(const Vec3& p);
    void setRotation(const Quat& r);
    void setPositionAndRotation(const Vec3& p, const Quat& r);
    [[nodiscard]] Vec3 eulerAngles() const { return quatToEuler(rotation()); }
    void setEulerAngles(const Vec3& degrees) { setRotation(eulerToQuat(degrees)); }

    [[nodiscard]] Vec3 forward() const { return rotation() * VEC3_FORWARD; }
    [[nodiscard]] Vec3 up() const { return rotation() * VEC3_UP; }
    [[nodiscard]] Vec3 right() const { return rotation() * VEC3_RIGHT; }

    [[nodiscard]] const Mat4& localToWorld() const;
    [[nodiscard]] Mat4 worldToLocal() const { return glm::inverse(localToWorld()); }
    [[nodiscard]] Vec3 transformPoint(const Vec3& p) const;
    [[nodiscard]] Vec3 inverseTransformPoint(const Vec3& p) const;
    /// Rotation only, no scale.
    [[nodiscard]] Vec3 transformDirection(const Vec3& d) const { return rotation() * d; }
    [[nodiscard]] Vec3 inverseTransformDirection(const Vec3& d) const { return glm::inverse(rotation()) * d; }
    /// Rotation and scale.
    [[nodiscard]] Vec3 transformVector(const Vec3& v) const;

    /// Moves by `delta` in world space, or in local axes when `local`.
    void translate(const Vec3& delta, bool local = false);
    /// Rotates by Euler degrees about the local axes, or the world axes when not `local`.
    void rotate(const Vec3& eulerDegrees, bool local = true);
    void rotateAround(const Vec3& point, const Vec3& axis, float degrees);
    void lookAt(const Vec3& target, const Vec3& up = VEC3_UP);

    /// Counts changes to this transform or any above it; lets caches know they are stale.
    [[nodiscard]] unsigned version() const { return version_; }

private:
    friend class SceneObject;
    void markDirty();
    void updateCache() const;

    SceneObject* owner_;
    Vec3 localPosition_{0};
    Quat localRotation_ = identityQuat();
    Vec3 localScale_{1};
    mutable Mat4 world_{1};
    mutable Quat worldRotation_ = identityQuat();
    mutable bool dirty_ = true;
    unsigned version_ = 0;
};

} // namespace engine
