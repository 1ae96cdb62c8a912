/*
 * Turns raw steering and pedal values into the throttle, brake, steer and handbrake of one fixed
 * step. command() reads the source, or the devices when there is none, zeroes non-finite values,
 * lets resolve() decide between driving and braking, then adds steer and handbrake.
 */
#include "engine/vehicle/vehicle_input_stage.h"

#include "engine/core/math.h"
#include "engine/input/input.h"

#include <cmath>

namespace engine {

namespace {
float finite(float v) {
    return std::isfinite(v) ? v : 0.0f;
}
} // namespace

DriveControls DeviceDriveSource::read(const DriveAxes& axes) {
    DriveControls c;
    const float v = finite(Input::getAxis(axes.throttleAndBrake));
    c.steer = std::clamp(finite(Input::getAxis(axes.steer)), -1.0f, 1.0f);
    c.forward = clamp01(v);
    // One axis makes both pedals: -0.6 gives forward 0 and reverse 0.6.
    c.reverse = clamp01(-v);
    c.handbrake = Input::getAxis(axes.handbrake);
    c.reverseKeyHeld = Input::getKey(Key::LeftControl) || Input::getKey(Key::RightControl);
    return c;
}

DriveCommand VehicleInputStage::resolve(float forward, float reverse, float forwardSpeed, bool continuous,
                                        bool reverseKeyHeld) {
    if (!continuous) {
        if (reverseKeyHeld) return {-reverse, 0};
        return {forward, reverse};
    }
    // The order matters: at 5 m/s reverse 1 brakes, at 0.05 m/s it gives throttle -1, and there it
    // wins over forward if both are pressed.
    if (forwardSpeed > 0.1f) return {forward, reverse};
    if (reverse > 0.1f) return {-reverse, 0};
    if (forward <= 0.1f) return {0, 0};
    if (forwardSpeed >= -0.1f) return {forward, 0};
    return {0, forward}; // rolling backwards with forward pressed: brake first
}

DriveCommand VehicleInputStage::command(float forwardSpeed) {
    DriveInputSource* from = source.get();
    const DriveControls c = (from ? *from : devices_).read({steerAxis, throttleAndBrakeAxis, handbrakeAxis});
    DriveCommand cmd = resolve(finite(c.forward), finite(c.reverse), forwardSpeed, continuousForwardAndReverse,
                               c.reverseKeyHeld);
    cmd.steer = finite(c.steer);
    cmd.handbrake = clamp01(finite(c.handbrake));
    return cmd;
}

} // namespace engine
