/*
 * Turns steering, throttle, brake and handbrake inputs into torques, steer angles and tyre grip
 * for a car's wheels. refreshParts caches the wheels with front and left flags, which the fixed
 * step relies on. FixedUpdate takes the inputs, feeds wheel speed to the gearbox, scales the drive
 * force by gearbox, limiter and damage, writes the wheels, then applies anti-roll forces. The
 * cached colliders let freeDistance ignore the car itself.
 */
#include "engine/vehicle/vehicle_controller.h"

#include "engine/core/time.h"
#include "engine/physics/collider.h"
#include "engine/physics/rigidbody.h"
#include "engine/physics/wheel_collider.h"
#include "engine/scene/scene_object.h"
#include "engine/vehicle/vehicle_damage.h"
#include "engine/vehicle/vehicle_input_stage.h"

#include <algorithm>
#include <cmath>

namespace engine {

Rigidbody* VehicleController::rigidbody() const {
    return getComponent<Rigidbody>();
}

float VehicleController::forwardSpeed() const {
    const Rigidbody* rb = rigidbody();
    return rb ? glm::dot(rb->velocity(), transform().forward()) : 0.0f;
}

void VehicleController::Awake() {
    refreshParts();
}

// front_ and left_ are rebuilt in step with wheels_, since they share its indices. The lists hold
// raw pointers, so call this after removing a wheel or collider and before the next step or camera
// query.
void VehicleController::refreshParts() {
    wheels_ = sceneObject().getComponentsInChildren<WheelCollider>(true);
    ownColliders_ = sceneObject().getComponentsInChildren<Collider>(true);
    front_.clear();
    left_.clear();
    const Vec3 com = rigidbody() ? rigidbody()->centerOfMass() : Vec3(0);
    for (WheelCollider* w : wheels_) {
        const Vec3 local = transform().inverseTransformPoint(w->transform().position());
        // Front means ahead of the centre of mass, not of the object's origin; a wheel level with
        // it counts as rear, and one at x = 0 as right.
        front_.push_back(local.z > com.z);
        left_.push_back(local.x < 0);
    }
    if (!wheels_.empty()) {
        frictionBaseForward_ = wheels_[0]->forwardFriction.stiffness;
        frictionBaseSideways_ = wheels_[0]->sidewaysFriction.stiffness;
    }
}

void VehicleController::OnDisable() {
    for (WheelCollider* w : wheels_)
        w->motorTorque = 0;
}

void VehicleController::FixedUpdate() {
    Rigidbody* rb = rigidbody();
    // Leaving here without wheels also keeps the per-wheel divisions below from dividing by zero.
    if (!rb || wheels_.empty()) return;
    if (auto* stage = getComponent<VehicleInputStage>(); stage && stage->enabled()) {
        const DriveCommand cmd = stage->command(forwardSpeed());
        steerInput = cmd.steer;
        throttleInput = cmd.throttle;
        brakeInput = cmd.brake;
        handbrakeInput = cmd.handbrake;
    }
    const float dt = Time::fixedDeltaTime();
    // A plain clamp would let NaN through, so non-finite input becomes 0 first; an infinite value
    // therefore means no input, not full input.
    const float steer = std::clamp(std::isfinite(steerInput) ? steerInput : 0.0f, -1.0f, 1.0f);
    const float throttle = std::clamp(std::isfinite(throttleInput) ? throttleInput : 0.0f, -1.0f, 1.0f);
    const float brake = clamp01(std::isfinite(brakeInput) ? brakeInput : 0.0f);
    const float handbrake = clamp01(std::isfinite(handbrakeInput) ? handbrakeInput : 0.0f);
    const float speed = forwardSpeed();

    // The engine turns with the driven wheels, so a spinning rear axle revs it.
    float wheelSpeed = 0;
    int drivenCount = 0;
    for (std::size_t i = 0; i < wheels_.size(); ++i)
        if (driven(i)) {
            // Converts rpm to m/s at the tyre: 600 rpm on a 0.35 m wheel is 62.8 rad/s, about 22
            // m/s.
            wheelSpeed += wheels_[i]->rpm() * 2 * 3.14159265f / 60 * wheels_[i]->radius;
            ++drivenCount;
        }
    if (drivenCount == 0) { // a car without wheels on the driven axle drives them all
        for (WheelCollider* w : wheels_)
            wheelSpeed += w->rpm() * 2 * 3.14159265f / 60 * w->radius;
        drivenCount = static_cast<int>(wheels_.size());
    }
    wheelSpeed /= static_cast<float>(drivenCount);
    gearbox.update(wheelSpeed, throttle < -0.1f, maxSpeedForward, maxSpeedReverse, dt);

    // The drive force fades over the last 4 % below the top speed, so the car settles just under it.
    float limiter;
    // With a top of 24 the fade band is 0.96 m/s wide: 23.52 gives 0.5 and 24 gives 0. Taking the
    // larger of car and wheel speed makes spinning wheels cut the force too.
    if (throttle >= 0) {
        const float top = std::max(maxSpeedForward, 0.0f);
        limiter = top > 0 ? clamp01((top - std::max(speed, wheelSpeed)) / (0.04f * top)) : 0.0f;
    } else {
        const float top = std::max(maxSpeedReverse, 0.0f);
        limiter = top > 0 ? clamp01((top - std::max(-speed, -wheelSpeed)) / (0.04f * top)) : 0.0f;
    }
    float power = std::max(maxDriveForce, 0.0f) * gearbox.torqueFactor() * limiter;
    if (auto* damage = getComponent<VehicleDamage>()) power *= damage->powerFactor();
    const float driveForce = throttle * power / static_cast<float>(drivenCount);
    // True as well in the fallback above, where driven() is false for each wheel.
    const bool allDriven = drivenCount == static_cast<int>(wheels_.size());

    const float speedShare = clamp01(std::abs(speed) / std::max(steerFadeSpeed, 1.0f));
    // At half of steerFadeSpeed the defaults give 34 + (9 - 34) * 0.5 = 21.5 degrees at full
    // steer.
    const float steerAngle = steer * (maxSteerAngle + (highSpeedSteerAngle - maxSteerAngle) * speedShare);
    const float brakeForce = brake * std::max(maxBrakeForce, 0.0f) / static_cast<float>(wheels_.size());
    for (std::size_t i = 0; i < wheels_.size(); ++i) {
        WheelCollider& w = *wheels_[i];
        w.motorTorque = allDriven || driven(i) ? driveForce * w.radius : 0.0f;
        w.brakeTorque = brakeForce * w.radius + (front_[i] ? 0.0f : handbrake * handbrakeTorque);
        w.steerAngle = front_[i] ? steerAngle : 0.0f;
        w.forwardFriction.stiffness = frictionBaseForward_ * tireFriction;
        // A pulled handbrake lets the rear slide, which is what it is for.
        w.sidewaysFriction.stiffness =
            frictionBaseSideways_ * tireFriction * (front_[i] ? 1.0f : 1 - 0.45f * handbrake);
    }
    applyAntiRoll(*rb);

    if (auto* sound = getComponent<VehicleEngineSound>()) {
        sound->engineRpm = gearbox.rpm;
        sound->maxEngineRpm = gearbox.maxRpm;
        sound->throttle = std::abs(throttle) * limiter;
    }
}

bool VehicleController::driven(std::size_t wheel) const {
    switch (drivetrain) {
    case Drivetrain::FrontWheels:
        return front_[wheel];
    case Drivetrain::RearWheels:
        return !front_[wheel];
    case Drivetrain::AllWheels:
        break;
    }
    return true;
}

void VehicleController::applyAntiRoll(Rigidbody& rb) {
    // Pairs of wheels across an axle resist leaning by pushing the compressed side up.
    for (std::size_t i = 0; i < wheels_.size(); ++i) {
        if (!left_[i]) continue;
        // Finds one right-hand partner at the same end and stops. A compression difference of 0.04
        // m at 9000 N/m gives 360 N up on the more compressed side and 360 N down on the other; a
        // wheel off the ground gets none.
        for (std::size_t j = 0; j < wheels_.size(); ++j) {
            if (left_[j] || front_[j] != front_[i]) continue;
            WheelCollider& l = *wheels_[i];
            WheelCollider& r = *wheels_[j];
            const float force = (l.compression() - r.compression()) * antiRollStiffness;
            const Vec3 up = transform().up();
            if (l.isGrounded()) rb.addForceAtPosition(up * force, l.transform().position());
            if (r.isGrounded()) rb.addForceAtPosition(up * -force, r.transform().position());
            break;
        }
    }
}

float VehicleController::freeDistance(const Vec3& origin, const Vec3& direction, float maxDistance,
                                      float radius, unsigned layerMask) {
    RaycastHit hit;
    // A sphere's hit distance is how far its centre travels, so the result is a place for the lens
    // centre, not the contact point.
    const bool got =
        radius > 0
            ? Physics::sphereCast(origin, radius, direction, hit, maxDistance, layerMask, ownColliders_)
            : Physics::raycast(origin, direction, hit, maxDistance, layerMask, ownColliders_);
    return got ? std::min(hit.distance, maxDistance) : maxDistance;
}

} // namespace engine
