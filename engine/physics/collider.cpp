/*
 * Tells the current physics world when a collider is enabled, disabled or changed. Setters store
 * the new value first and then call refresh, which hands the collider to the world's
 * colliderChanged. With no current world the value is still kept and nothing else happens.
 */
#include "engine/physics/collider.h"

#include "engine/physics/mesh_collider.h"
#include "engine/physics/physics_world.h"
#include "engine/physics/terrain_collider.h"
#include "engine/physics/detail/world_impl.h"

namespace engine {

namespace {
detail::WorldImpl* world() {
    PhysicsWorld* w = PhysicsWorld::current();
    return w ? &w->impl() : nullptr;
}
} // namespace

void Collider::OnEnable() {
    if (auto* w = world()) w->addCollider(*this);
}

void Collider::OnDisable() {
    if (auto* w = world()) w->removeCollider(*this);
}

void Collider::refresh() {
    if (auto* w = world()) w->colliderChanged(*this);
}

void Collider::setTrigger(bool trigger) {
    // An unchanged flag returns early, so no rebuild is requested.
    if (isTrigger_ == trigger) return;
    isTrigger_ = trigger;
    refresh();
}

void Collider::setCenter(const Vec3& center) {
    center_ = center;
    refresh();
}

void Collider::setFriction(float friction) {
    friction_ = friction;
    refresh();
}

void Collider::setBounciness(float bounciness) {
    bounciness_ = clamp01(bounciness);
    refresh();
}

Rigidbody* Collider::attachedRigidbody() const {
    // Pending changes are settled first, since the owner in the record could otherwise be out of
    // date. A collider without a record or an owner gives null.
    if (auto* w = world()) w->prepare();
    const detail::ColliderRec* r = rec_.get();
    return r && r->owner ? r->owner->rb : nullptr;
}

void BoxCollider::setSize(const Vec3& size) {
    size_ = size;
    refresh();
}

void SphereCollider::setRadius(float radius) {
    radius_ = radius;
    refresh();
}

void CapsuleCollider::setRadius(float radius) {
    radius_ = radius;
    refresh();
}

void CapsuleCollider::setHeight(float height) {
    height_ = height;
    refresh();
}

void CapsuleCollider::setDirection(int axis) {
    direction_ = axis;
    refresh();
}

void MeshCollider::setMesh(MeshPtr mesh) {
    mesh_ = std::move(mesh);
    refresh();
}

void MeshCollider::setConvex(bool convex) {
    convex_ = convex;
    refresh();
}

void TerrainCollider::setData(TerrainDataPtr data) {
    data_ = std::move(data);
    refresh();
}

} // namespace engine
