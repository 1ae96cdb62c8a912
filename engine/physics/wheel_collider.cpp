// Wheels: a ray for the suspension, a spinning wheel and a slip-based tyre, each fixed step.
#include "engine/physics/wheel_collider.h"

#include "engine/physics/detail/world_impl.h"
#include "engine/physics/physics.h"
#include "engine/physics/physics_world.h"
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
// Below this ground speed slip is measured against it, which keeps the slip curve a stiff damper
// at standstill instead of dividing by nearly zero.
constexpr float SLIP_SPEED_FLOOR = 2.5f;
constexpr float GRAVITY = 9.81f;
constexpr float ROLLING_RESISTANCE = 0.012f;
// A damper alone lets a car on a slope creep at whatever speed makes the holding force. Below
// STATIC_SPEED the contact patch also deflects like a spring, so a held car stands still. The
// spring matches the slip curve's initial slope over RELAXATION_LENGTH of rolling, the distance
// over which rolling lets a deflection go.
constexpr float STATIC_SPEED = 1.5f;
constexpr float RELAXATION_LENGTH = 0.3f;
} // namespace

void WorldImpl::updateWheels(float dt) {
    for (auto& bp : bodies) {
        BodyRec& b = *bp;
        if (b.wheels.empty() || !b.inWorld || b.rb->kinematic_) continue;
        if (!b.body->isActive()) {
            // A sleeping car wakes when its driver does something: drives, lets a brake off, steers.
            bool woken = false;
            for (WheelRec* w : b.wheels) {
                const WheelCollider& wc = *w->wheel;
                woken = woken || wc.motorTorque != 0 || wc.brakeTorque < w->lastBrakeTorque ||
                        wc.steerAngle != w->lastSteerAngle;
            }
            if (!woken) continue;
            b.body->activate(true);
        }
        for (WheelRec* w : b.wheels)
            updateWheel(*w, dt);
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
    const float brakeTorque = std::max(wc.brakeTorque, 0.0f);
    w.lastBrakeTorque = wc.brakeTorque;
    w.lastSteerAngle = wc.steerAngle;

    RaycastHit hit;
    const bool grounded = raycast(top, -up, travel + radius, wc.layerMask, {}, &body, &hit);
    w.grounded = grounded;
    float omega = w.omega;
    // The brake is friction between wheel and hub: it stops the spin, never reverses it.
    auto applyBrake = [&](float torque, float effectiveInertia) {
        const float step = torque * dt / effectiveInertia;
        omega = std::abs(omega) <= step ? 0.0f : omega - std::copysign(step, omega);
    };
    if (!grounded) {
        w.compression = 0;
        w.patch = Vec2(0);
        omega += dt * wc.motorTorque / inertia;
        applyBrake(brakeTorque, inertia);
        omega *= 1.0f - std::min(0.5f * dt, 1.0f); // bearing and air drag of a free wheel
        w.omega = omega;
        w.spin = std::fmod(w.spin + omega * dt, TWO_PI);
        return;
    }

    const btVector3 comPos = body.getCenterOfMassPosition();
    const Vec3 p = hit.point;
    Vec3 v = toVec(body.getVelocityInLocalPoint(toBt(p) - comPos));
    if (ColliderRec* g = hit.collider->rec_.get(); g && g->owner && g->owner->body)
        v -= toVec(
            g->owner->body->getVelocityInLocalPoint(toBt(p) - g->owner->body->getCenterOfMassPosition()));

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
    const float resistance = ROLLING_RESISTANCE * load * radius;

    // Tyre frame on the ground plane.
    const Vec3 n = hit.normal;
    const Vec3 steered = angleAxis(wc.steerAngle, up) * bodyForward;
    Vec3 f = normalizedOrZero(steered - n * glm::dot(steered, n));
    if (f == Vec3(0)) f = bodyForward;
    const Vec3 s = normalizedOrZero(glm::cross(n, f));
    const float vLong = glm::dot(v, f), vLat = glm::dot(v, s);
    const float ref = std::max(std::abs(vLong), SLIP_SPEED_FLOOR);
    const WheelFrictionCurve& fc = wc.forwardFriction;
    const WheelFrictionCurve& sc = wc.sidewaysFriction;
    const float extX = std::max(fc.extremumSlip, 1e-3f);
    const float extY = std::max(sc.extremumSlip, 1e-3f);

    // Contact patch: stiffness in N/m from the curves' initial slopes; at speed it fades out and
    // the slip curve alone carries the tyre, as it always has.
    const float staticShare = std::clamp(1 - std::abs(vLong) / STATIC_SPEED, 0.0f, 1.0f);
    const float slopeX = load * fc.stiffness * 2 * fc.extremumValue / extX;
    const float slopeY = load * sc.stiffness * 2 * sc.extremumValue / extY;
    const float kx = staticShare * slopeX / RELAXATION_LENGTH;
    const float ky = staticShare * slopeY / RELAXATION_LENGTH;
    const float relax = 1 + dt * std::abs(vLong) / RELAXATION_LENGTH;
    auto patchAfter = [&](float om) {
        return Vec2((w.patch.x + dt * (om * radius - vLong)) / relax, (w.patch.y + dt * vLat) / relax);
    };

    // Force along f and s for a spin: slip curve plus the patch spring, within the friction limit
    // (the curve's peak while the patch grips, the sliding value once it slips).
    auto tyre = [&](float om, float& fx, float& fy, float& sx, float& sy, Vec2& patch) {
        sx = (om * radius - vLong) / ref;
        sy = vLat / ref;
        const float nx = sx / extX, ny = sy / extY;
        const float sigma = std::sqrt(nx * nx + ny * ny);
        fx = fy = 0;
        if (sigma > 1e-6f) {
            fx = load * fc.evaluate(sigma) * nx / sigma;
            fy = -load * sc.evaluate(sigma) * ny / sigma;
        }
        patch = patchAfter(om);
        fx += kx * patch.x;
        fy -= ky * patch.y;
        const float limitX = load * fc.evaluate(std::max(sigma, 1.0f));
        const float limitY = load * sc.evaluate(std::max(sigma, 1.0f));
        const float over = std::hypot(fx / std::max(limitX, 1e-3f), fy / std::max(limitY, 1e-3f));
        if (over > 1) {
            fx /= over;
            fy /= over;
            patch /= over; // the patch slides back to what friction can hold
        }
    };
    float fx, fy, sx, sy;
    Vec2 patch;
    tyre(omega, fx, fy, sx, sy, patch);
    // The wheel's spin couples stiffly to the ground; solve it implicitly with the tyre's initial
    // slope (curve and patch), so a light wheel under a heavy load cannot oscillate. The brake and
    // rolling resistance act on the same coupled wheel: against the bare wheel's inertia they would
    // cancel a motor that pulls away from rest.
    const float coupling = slopeX / ref + kx * dt / relax;
    const float effectiveInertia = inertia + dt * coupling * radius * radius;
    omega += dt * (wc.motorTorque - radius * fx) / effectiveInertia;
    applyBrake(brakeTorque + resistance, effectiveInertia);
    tyre(omega, fx, fy, sx, sy, patch);
    w.omega = omega;
    w.patch = patch;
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
