// Ray and sphere casts, and the static facade over the current world.
#include "engine/physics/physics.h"

#include "engine/physics/detail/world_impl.h"
#include "engine/physics/physics_world.h"
#include "engine/scene/scene_object.h"

#include <BulletCollision/NarrowPhaseCollision/btRaycastCallback.h>

#include <algorithm>
#include <cmath>

namespace engine {

namespace detail {
namespace {

// Decides by collider: a null, a trigger, a layer outside `mask` or an entry in `ignore` is
// refused. Layer n is tested as bit n, so with `DEFAULT_RAYCAST` layer 2 gives 1 << 2 = 4, which
// that mask has cleared, and the collider is passed over. The shift needs a layer from 0 to 31.
// The ignore list is searched linearly, so keep it short.
bool acceptCollider(const Collider* c, unsigned mask, std::span<Collider* const> ignore) {
    if (!c || c->isTrigger()) return false;
    if (!(mask & (1u << static_cast<unsigned>(c->sceneObject().layer())))) return false;
    return std::find(ignore.begin(), ignore.end(), c) == ignore.end();
}

// Coarse test on the whole Bullet object, run before its shape is examined. Objects flagged as
// giving no contact response are dropped here, which saves the shape test.
bool acceptObject(const btCollisionObject* o, const btCollisionObject* ignoreObject) {
    if (o == ignoreObject) return false;
    return !(o->getCollisionFlags() & btCollisionObject::CF_NO_CONTACT_RESPONSE);
}

/// The collider a cast hit (the part of a compound that was hit), or null when the mask or the
/// ignore list leaves it out.
Collider* hitCollider(const WorldImpl& world, const btCollisionObject* object,
                      const btCollisionWorld::LocalShapeInfo* shape, unsigned mask,
                      std::span<Collider* const> ignore) {
    // For a compound, Bullet reports the child's index in `m_triangleIndex`. For a lone mesh the
    // same field is a real triangle number, so it must not be used as a part index, and 0 is
    // passed instead.
    const int child = shape ? shape->m_triangleIndex : -1;
    const bool compound = object->getCollisionShape()->isCompound();
    Collider* c = world.colliderOf(object, compound ? child : 0);
    return acceptCollider(c, mask, ignore) ? c : nullptr;
}

// Remembers which collider belongs to the closest hit so far, next to the fraction, point and
// normal that the base class stores. The base class knows only the Bullet object, which may stand
// for several colliders.
struct RayCallback final : btCollisionWorld::ClosestRayResultCallback {
    const WorldImpl* world;
    unsigned mask;
    std::span<Collider* const> ignore;
    const btCollisionObject* ignoreObject;
    Collider* collider = nullptr;
    RayCallback(const btVector3& from, const btVector3& to, const WorldImpl* w, unsigned m,
                std::span<Collider* const> ig, const btCollisionObject* io)
        : ClosestRayResultCallback(from, to), world(w), mask(m), ignore(ig), ignoreObject(io) {
        // The default convex ray test wanders by millimetres, which a stiff suspension feels as noise.
        m_flags |= btTriangleRaycastCallback::kF_UseGjkConvexCastRaytest;
    }
    // Replaces the base class test of filter groups and masks, so the groups that objects were
    // added with play no part in casts. Layers are checked later, per collider.
    bool needsCollision(btBroadphaseProxy* proxy) const override {
        return acceptObject(static_cast<const btCollisionObject*>(proxy->m_clientObject), ignoreObject);
    }
    btScalar addSingleResult(btCollisionWorld::LocalRayResult& r, bool normalInWorldSpace) override {
        Collider* c = hitCollider(*world, r.m_collisionObject, r.m_localShapeInfo, mask, ignore);
        // Returning the fraction unchanged keeps a refused hit from shortening the ray. With an
        // ignored collider at 0.2 and a wall at 0.6, the limit stays at 1 after the first and
        // drops to 0.6 at the wall.
        if (!c) return m_closestHitFraction;
        collider = c;
        return ClosestRayResultCallback::addSingleResult(r, normalInWorldSpace);
    }
};

// Counterpart of `RayCallback` for swept shapes, with the same rule that a refused hit leaves the
// closest fraction alone. It has no single object to skip, hence the null passed in
// `needsCollision`.
struct SweepCallback final : btCollisionWorld::ClosestConvexResultCallback {
    const WorldImpl* world;
    unsigned mask;
    std::span<Collider* const> ignore;
    Collider* collider = nullptr;
    SweepCallback(const btVector3& from, const btVector3& to, const WorldImpl* w, unsigned m,
                  std::span<Collider* const> ig)
        : ClosestConvexResultCallback(from, to), world(w), mask(m), ignore(ig) {}
    bool needsCollision(btBroadphaseProxy* proxy) const override {
        return acceptObject(static_cast<const btCollisionObject*>(proxy->m_clientObject), nullptr);
    }
    btScalar addSingleResult(btCollisionWorld::LocalConvexResult& r, bool normalInWorldSpace) override {
        Collider* c = hitCollider(*world, r.m_hitCollisionObject, r.m_localShapeInfo, mask, ignore);
        if (!c) return m_closestHitFraction;
        collider = c;
        return ClosestConvexResultCallback::addSingleResult(r, normalInWorldSpace);
    }
};

} // namespace

bool WorldImpl::raycast(const Vec3& origin, const Vec3& dir, float maxDistance, unsigned mask,
                        std::span<Collider* const> ignore, const btCollisionObject* ignoreObject,
                        RaycastHit* hit) {
    // A zero direction stays zero and counts as a miss. Writing the distance test as
    // `!(maxDistance > 0)` also turns away NaN, which `maxDistance <= 0` would let through.
    const Vec3 d = normalizedOrZero(dir);
    if (d == Vec3(0) || !(maxDistance > 0)) return false;
    // Bullet needs a finite segment; 1e5 m is beyond any map.
    const float length = std::min(maxDistance, 1e5f);
    const btVector3 from = toBt(origin), to = toBt(origin + d * length);
    RayCallback cb(from, to, this, mask, ignore, ignoreObject);
    world.rayTest(from, to, cb);
    // Refused hits never reach the base class, so `hasHit()` stays false when everything on the
    // way was filtered out. On a miss `hit` is left as the caller passed it.
    if (!cb.hasHit() || !cb.collider) return false;
    if (hit) {
        hit->point = toVec(cb.m_hitPointWorld);
        hit->normal = normalizedOrZero(toVec(cb.m_hitNormalWorld));
        // The fraction is relative to the clamped segment, so it is scaled by `length` and not by
        // `maxDistance`. For an infinite cast, a fraction of 0.0002 gives 0.0002 · 1e5 = 20 m.
        hit->distance = cb.m_closestHitFraction * length;
        hit->collider = cb.collider;
    }
    return true;
}

bool WorldImpl::sphereCast(const Vec3& origin, float radius, const Vec3& dir, float maxDistance,
                           unsigned mask, std::span<Collider* const> ignore, RaycastHit* hit) {
    const Vec3 d = normalizedOrZero(dir);
    if (d == Vec3(0) || !(maxDistance > 0) || !(radius > 0)) return false;
    const float length = std::min(maxDistance, 1e5f);
    btSphereShape sphere(radius);
    const btTransform from(btQuaternion::getIdentity(), toBt(origin));
    // Both ends have the identity rotation, so the sweep is a pure translation of the sphere's
    // centre.
    const btTransform to(btQuaternion::getIdentity(), toBt(origin + d * length));
    SweepCallback cb(from.getOrigin(), to.getOrigin(), this, mask, ignore);
    world.convexSweepTest(&sphere, from, to, cb);
    if (!cb.hasHit() || !cb.collider) return false;
    if (hit) {
        // This is the contact point on the surface, not the sphere's centre; the centre is at
        // `origin + d * hit->distance`.
        hit->point = toVec(cb.m_hitPointWorld);
        hit->normal = normalizedOrZero(toVec(cb.m_hitNormalWorld));
        hit->distance = cb.m_closestHitFraction * length;
        hit->collider = cb.collider;
    }
    return true;
}

} // namespace detail

// Null both when nothing was hit and when the collider has no body attached.
Rigidbody* RaycastHit::rigidbody() const {
    return collider ? collider->attachedRigidbody() : nullptr;
}

bool Physics::raycast(const Vec3& origin, const Vec3& direction, RaycastHit& hit, float maxDistance,
                      unsigned layerMask, std::span<Collider* const> ignore) {
    PhysicsWorld* w = PhysicsWorld::current();
    if (!w) return false;
    // Brings pending component and transform changes into Bullet first, so a cast right after
    // moving an object sees its new place. This makes a cast more than a read: it can rebuild
    // bodies and wake them.
    w->impl().prepare();
    return w->impl().raycast(origin, direction, maxDistance, layerMask, ignore, nullptr, &hit);
}

bool Physics::raycast(const Vec3& origin, const Vec3& direction, float maxDistance, unsigned layerMask) {
    PhysicsWorld* w = PhysicsWorld::current();
    if (!w) return false;
    w->impl().prepare();
    // Yes-or-no form: with no `hit` to fill, the result fields are skipped.
    return w->impl().raycast(origin, direction, maxDistance, layerMask, {}, nullptr, nullptr);
}

bool Physics::sphereCast(const Vec3& origin, float radius, const Vec3& direction, RaycastHit& hit,
                         float maxDistance, unsigned layerMask, std::span<Collider* const> ignore) {
    PhysicsWorld* w = PhysicsWorld::current();
    if (!w) return false;
    w->impl().prepare();
    return w->impl().sphereCast(origin, radius, direction, maxDistance, layerMask, ignore, &hit);
}

Vec3 Physics::gravity() {
    PhysicsWorld* w = PhysicsWorld::current();
    return w ? w->gravity() : Vec3(0, -9.81f, 0);
}

// Without a current world the value is dropped, not kept for a later one, and `gravity()` goes on
// returning its default.
void Physics::setGravity(const Vec3& g) {
    if (PhysicsWorld* w = PhysicsWorld::current()) w->setGravity(g);
}

} // namespace engine
