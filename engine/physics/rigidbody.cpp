/*
 * Keeps a body's settings in the component's own fields and passes them on to the Bullet body that
 * the current world holds for it. Enabling registers the component and disabling removes it;
 * without a world the setters still store their values. Mass, kinematic state and centre of mass
 * are reported through bodyChanged, while gravity, drag and constraints are applied to the live
 * body through applyBodySettings. Calls that act on the Bullet body get it from liveBody, which
 * first brings a dirty record up to date.
 */
#include "engine/physics/rigidbody.h"

#include "engine/physics/physics_world.h"
#include "engine/physics/detail/world_impl.h"

namespace engine {

using detail::toBt;
using detail::toVec;

namespace {
detail::WorldImpl* world() {
    PhysicsWorld* w = PhysicsWorld::current();
    return w ? &w->impl() : nullptr;
}
} // namespace

void Rigidbody::OnEnable() {
    if (auto* w = world()) w->addBody(*this);
}

void Rigidbody::OnDisable() {
    if (auto* w = world()) w->removeBody(*this);
}

// Settings that change the body's mass properties rebuild it before the next step; the rest apply
// at once.
void Rigidbody::setMass(float kg) {
    // Zero, negative and NaN values all fail the comparison and become 1e-4 kg, so the stored mass
    // stays above 0.
    mass_ = kg > 0 ? kg : 1e-4f;
    if (auto* w = world()) w->bodyChanged(*this);
}

void Rigidbody::setKinematic(bool on) {
    if (kinematic_ == on) return;
    kinematic_ = on;
    if (auto* w = world()) w->bodyChanged(*this);
}

void Rigidbody::setCenterOfMass(const Vec3& local) {
    customCenterOfMass_ = true;
    centerOfMass_ = local;
    if (auto* w = world()) w->bodyChanged(*this);
}

void Rigidbody::resetCenterOfMass() {
    customCenterOfMass_ = false;
    if (auto* w = world()) w->bodyChanged(*this);
}

Vec3 Rigidbody::centerOfMass() const {
    // A centre derived from the colliders is current only once pending changes are applied;
    // without a world the stored value is returned as it stands.
    if (auto* w = world()) w->prepare();
    return centerOfMass_;
}

Vec3 Rigidbody::worldCenterOfMass() const { return transform().transformPoint(centerOfMass()); }

namespace {
btRigidBody* liveBody(detail::BodyRec* r) {
    if (!r) return nullptr;
    // Preparing here lets a force added straight after a collider was detached act on the rebuilt
    // body.
    if (r->dirty)
        if (auto* w = world()) w->prepare();
    return r->body.get();
}
} // namespace

void Rigidbody::setUseGravity(bool on) {
    useGravity_ = on;
    if (liveBody(rec_.get())) world()->applyBodySettings(*rec_.get());
}

void Rigidbody::setDrag(float drag) {
    // A negative drag would make the damping factor exceed 1 and speed the body up.
    drag_ = std::max(drag, 0.0f);
    if (liveBody(rec_.get())) world()->applyBodySettings(*rec_.get());
}

void Rigidbody::setAngularDrag(float drag) {
    angularDrag_ = std::max(drag, 0.0f);
    if (liveBody(rec_.get())) world()->applyBodySettings(*rec_.get());
}

void Rigidbody::setConstraints(int mask) {
    // Bits outside the six axis locks are dropped: 129 becomes 0 and 255 becomes 126.
    constraints_ = mask & RigidbodyConstraints::FREEZE_ALL;
    if (btRigidBody* b = liveBody(rec_.get())) {
        // Settings go first because the lines below multiply by the body's factors: with X locked,
        // (3, 1, 0) becomes (0, 1, 0).
        world()->applyBodySettings(*rec_.get());
        // Freezing stops motion along the axis at once, as the lock takes hold.
        b->setLinearVelocity(b->getLinearVelocity() * b->getLinearFactor());
        b->setAngularVelocity(b->getAngularVelocity() * b->getAngularFactor());
    }
}

Vec3 Rigidbody::velocity() const {
    if (btRigidBody* b = liveBody(rec_.get())) return toVec(b->getLinearVelocity());
    return velocity_;
}

void Rigidbody::setVelocity(const Vec3& v) {
    velocity_ = v;
    // For a kinematic body the value is stored but not handed to Bullet.
    if (btRigidBody* b = liveBody(rec_.get()); b && !kinematic_) {
        b->setLinearVelocity(toBt(v) * b->getLinearFactor());
        // Setting a velocity does not wake a sleeping Bullet body by itself.
        b->activate(true);
    }
}

Vec3 Rigidbody::angularVelocity() const {
    if (btRigidBody* b = liveBody(rec_.get())) return toVec(b->getAngularVelocity());
    return angularVelocity_;
}

void Rigidbody::setAngularVelocity(const Vec3& w) {
    angularVelocity_ = w;
    if (btRigidBody* b = liveBody(rec_.get()); b && !kinematic_) {
        b->setAngularVelocity(toBt(w) * b->getAngularFactor());
        b->activate(true);
    }
}

Vec3 Rigidbody::pointVelocity(const Vec3& worldPoint) const {
    if (btRigidBody* b = liveBody(rec_.get()))
        return toVec(b->getVelocityInLocalPoint(toBt(worldPoint) - b->getCenterOfMassPosition()));
    // The same rule from the stored values: a spin of (0, 2, 0) adds (0, 0, -2) at a point 1 m
    // along +X from the centre of mass.
    return velocity_ + glm::cross(angularVelocity_, worldPoint - worldCenterOfMass());
}

void Rigidbody::addForce(const Vec3& force, ForceMode mode) {
    btRigidBody* b = liveBody(rec_.get());
    if (!b || kinematic_) return;
    const btVector3 f = toBt(force);
    // Bullet divides by the mass, so the mass-independent modes multiply by it first: a velocity
    // change of 2 m/s on 1000 kg is an impulse of 2000 N·s.
    switch (mode) {
    case ForceMode::Force: b->applyCentralForce(f); break;
    case ForceMode::Acceleration: b->applyCentralForce(f * mass_); break;
    case ForceMode::Impulse: b->applyCentralImpulse(f); break;
    case ForceMode::VelocityChange: b->applyCentralImpulse(f * mass_); break;
    }
    b->activate(true);
}

void Rigidbody::addRelativeForce(const Vec3& localForce, ForceMode mode) {
    addForce(transform().transformDirection(localForce), mode);
}

void Rigidbody::addForceAtPosition(const Vec3& force, const Vec3& worldPoint, ForceMode mode) {
    btRigidBody* b = liveBody(rec_.get());
    if (!b || kinematic_) return;
    // Bullet takes the lever arm from the centre of mass, not from the object's origin.
    const btVector3 rel = toBt(worldPoint) - b->getCenterOfMassPosition();
    btVector3 f = toBt(force);
    if (mode == ForceMode::Acceleration || mode == ForceMode::VelocityChange) f *= mass_;
    if (mode == ForceMode::Force || mode == ForceMode::Acceleration) b->applyForce(f, rel);
    else b->applyImpulse(f, rel);
    b->activate(true);
}

void Rigidbody::addTorque(const Vec3& torque, ForceMode mode) {
    btRigidBody* b = liveBody(rec_.get());
    if (!b || kinematic_) return;
    const btVector3 t = toBt(torque);
    switch (mode) {
    case ForceMode::Force: b->applyTorque(t); break;
    case ForceMode::Impulse: b->applyTorqueImpulse(t); break;
    // Mass-independent modes act through the inertia, as an angular acceleration would.
    case ForceMode::Acceleration: b->applyTorque(b->getInvInertiaTensorWorld().inverse() * t); break;
    // Bullet multiplies the impulse by the inverse inertia, which cancels this factor and leaves
    // the requested change in rad/s.
    case ForceMode::VelocityChange: b->applyTorqueImpulse(b->getInvInertiaTensorWorld().inverse() * t); break;
    }
    b->activate(true);
}

bool Rigidbody::isSleeping() const {
    // Reads the record directly, so asking does not trigger a rebuild as liveBody might.
    const detail::BodyRec* r = rec_.get();
    return r && r->body && r->body->getActivationState() == ISLAND_SLEEPING;
}

void Rigidbody::sleep() {
    if (btRigidBody* b = liveBody(rec_.get()); b && !kinematic_) {
        // Cleared first, so the body does not resume its old motion when it wakes.
        b->setLinearVelocity(btVector3(0, 0, 0));
        b->setAngularVelocity(btVector3(0, 0, 0));
        b->setActivationState(ISLAND_SLEEPING);
    }
}

void Rigidbody::wakeUp() {
    if (btRigidBody* b = liveBody(rec_.get())) b->activate(true);
}

} // namespace engine
