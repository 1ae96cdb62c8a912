/*
 * Decides what the driver's forward and reverse values mean for throttle and brake. `apply` reads
 * the current drive source, or the plain axes when there is none, replaces non-finite numbers with
 * 0, passes the pedals through `resolve` with the car's speed, and writes all four inputs to the
 * vehicle. The handbrake comes from `KeyQuery` in either case.
 */
#include "engine/vehicle/vehicle_input_stage.h"

#include "engine/core/math.h"
#include "engine/core/static_state.h"
#include "engine/vehicle/key_query.h"
#include "engine/vehicle/vehicle_controller.h"

#include <cmath>

namespace engine {

namespace {
DriveInputSource* currentSource = nullptr;
const StaticReset resetSource{[] { currentSource = nullptr; }};

float finite(float v) { return std::isfinite(v) ? v : 0.0f; }
} // namespace

DriveInputSource* DriveInputSource::current() { return currentSource; }
void DriveInputSource::setCurrent(DriveInputSource* source) { currentSource = source; }

DriveCommand VehicleInputStage::resolve(float forward, float reverse, float forwardSpeed, bool continuous,
                                        bool reverseKeyHeld) {
    if (!continuous) {
        if (reverseKeyHeld) return {-reverse, 0};
        return {forward, reverse};
    }
    // At 5 m/s a reverse value of 1 brakes, {0, 1}; at 0.1 m/s or less it drives backwards, {-1,
    // 0}. Reverse is tested before forward, so it wins when both are pressed at a standstill.
    if (forwardSpeed > 0.1f) return {forward, reverse};
    if (reverse > 0.1f) return {-reverse, 0};
    if (forward <= 0.1f) return {0, 0};
    if (forwardSpeed >= -0.1f) return {forward, 0};
    return {0, forward}; // rolling backwards with forward pressed: brake first
}

void VehicleInputStage::apply(VehicleController& vehicle) {
    const KeyQuery& keys = KeyQuery::current();
    const float handbrake = clamp01(finite(keys.axis(handbrakeAxis)));
    float steer, forward, reverse;
    if (DriveInputSource* source = DriveInputSource::current()) {
        // The steering value is not clamped here, as the vehicle controller limits it to -1..1
        // itself.
        steer = finite(source->steerInput(steerAxis));
        forward = finite(source->forwardInput(throttleAndBrakeAxis));
        reverse = finite(source->reverseInput(throttleAndBrakeAxis));
    } else {
        const float v = finite(keys.axis(throttleAndBrakeAxis));
        steer = std::clamp(finite(keys.axis(steerAxis)), -1.0f, 1.0f);
        forward = clamp01(v);
        reverse = clamp01(-v);
    }
    const bool ctrl = keys.key("left ctrl") || keys.key("right ctrl");
    const DriveCommand cmd = resolve(forward, reverse, vehicle.forwardSpeed(), continuousForwardAndReverse, ctrl);
    vehicle.steerInput = steer;
    vehicle.throttleInput = cmd.throttle;
    vehicle.brakeInput = cmd.brake;
    vehicle.handbrakeInput = handbrake;
}

} // namespace engine
