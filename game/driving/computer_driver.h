// game/driving/computer_driver.h — drives the player's car through the gates in order, for tests
// and demos. While enabled it is the source of the car's input stage, in place of the player's
// controls (which it hands back when it goes), so the car is driven exactly as by a player's
// steering and pedals; it never moves the car itself, and no key reaches the car meanwhile.
#pragma once
#include "engine/core/math.h"
#include "engine/scene/component.h"
#include "engine/vehicle/vehicle_input_stage.h"

#include <optional>
#include <string_view>
#include <vector>

class checkpointcollider;
class FinishlineCollider;

class ComputerDriver final : public engine::Component, public engine::DriveInputSource {
public:
    float cruiseSpeed = 16;    ///< m/s on a straight
    float cornerSpeed = 7;     ///< m/s when the target lies well off to a side
    float fullSteerAngle = 30; ///< degrees off the nose at which the wheel is turned fully
    float stuckTime = 2.0f;    ///< s nearly standing while driving before it backs up
    float backUpTime = 1.6f;   ///< s of backing up

    [[nodiscard]] engine::DriveControls read(const engine::DriveAxes& axes) override;
    /// What it asks for now: −1..1 left to right, 0..1 forward and reverse.
    [[nodiscard]] float steerInput() const { return steer_; }
    [[nodiscard]] float forwardInput() const { return forward_; }
    [[nodiscard]] float reverseInput() const { return reverse_; }

    /// Where it drives to now: the next gate, or the finish line once every gate of the round is
    /// passed; none without a car or target.
    [[nodiscard]] std::optional<engine::Vec3> currentTarget() const;
    /// Where the car stood each time it was stuck and backed up, in order.
    [[nodiscard]] const std::vector<engine::Vec3>& stuckPoints() const { return stuckPoints_; }

protected:
    void OnEnable() override;
    void Update() override;
    void OnDisable() override;

private:
    /// Takes the spawned car's input stage, once per car, keeping what drove it before.
    void takeCar();
    /// Gives the car back to the source it had.
    void releaseCar();
    void decide();
    /// Finds the gates (by number) and the finish line once, and again when they change.
    void indexGates() const;
    [[nodiscard]] bool indexStale() const;
    float steer_ = 0, forward_ = 0, reverse_ = 0;
    float slowFor_ = 0, backingUpFor_ = 0;
    std::vector<engine::Vec3> stuckPoints_;
    engine::Ref<engine::VehicleInputStage> driven_;
    engine::DriveSourceRef handedBack_;
    // gates_[n] is gate n; a gate gone or switched off since sends the driver to look again.
    mutable std::vector<engine::Ref<checkpointcollider>> gates_;
    mutable std::vector<bool> gateFound_;
    mutable engine::Ref<FinishlineCollider> finish_;
    mutable bool finishFound_ = false, indexed_ = false;
    mutable int indexedCount_ = -1;
};
