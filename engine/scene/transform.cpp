/*
 * Stores local position, rotation and scale, and derives the world matrix and rotation from them
 * only when one is read. Setters change a local value and mark the whole subtree dirty; the
 * world-space setters first convert their argument into the parent's space. A read climbs through
 * dirty ancestors, so a parent is recomputed before its child.
 */
#include "engine/scene/transform.h"

#include "engine/scene/scene_object.h"

#include <glm/gtc/matrix_transform.hpp>

namespace engine {

Transform* Transform::parent() const {
    SceneObject* p = owner_->parent();
    return p ? &p->transform() : nullptr;
}

void Transform::markDirty() {
    // The version moves on each call, even when the cache is already stale, so two changes without
    // a read between them still count as two.
    ++version_;
    if (dirty_) {
        // Children of a dirty transform are dirty already, but their versions must still move on.
        for (SceneObject* child : owner_->children()) child->transform().markDirty();
        return;
    }
    dirty_ = true;
    for (SceneObject* child : owner_->children()) child->transform().markDirty();
}

unsigned Transform::version() const { return version_; }

void Transform::updateCache() const {
    if (!dirty_) return;
    // Scale applies first, then rotation, then translation: with scale 2, no rotation and position
    // (10,0,0), the local point (1,0,0) lands at (12,0,0).
    Mat4 local = glm::translate(Mat4(1), localPosition_) * glm::mat4_cast(localRotation_) *
                 glm::scale(Mat4(1), localScale_);
    if (Transform* p = parent()) {
        world_ = p->localToWorld() * local;
        // Rotation is chained separately because the matrix mixes it with scale; normalizing stops
        // rounding errors from growing down the hierarchy.
        worldRotation_ = glm::normalize(p->rotation() * localRotation_);
    } else {
        world_ = local;
        worldRotation_ = localRotation_;
    }
    dirty_ = false;
}

const Mat4& Transform::localToWorld() const {
    updateCache();
    return world_;
}

void Transform::setLocalPosition(const Vec3& p) {
    localPosition_ = p;
    markDirty();
}

void Transform::setLocalRotation(const Quat& r) {
    localRotation_ = glm::normalize(r);
    markDirty();
}

void Transform::setLocalScale(const Vec3& s) {
    localScale_ = s;
    markDirty();
}

Vec3 Transform::position() const {
    updateCache();
    return Vec3(world_[3]);
}

Quat Transform::rotation() const {
    updateCache();
    return worldRotation_;
}

Vec3 Transform::lossyScale() const {
    Vec3 s = localScale_;
    // Factors multiply per axis without regard to rotation: 2 under a parent of 3 gives 6.
    for (Transform* p = parent(); p; p = p->parent()) s *= p->localScale_;
    return s;
}

void Transform::setPosition(const Vec3& p) {
    // The parent's matrix must be invertible, so no ancestor may have a zero scale on an axis.
    if (Transform* parentTransform = parent())
        localPosition_ = Vec3(glm::inverse(parentTransform->localToWorld()) * Vec4(p, 1));
    else
        localPosition_ = p;
    markDirty();
}

void Transform::setRotation(const Quat& r) {
    if (Transform* parentTransform = parent())
        localRotation_ = glm::normalize(glm::inverse(parentTransform->rotation()) * r);
    else
        localRotation_ = glm::normalize(r);
    markDirty();
}

void Transform::setPositionAndRotation(const Vec3& p, const Quat& r) {
    setPosition(p);
    setRotation(r);
}

Vec3 Transform::transformPoint(const Vec3& p) const { return Vec3(localToWorld() * Vec4(p, 1)); }

Vec3 Transform::inverseTransformPoint(const Vec3& p) const { return Vec3(worldToLocal() * Vec4(p, 1)); }

Vec3 Transform::transformVector(const Vec3& v) const { return Vec3(localToWorld() * Vec4(v, 0)); }

void Transform::translate(const Vec3& delta, bool local) {
    // A local delta is turned but not scaled, so its length stays in world units.
    setPosition(position() + (local ? rotation() * delta : delta));
}

void Transform::rotate(const Vec3& eulerDegrees, bool local) {
    const Quat q = eulerToQuat(eulerDegrees);
    // Multiplying on the right turns about the object's own axes, on the left about the world's.
    if (local)
        setLocalRotation(localRotation_ * q);
    else
        setRotation(q * rotation());
}

void Transform::rotateAround(const Vec3& point, const Vec3& axis, float degrees) {
    const Quat q = angleAxis(degrees, axis);
    // The offset from the pivot is turned: position (3,0,0) about point (1,0,0) by 180 degrees
    // around Y gives (-1,0,0).
    setPosition(point + q * (position() - point));
    setRotation(q * rotation());
}

void Transform::lookAt(const Vec3& target, const Vec3& up) {
    const Vec3 dir = target - position();
    // A target at the same place gives no direction, so the rotation stays as it is.
    if (glm::length(dir) < 1e-6f) return;
    setRotation(lookRotation(dir, up));
}

} // namespace engine
