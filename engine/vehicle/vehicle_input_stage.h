// engine/vehicle/vehicle_input_stage.h — turns the driving layer's numbers into the car's inputs.
#pragma once
#include "engine/scene/component.h"

#include <string>
#include <string_view>

namespace engine {

class VehicleController;

/// What the driving layer offers: a steering value (−1 left .. 1 right, tilt may exceed it) and
/// forward and reverse values 0..1, each read from a named axis of the engine's input.
class DriveInputSource {
public:
    virtual ~DriveInputSource() = default;
    virtual float steerInput(std::string_view axis) = 0;
    virtual float forwardInput(std::string_view axis) = 0;
    virtual float reverseInput(std::string_view axis) = 0;

    /// The source of the running scene (the driving layer sets it when its scene object starts and
    /// clears it when it goes); null when none.
    [[nodiscard]] static DriveInputSource* current();
    static void setCurrent(DriveInputSource* source);
};

/// Throttle and brake from forward and reverse values.
struct DriveCommand {
    float throttle = 0; ///< −1..1, negative drives backwards
    float brake = 0;    ///< 0..1
};

/// On the car, beside its `VehicleController`, which calls `apply` at every fixed step. Without a
/// current source the axes are read straight from `KeyQuery`.
class VehicleInputStage final : public Component {
public:
    std::string steerAxis = "Horizontal";
    std::string throttleAndBrakeAxis = "Vertical";
    std::string handbrakeAxis = "Jump";
    /// One pedal drives forward and, once the car stands, backwards; the other brakes and, once
    /// the car stands, reverses.
    bool continuousForwardAndReverse = true;

    /// Reads the source and writes steer, throttle, brake and handbrake of `vehicle`.
    void apply(VehicleController& vehicle);

    /// The pedal logic: `forwardSpeed` in m/s along the car; `reverseKeyHeld` is the Control key
    /// of the non-continuous mode.
    [[nodiscard]] static DriveCommand resolve(float forward, float reverse, float forwardSpeed, bool continuous,
                                              bool reverseKeyHeld);
};

} // namespace engine
