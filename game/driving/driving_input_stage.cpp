// game/driving/driving_input_stage.cpp
#include "game/driving/driving_input_stage.h"

#include "engine/input/input.h"
#include "game/driving/driving_extensions.h"

#include <algorithm>

using namespace engine;

namespace {
// Within this many m/s of zero, in either direction, the car counts as standing, so a tiny roll
// does not turn a drive pedal into a brake.
constexpr float MOVING = 0.1f;
constexpr float PRESSED = 0.1f;
} // namespace

DriveInputs mapDriveInputs(const DriveRequest& r, float forwardSpeed, bool continuous, bool reverseHeld) {
    DriveInputs out;
    out.steer = r.steer;
    out.handbrake = r.handbrake;
    if (continuous) {
        // The same pedal changes its job with speed: reverse at 0.8 gives brake 0.8 at 5 m/s, but
        // throttle -0.8 at 0.05 m/s. Once the car is not rolling forwards, reverse is tested first
        // and wins if both pedals are pressed.
        if (forwardSpeed > MOVING) {
            out.throttle = r.forward;
            out.brake = r.reverse;
        } else if (r.reverse > PRESSED) {
            out.throttle = -r.reverse;
        } else if (r.forward <= PRESSED) {
            // neither pedal: coast
        } else if (forwardSpeed >= -MOVING) {
            out.throttle = r.forward;
        } else {
            out.brake = r.forward; // rolling backwards with forward pressed
        }
    } else if (reverseHeld) {
        out.throttle = -r.reverse;
    } else {
        out.throttle = r.forward;
        out.brake = r.reverse;
    }
    return out;
}

DriveRequest DrivingInputSource::read() const {
    DriveRequest r;
    r.handbrake = std::clamp(Input::getAxis(handbrakeAxis), 0.0f, 1.0f);
    r.steer = DrivingExtensions::getSteerInput(steerAxis);
    // Asking the instance also updates the values its pedal pictures are drawn from.
    if (DrivingExtensions* driving = DrivingExtensions::Instance()) {
        r.forward = driving->getForwardInput(throttleAndBrakeAxis);
        r.reverse = driving->getReverseInput(throttleAndBrakeAxis);
    } else {
        const float v = Input::getAxis(throttleAndBrakeAxis);
        // One axis serves both pedals: -0.6 gives forward 0 and reverse 0.6.
        r.forward = std::clamp(v, 0.0f, 1.0f);
        r.reverse = std::clamp(-v, 0.0f, 1.0f);
    }
    return r;
}

DriveInputs DrivingInputSource::inputsFor(float forwardSpeed, bool continuous) const {
    // Affects the result only when continuous is false.
    const bool reverseHeld = Input::getKey(Key::LeftControl) || Input::getKey(Key::RightControl);
    return mapDriveInputs(read(), forwardSpeed, continuous, reverseHeld);
}
