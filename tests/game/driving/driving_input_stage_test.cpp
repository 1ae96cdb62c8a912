// tests/game/driving/driving_input_stage_test.cpp — how the pedals become throttle and brake.
#include "driving_scene.h"
#include "game/driving/driving_input_stage.h"

#include <gtest/gtest.h>

namespace {

struct MapCase {
    const char* what;
    float forward, reverse, speed;
    bool continuous, ctrl;
    float throttle, brake;
};

TEST(DrivingInputStage, PedalsBecomeThrottleAndBrake) {
    const MapCase cases[] = {
        {"standing, reverse held: drive backwards", 0, 0.8f, 0, true, false, -0.8f, 0},
        {"rolling forwards, reverse held: brake", 0, 0.8f, 5, true, false, 0, 0.8f},
        {"just above creeping, reverse held: brake", 0, 0.8f, 0.11f, true, false, 0, 0.8f},
        {"rolling forwards, forward held", 1, 0, 5, true, false, 1, 0},
        {"standing, forward held", 0.7f, 0, 0, true, false, 0.7f, 0},
        {"creeping backwards, forward held: drive", 0.7f, 0, -0.1f, true, false, 0.7f, 0},
        {"rolling backwards, forward held: brake", 0.6f, 0, -2, true, false, 0, 0.6f},
        {"rolling backwards, reverse held: keep reversing", 0, 0.5f, -3, true, false, -0.5f, 0},
        {"standing, both held: reverse wins", 1, 1, 0, true, false, -1, 0},
        {"pedals below 0.1 coast", 0.05f, 0.1f, 0, true, false, 0, 0},
        {"without continuous: throttle and brake", 0.4f, 0.3f, -3, false, false, 0.4f, 0.3f},
        {"without continuous, Control held: reverse drives backwards", 0.4f, 0.3f, 5, false, true, -0.3f, 0},
    };
    for (const MapCase& c : cases) {
        SCOPED_TRACE(c.what);
        const DriveInputs out = mapDriveInputs({0.25f, c.forward, c.reverse, 0.5f}, c.speed, c.continuous, c.ctrl);
        EXPECT_FLOAT_EQ(out.throttle, c.throttle);
        EXPECT_FLOAT_EQ(out.brake, c.brake);
        EXPECT_FLOAT_EQ(out.steer, 0.25f);
        EXPECT_FLOAT_EQ(out.handbrake, 0.5f);
    }
}

TEST(DrivingInputStage, ReadsHandbrakeSteeringAndPedalsOfTheScene) {
    driving_test::DrivingScene f(DrivingExtensions::Steeringmode::Buttons);
    DrivingInputSource source;
    f.ui.input().touchBegin(1, driving_test::DrivingScene::STOP);
    f.ui.input().touchBegin(2, driving_test::DrivingScene::LEFT);
    f.ui.input().press(engine::Key::Space);
    f.h.step(2);
    DriveInputs standing = source.inputsFor(0, true);
    EXPECT_FLOAT_EQ(standing.steer, -1);
    EXPECT_FLOAT_EQ(standing.throttle, -1);
    EXPECT_FLOAT_EQ(standing.brake, 0);
    EXPECT_FLOAT_EQ(standing.handbrake, 1);
    DriveInputs moving = source.inputsFor(5, true);
    EXPECT_FLOAT_EQ(moving.throttle, 0);
    EXPECT_FLOAT_EQ(moving.brake, 1);
    // The given-out values drive the pedal pictures.
    EXPECT_FLOAT_EQ(f.driving->reverseInput, 1);
    f.ui.input().press(engine::Key::LeftControl);
    f.h.step();
    EXPECT_FLOAT_EQ(source.inputsFor(5, false).throttle, -1);
}

TEST(DrivingInputStage, WithoutDrivingInputTheAxesDrive) {
    engine::Harness h;
    engine::InputDriver input(h);
    h.loadScene("Empty", [](engine::Scene&) {});
    input.setAxis("Vertical", -0.5f);
    h.step();
    const DriveRequest r = DrivingInputSource{}.read();
    EXPECT_FLOAT_EQ(r.forward, 0);
    EXPECT_FLOAT_EQ(r.reverse, 0.5f);
}

} // namespace
