// game/driving/driving_input_stage.h — what the car's input stage makes of the driving values at
// every physics step: steering, throttle (negative drives backwards), brake and handbrake.
#pragma once
#include <string>

/// The four drive inputs of a vehicle.
struct DriveInputs {
    float steer = 0;     ///< -1..1 (tilt may exceed it)
    float throttle = 0;  ///< -1..1, negative drives backwards
    float brake = 0;     ///< 0..1
    float handbrake = 0; ///< 0..1
};

/// The driving values of one physics step, before the pedals are mapped.
struct DriveRequest {
    float steer = 0;
    float forward = 0;   ///< 0..1
    float reverse = 0;   ///< 0..1
    float handbrake = 0; ///< 0..1
};

/// Maps the request onto the vehicle. With `continuousForwardAndReverse` the reverse pedal
/// brakes while rolling forwards and drives backwards from a standstill, and the forward pedal
/// brakes while rolling backwards. Without it, the pedals are throttle and brake, and holding
/// Control (`reverseHeld`) turns the reverse pedal into backward throttle.
/// `forwardSpeed` is the car's speed along its forward axis, m/s.
[[nodiscard]] DriveInputs mapDriveInputs(const DriveRequest& request, float forwardSpeed,
                                         bool continuousForwardAndReverse, bool reverseHeld);

/// Reads the player's values for one physics step: the handbrake axis, then the steering,
/// forward and reverse values of the scene's driving input (only the axes when the scene has
/// none).
class DrivingInputSource {
public:
    std::string steerAxis = "Horizontal";
    std::string throttleAndBrakeAxis = "Vertical";
    std::string handbrakeAxis = "Jump";

    [[nodiscard]] DriveRequest read() const;
    /// `read`, mapped for a car moving at `forwardSpeed` m/s.
    [[nodiscard]] DriveInputs inputsFor(float forwardSpeed, bool continuousForwardAndReverse) const;
};
