#include "engine/vehicle/vehicle_input_stage.h"

#include "engine/input/key.h"
#include "engine/scene/scene_object.h"
#include "engine/vehicle/vehicle_controller.h"
#include "tests/support/input_driver.h"
#include "vehicle_fixture.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

using namespace engine;

TEST(VehicleInputStage, PedalsBecomeThrottleAndBrakeBySpeed) {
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
        const DriveCommand cmd =
            VehicleInputStage::resolve(c.forward, c.reverse, c.speed, c.continuous, c.ctrl);
        EXPECT_FLOAT_EQ(cmd.throttle, c.throttle) << c.forward << "/" << c.reverse << " at " << c.speed;
        EXPECT_FLOAT_EQ(cmd.brake, c.brake) << c.forward << "/" << c.reverse << " at " << c.speed;
    }
}

namespace {
// A driver on its own object, as a computer driver is.
struct FakeSource final : Component, DriveInputSource {
    DriveControls next;
    std::string lastSteerAxis, lastPedalAxis, lastHandbrakeAxis;
    int calls = 0;
    DriveControls read(const DriveAxes& axes) override {
        lastSteerAxis = axes.steer;
        lastPedalAxis = axes.throttleAndBrake;
        lastHandbrakeAxis = axes.handbrake;
        ++calls;
        return next;
    }
};
} // namespace

TEST(VehicleInputStage, AsksItsSourceEveryFixedStepAndWritesTheFourInputs) {
    vehicle_test::CarScene s;
    auto* stage = s.car->getComponent<VehicleInputStage>();
    stage->setEnabled(true);
    auto& source = s.h.scene().createObject("Driver").addComponent<FakeSource>();
    stage->source = DriveSourceRef::of(source);
    source.next.steer = -0.4f;
    source.next.reverse = 0.8f;
    source.next.handbrake = 3; // clamped to 1
    const int before = source.calls;
    s.steps(10);
    EXPECT_EQ(source.calls - before, 10);
    EXPECT_EQ(source.lastSteerAxis, "Horizontal");
    EXPECT_EQ(source.lastPedalAxis, "Vertical");
    EXPECT_EQ(source.lastHandbrakeAxis, "Jump");
    EXPECT_FLOAT_EQ(s.car->steerInput, -0.4f);
    EXPECT_FLOAT_EQ(s.car->throttleInput, -0.8f) << "standing still: reverse drives backwards";
    EXPECT_FLOAT_EQ(s.car->brakeInput, 0);
    EXPECT_FLOAT_EQ(s.car->handbrakeInput, 1);
    source.next.forward = std::numeric_limits<float>::quiet_NaN();
    source.next.reverse = 0;
    source.next.handbrake = std::numeric_limits<float>::quiet_NaN();
    s.steps(1);
    EXPECT_FLOAT_EQ(s.car->throttleInput, 0) << "a broken value reads as no input";
    EXPECT_FLOAT_EQ(s.car->handbrakeInput, 0);
    // Separate pedals: the source's Control flips the reverse pedal into reverse drive.
    stage->continuousForwardAndReverse = false;
    source.next = {0, 0, 0.5f, 0, true};
    s.steps(1);
    EXPECT_FLOAT_EQ(s.car->throttleInput, -0.5f);
    EXPECT_FLOAT_EQ(s.car->brakeInput, 0);
}

// Keys, the handbrake and Control come from the car's source: a key held on the keyboard drives a
// car without a source and never one a driver was given.
TEST(VehicleInputStage, TheDevicesDriveOnlyACarWithoutAnotherSource) {
    vehicle_test::CarScene s;
    InputDriver keys(s.h);
    auto* stage = s.car->getComponent<VehicleInputStage>();
    stage->setEnabled(true);
    auto& driver = s.h.scene().createObject("Driver").addComponent<FakeSource>();
    stage->source = DriveSourceRef::of(driver);
    keys.press(Key::UpArrow);
    keys.press(Key::Space);
    keys.press(Key::LeftControl);
    keys.press(Key::LeftArrow);
    s.seconds(1);
    EXPECT_FLOAT_EQ(s.car->throttleInput, 0);
    EXPECT_FLOAT_EQ(s.car->steerInput, 0);
    EXPECT_FLOAT_EQ(s.car->handbrakeInput, 0);
    EXPECT_LT(std::abs(s.car->forwardSpeed()), 0.2f);
    // The driver gone, the devices drive: the held keys now reach the car.
    s.h.scenes().destroy(driver.sceneObject());
    s.steps(2);
    EXPECT_FALSE(stage->source);
    EXPECT_FLOAT_EQ(s.car->handbrakeInput, 1);
    EXPECT_LT(s.car->steerInput, 0);
    keys.release(Key::Space);
    keys.release(Key::LeftArrow);
    keys.release(Key::LeftControl);
    s.seconds(2);
    EXPECT_GT(s.car->forwardSpeed(), 3);
}
