// engine/physics/collider.h — the shape of a scene object as the physics world sees it.
#pragma once
#include "engine/core/math.h"
#include "engine/physics/world_link.h"
#include "engine/scene/component.h"

namespace engine {

class Rigidbody;

/// A solid shape or, as a trigger, a volume that reports what enters it. A collider belongs to the
/// nearest enabled `Rigidbody` on its object or above it; colliders on child objects of a body move
/// with it as parts of one compound shape, at the pose they had relative to the body when the body
/// was last assembled (call `refresh` after moving such a child). A collider without a body is
/// static; moving its object moves the shape at the next step or cast.
/// Its layer (for cast masks) is its scene object's layer.
class Collider : public Component {
public:
    enum class Kind { Box, Sphere, Capsule, Mesh, Terrain };

    [[nodiscard]] Kind kind() const { return kind_; }
    [[nodiscard]] bool isTrigger() const { return isTrigger_; }
    void setTrigger(bool trigger);
    /// Offset of the shape's centre in the object's local space, m.
    [[nodiscard]] const Vec3& center() const { return center_; }
    void setCenter(const Vec3& center);
    /// Coulomb friction coefficient against other solids (combined by multiplication).
    [[nodiscard]] float friction() const { return friction_; }
    void setFriction(float friction);
    /// 0 (no bounce) .. 1 (elastic).
    [[nodiscard]] float bounciness() const { return bounciness_; }
    void setBounciness(float bounciness);

    /// The body this collider is a part of, or null when static.
    [[nodiscard]] Rigidbody* attachedRigidbody() const;
    /// Rebuilds the shape and its attachment before the next step or cast.
    void refresh();

protected:
    explicit Collider(Kind kind) : kind_(kind) {}
    Collider(const Collider&) = default;
    void OnEnable() override;
    void OnDisable() override;

private:
    friend struct detail::WorldImpl;
    Kind kind_;
    bool isTrigger_ = false;
    Vec3 center_{0};
    float friction_ = 0.6f;
    float bounciness_ = 0;
    detail::WorldLink<detail::ColliderRec> rec_;
};

/// A box of `size` (full extents, m) scaled by the object's scale.
class BoxCollider final : public Collider {
public:
    explicit BoxCollider(const Vec3& size = Vec3(1)) : Collider(Kind::Box), size_(size) {}
    [[nodiscard]] const Vec3& size() const { return size_; }
    void setSize(const Vec3& size);
private:
    Vec3 size_;
};

/// A sphere of `radius` m, scaled by the largest axis of the object's scale.
class SphereCollider final : public Collider {
public:
    explicit SphereCollider(float radius = 0.5f) : Collider(Kind::Sphere), radius_(radius) {}
    [[nodiscard]] float radius() const { return radius_; }
    void setRadius(float radius);
private:
    float radius_;
};

/// A capsule along local axis `direction` (0 X, 1 Y, 2 Z); `height` includes both caps, m.
class CapsuleCollider final : public Collider {
public:
    explicit CapsuleCollider(float radius = 0.5f, float height = 2, int direction = 1)
        : Collider(Kind::Capsule), radius_(radius), height_(height), direction_(direction) {}
    [[nodiscard]] float radius() const { return radius_; }
    [[nodiscard]] float height() const { return height_; }
    [[nodiscard]] int direction() const { return direction_; }
    void setRadius(float radius);
    void setHeight(float height);
    void setDirection(int axis);
private:
    float radius_, height_;
    int direction_;
};

} // namespace engine
