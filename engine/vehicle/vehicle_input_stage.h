// engine/vehicle/vehicle_input_stage.h — a car's controls: the source it was given, read once per
// fixed step into a plain command for its controller.
#pragma once
#include "engine/scene/component.h"
#include "engine/scene/object.h"

#include <string>
#include <string_view>

namespace engine {

class VehicleController;

/// The named axes a car's input stage asks its source for.
struct DriveAxes {
    std::string_view steer;
    std::string_view throttleAndBrake;
    std::string_view handbrake;
};

/// What a source hands the stage each fixed step, before the pedal logic.
struct DriveControls {
    float steer = 0;             ///< −1 left .. 1 right; tilt may exceed it
    float forward = 0;           ///< 0..1
    float reverse = 0;           ///< 0..1
    float handbrake = 0;         ///< 0..1
    bool reverseKeyHeld = false; ///< Control: the reverse pedal drives backwards (separate pedals)
};

/// Who drives a car: the player's devices or a computer driver. Read at every fixed step.
class DriveInputSource {
public:
    virtual ~DriveInputSource() = default;
    [[nodiscard]] virtual DriveControls read(const DriveAxes& axes) = 0;
};

/// The player's devices as the engine's input reads them: the named axes and the Control keys.
/// A car whose source is none (or gone) is driven by these.
class DeviceDriveSource final : public DriveInputSource {
public:
    [[nodiscard]] DriveControls read(const DriveAxes& axes) override;
};

/// A source and the scene object part whose life it shares: reads as none once that is gone, so
/// a car never asks a destroyed driver.
class DriveSourceRef {
public:
    DriveSourceRef() = default;
    DriveSourceRef(Component& owner, DriveInputSource& source) : owner_(&owner), source_(&source) {}
    /// A component that is its own source (a computer driver).
    template <class S>
        requires std::is_base_of_v<Component, S> && std::is_base_of_v<DriveInputSource, S>
    static DriveSourceRef of(S& s) {
        return {static_cast<Component&>(s), static_cast<DriveInputSource&>(s)};
    }
    [[nodiscard]] DriveInputSource* get() const { return owner_ ? source_ : nullptr; }
    explicit operator bool() const { return get() != nullptr; }
    friend bool operator==(const DriveSourceRef& a, const DriveSourceRef& b) { return a.get() == b.get(); }

private:
    Ref<Component> owner_;
    DriveInputSource* source_ = nullptr;
};

/// One fixed step's controls of a car, as its stage hands them to the controller.
struct DriveCommand {
    float throttle = 0;  ///< −1..1, negative drives backwards
    float brake = 0;     ///< 0..1
    float steer = 0;     ///< −1..1 (the controller clamps)
    float handbrake = 0; ///< 0..1
};

/// On the car, beside its `VehicleController`, which takes its command at every fixed step.
/// Whoever puts a driver in the car sets `source`; without one the player's devices drive.
class VehicleInputStage final : public Component {
public:
    std::string steerAxis = "Horizontal";
    std::string throttleAndBrakeAxis = "Vertical";
    std::string handbrakeAxis = "Jump";
    /// One pedal drives forward and, once the car stands, backwards; the other brakes and, once
    /// the car stands, reverses.
    bool continuousForwardAndReverse = true;
    /// Who drives this car; none reads the devices.
    DriveSourceRef source;

    /// Reads the source once: `forwardSpeed` in m/s along the car.
    [[nodiscard]] DriveCommand command(float forwardSpeed);

    /// The pedal logic: `forwardSpeed` in m/s along the car; `reverseKeyHeld` is the Control key
    /// of the non-continuous mode.
    [[nodiscard]] static DriveCommand resolve(float forward, float reverse, float forwardSpeed,
                                              bool continuous, bool reverseKeyHeld);

private:
    DeviceDriveSource devices_;
};

} // namespace engine
