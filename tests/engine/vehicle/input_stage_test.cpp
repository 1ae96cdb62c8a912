/*
 * Checks how pedals turn into drive commands, first as a plain calculation and then inside a
 * running car. The table calls resolve() directly with pedal positions, speed and the two mode
 * flags. The second test installs a scripted source and a key state as the current ones, steps the
 * car and reads the four inputs the stage wrote. Both are locals, so each must be uninstalled
 * before the test returns.
 */
#include "engine/vehicle/vehicle_input_stage.h"

#include "engine/vehicle/key_query.h"
#include "engine/vehicle/vehicle_controller.h"
#include "vehicle_fixture.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

using namespace engine;

TEST(VehicleInputStage, PedalsBecomeThrottleAndBrakeBySpeed) {
    // A negative throttle means driving backwards. Small pedal values at a standstill give
    // nothing, and 0.1 itself still counts as small. A speed of -0.1 still counts as standing, so
    // forward drives at once, while at -3 it brakes. In the last case Control makes the 0.3
    // reverse pedal a throttle of -0.3, and the forward pedal is ignored.
    struct Case {
        float forward, reverse, speed;
        bool continuous, ctrl;
        float throttle, brake;
    } cases[] = {
        // continuous: moving forward, both pedals pass through
        {1, 0, 5, true, false, 1, 0},
        {0, 0.8f, 5, true, false, 0, 0.8f},
        // standing: the reverse pedal drives backwards
        {0, 0.8f, 0, true, false, -0.8f, 0},
        {0.6f, 0, 0, true, false, 0.6f, 0},
        {0.05f, 0, 0, true, false, 0, 0},
        // rolling backwards with forward pressed: brake first
        {0.7f, 0, -3, true, false, 0, 0.7f},
        {0, 0.5f, -3, true, false, -0.5f, 0},
        // the thresholds themselves
        {0.5f, 0, 0.1f, true, false, 0.5f, 0},
        {0.5f, 0, -0.1f, true, false, 0.5f, 0},
        {0, 0.1f, 0, true, false, 0, 0},
        // separate pedals, Control flips the reverse pedal into reverse drive
        {1, 0.3f, -2, false, false, 1, 0.3f},
        {1, 0.3f, 4, false, true, -0.3f, 0},
    };
    for (const Case& c : cases) {
        const DriveCommand cmd = VehicleInputStage::resolve(c.forward, c.reverse, c.speed, c.continuous, c.ctrl);
        EXPECT_FLOAT_EQ(cmd.throttle, c.throttle) << c.forward << "/" << c.reverse << " at " << c.speed;
        EXPECT_FLOAT_EQ(cmd.brake, c.brake) << c.forward << "/" << c.reverse << " at " << c.speed;
    }
}

namespace {
// Returns whatever the test has set and records which axis names were asked for. Only steering
// calls are counted, so one count stands for one fixed step.
struct FakeSource final : DriveInputSource {
    float steer = 0, forward = 0, reverse = 0;
    std::string lastSteerAxis, lastPedalAxis;
    int calls = 0;
    float steerInput(std::string_view axis) override {
        lastSteerAxis = axis;
        ++calls;
        return steer;
    }
    float forwardInput(std::string_view axis) override {
        lastPedalAxis = axis;
        return forward;
    }
    float reverseInput(std::string_view) override { return reverse; }
};
} // namespace

TEST(VehicleInputStage, AsksTheSourceEveryFixedStepAndWritesTheFourInputs) {
    vehicle_test::CarScene s;
    auto* stage = s.car->getComponent<VehicleInputStage>();
    // The fixture switches this stage off so that tests can write the inputs; here the stage
    // itself must write them.
    stage->setEnabled(true);
    FakeSource source;
    DriveInputSource::setCurrent(&source);
    KeyState keys;
    KeyQuery::setCurrent(&keys);
    keys.setAxis("Jump", 3); // clamped to 1
    source.steer = -0.4f;
    source.reverse = 0.8f;
    const int before = source.calls;
    s.steps(10);
    EXPECT_EQ(source.calls - before, 10);
    EXPECT_EQ(source.lastSteerAxis, "Horizontal");
    EXPECT_EQ(source.lastPedalAxis, "Vertical");
    EXPECT_FLOAT_EQ(s.car->steerInput, -0.4f);
    EXPECT_FLOAT_EQ(s.car->throttleInput, -0.8f) << "standing still: reverse drives backwards";
    EXPECT_FLOAT_EQ(s.car->brakeInput, 0);
    EXPECT_FLOAT_EQ(s.car->handbrakeInput, 1);
    source.forward = std::numeric_limits<float>::quiet_NaN();
    source.reverse = 0;
    s.steps(1);
    EXPECT_FLOAT_EQ(s.car->throttleInput, 0) << "a broken value reads as no input";
    DriveInputSource::setCurrent(nullptr);
    // Without a source the keyboard axes drive.
    keys.setAxis("Vertical", 1);
    // The "Jump" axis feeds the handbrake, so it has to go back to 0 before the car can pull away.
    keys.setAxis("Jump", 0);
    s.seconds(2);
    EXPECT_GT(s.car->forwardSpeed(), 3);
    KeyQuery::setCurrent(nullptr);
}
