// Wheels: a ray for the suspension, a spinning wheel and a slip-based tyre, each fixed step.
#include "engine/physics/wheel_collider.h"

#include "engine/physics/physics.h"
#include "engine/physics/physics_world.h"
#include "engine/physics/detail/world_impl.h"
#include "engine/scene/scene_object.h"

#include <algorithm>
#include <cmath>

namespace engine {

float WheelFrictionCurve::evaluate(float normalisedSlip) const {
    const float s = std::abs(normalisedSlip);
    float v;
    if (s <= 1) {
        v = extremumValue * s * (2 - s);
    } else {
        const float a = std::max(asymptoteSlip / std::max(extremumSlip, 1e-4f), 1.001f);
        if (s >= a) {
            v = asymptoteValue;
        } else {
            float t = (s - 1) / (a - 1);
            t = t * t * (3 - 2 * t);
            v = extremumValue + (asymptoteValue - extremumValue) * t;
        }
    }
    return v * stiffness;
}

namespace {
detail::WorldImpl* world() {
    PhysicsWorld* w = PhysicsWorld::current();
    return w ? &w->impl() : nullptr;
}
constexpr float TWO_PI = 6.2831853f;
} // namespace

void WheelCollider::OnEnable() {
    if (auto* w = world()) w->addWheel(*this);
}

void WheelCollider::OnDisable() {
    if (auto* w = world()) w->removeWheel(*this);
}

float WheelCollider::rpm() const {
    const detail::WheelRec* r = rec_.get();
    return r ? r->omega * 60.0f / TWO_PI : 0.0f;
}

bool WheelCollider::isGrounded() const {
    const detail::WheelRec* r = rec_.get();
    return r && r->grounded;
}

float WheelCollider::compression() const {
    const detail::WheelRec* r = rec_.get();
    return r && r->grounded ? r->compression : 0.0f;
}

bool WheelCollider::getGroundHit(WheelHit& hit) const {
    const detail::WheelRec* r = rec_.get();
    if (!r || !r->grounded) return false;
    hit = r->hit;
    return true;
}

void WheelCollider::getWorldPose(Vec3& position, Quat& rotation) const {
    const detail::WheelRec* r = rec_.get();
    const Transform& t = transform();
    const Quat bodyRot = r && r->owner ? r->owner->rb->transform().rotation() : t.rotation();
    const Vec3 up = bodyRot * VEC3_UP;
    const float compression = r ? r->compression : 0.0f;
    position = t.position() - up * std::max(suspensionDistance - compression, 0.0f);
    const float spinDeg = r ? r->spin * RAD2DEG : 0.0f;
    rotation = bodyRot * angleAxis(steerAngle, VEC3_UP) * angleAxis(spinDeg, VEC3_RIGHT);
}

Rigidbody* WheelCollider::attachedRigidbody() const {
    const detail::WheelRec* r = rec_.get();
    return r && r->owner ? r->owner->rb : nullptr;
}

namespace detail {

namespace {
// Below this ground speed slip is measured against it, which keeps the tyre a stiff damper at
// standstill instead of dividing by nearly zero.
constexpr float SLIP_SPEED_FLOOR = 2.5f;
constexpr float GRAVITY = 9.81f;
constexpr float ROLLING_RESISTANCE = 0.012f;
} // namespace

void WorldImpl::updateWheels(float dt) {
    for (auto& bp : bodies) {
        BodyRec& b = *bp;
        if (b.wheels.empty() || !b.body || b.rb->kinematic_) continue;
        if (!b.body->isActive()) {
            bool driven = false;
            for (WheelRec* w : b.wheels) driven = driven || w->wheel->motorTorque != 0;
            if (!driven) continue;
            b.body->activate(true);
        }
        for (WheelRec* w : b.wheels) updateWheel(*w, dt);
    }
}

void WorldImpl::updateWheel(WheelRec& w, float dt) {
    WheelCollider& wc = *w.wheel;
    BodyRec& b = *w.owner;
    btRigidBody& body = *b.body;
    const float radius = std::max(wc.radius, 0.01f);
    const float travel = std::max(wc.suspensionDistance, 0.0f);
    const float inertia = std::max(0.5f * wc.mass * radius * radius, 0.01f);
    const btTransform bodyPose = body.getWorldTransform() * b.com.inverse();
    const btMatrix3x3& basis = bodyPose.getBasis();
    const Vec3 up = toVec(basis * btVector3(0, 1, 0));
    const Vec3 bodyForward = toVec(basis * btVector3(0, 0, 1));
    const Vec3 top = wc.transform().position();

    RaycastHit hit;
    const bool grounded = raycast(top, -up, travel + radius, wc.layerMask, {}, &body, &hit);
    w.grounded = grounded;
    float omega = w.omega;
    float brakeStep = std::max(wc.brakeTorque, 0.0f) * dt / inertia;
    auto applyBrake = [&] {
        if (std::abs(omega) <= brakeStep) omega = 0;
        else omega -= std::copysign(brakeStep, omega);
    };
    if (!grounded) {
        w.compression = 0;
        omega += dt * wc.motorTorque / inertia;
        applyBrake();
        omega *= 1.0f - std::min(0.5f * dt, 1.0f); // bearing and air drag of a free wheel
        w.omega = omega;
        w.spin = std::fmod(w.spin + omega * dt, TWO_PI);
        return;
    }

    const btVector3 comPos = body.getCenterOfMassPosition();
    const Vec3 p = hit.point;
    Vec3 v = toVec(body.getVelocityInLocalPoint(toBt(p) - comPos));
    if (ColliderRec* g = hit.collider->rec_.get(); g && g->owner && g->owner->body)
        v -= toVec(g->owner->body->getVelocityInLocalPoint(toBt(p) - g->owner->body->getCenterOfMassPosition()));

    // Suspension: a spring from full extension and a damper on the compression rate.
    const float compression = travel + radius - hit.distance;
    const float rate = -glm::dot(v, up);
    const JointSpring& js = wc.suspensionSpring;
    float load = js.spring * compression + js.damper * rate * (rate < 0 ? js.reboundRatio : 1.0f);
    // Past the travel a stiff bump stop takes over; it pushes far less on the way back out, so it
    // soaks up a hard landing instead of returning it.
    if (compression > travel) load += 10 * js.spring * (compression - travel) * (rate > 0 ? 1.0f : 0.2f);
    const float bodyWeight = GRAVITY / std::max(body.getInvMass(), 1e-6f);
    load = std::clamp(load, 0.0f, 10 * bodyWeight);
    w.compression = std::min(compression, travel);
    w.lastCompression = compression;
    // Rolling resistance, so a free-rolling car comes to rest instead of drifting for ever.
    brakeStep += ROLLING_RESISTANCE * load * radius * dt / inertia;

    // Tyre frame on the ground plane.
    const Vec3 n = hit.normal;
    const Vec3 steered = angleAxis(wc.steerAngle, up) * bodyForward;
    Vec3 f = normalizedOrZero(steered - n * glm::dot(steered, n));
    if (f == Vec3(0)) f = bodyForward;
    const Vec3 s = normalizedOrZero(glm::cross(n, f));
    const float vLong = glm::dot(v, f), vLat = glm::dot(v, s);
    const float ref = std::max(std::abs(vLong), SLIP_SPEED_FLOOR);
    const float extX = std::max(wc.forwardFriction.extremumSlip, 1e-3f);
    const float extY = std::max(wc.sidewaysFriction.extremumSlip, 1e-3f);

    auto tyre = [&](float om, float& fx, float& fy, float& sx, float& sy) {
        sx = (om * radius - vLong) / ref;
        sy = vLat / ref;
        const float nx = sx / extX, ny = sy / extY;
        const float sigma = std::sqrt(nx * nx + ny * ny);
        fx = fy = 0;
        if (sigma < 1e-6f) return;
        fx = load * wc.forwardFriction.evaluate(sigma) * nx / sigma;
        fy = -load * wc.sidewaysFriction.evaluate(sigma) * ny / sigma;
    };
    float fx, fy, sx, sy;
    tyre(omega, fx, fy, sx, sy);
    // The wheel's spin couples stiffly to the ground; solve it implicitly with the tyre's initial
    // slope so a light wheel under a heavy load cannot oscillate.
    const float slope = load * wc.forwardFriction.stiffness * 2 * wc.forwardFriction.extremumValue / (extX * ref);
    omega += dt * (wc.motorTorque - radius * fx) / inertia / (1 + dt * slope * radius * radius / inertia);
    applyBrake();
    tyre(omega, fx, fy, sx, sy);
    w.omega = omega;
    w.spin = std::fmod(w.spin + omega * dt, TWO_PI);

    const Vec3 force = up * load + f * fx + s * fy;
    const Vec3 at = p + up * std::max(wc.forceAppPointDistance, 0.0f);
    body.applyForce(toBt(force), toBt(at) - comPos);

    w.hit.point = p;
    w.hit.normal = n;
    w.hit.forwardDir = f;
    w.hit.sidewaysDir = s;
    w.hit.force = load;
    w.hit.forwardSlip = sx;
    w.hit.sidewaysSlip = sy;
    w.hit.collider = hit.collider;
}

} // namespace detail
} // namespace engine
