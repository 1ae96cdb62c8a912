// tests/game/driving/driving_input_stage_test.cpp — what a car's input stage gets from the driving
// input at every physics step.
#include "driving_scene.h"
#include "engine/physics/rigidbody.h"
#include "engine/vehicle/vehicle_input_stage.h"

#include <gtest/gtest.h>

namespace {

using driving_test::DrivingScene;
using Mode = DrivingExtensions::Steeringmode;

// Throttle is signed, with negative values driving backwards, while brake is a plain amount. A
// stick pushed against the car's motion gives brake; otherwise it gives throttle, so at most one
// of the two is non-zero in a case.
struct PedalCase {
    const char* what;
    float stick; // the throttle joystick's vertical value
    float speed; // m/s along the car
    float throttle, brake;
};

TEST(DrivingInputStage, ThrottleJoystickBecomesThrottleAndBrakeOfTheCar) {
    const PedalCase cases[] = {
        {"standing, reverse 0.8: drive backwards", -0.8f, 0, -0.8f, 0},
        {"5 m/s forwards, reverse 0.8: brake", -0.8f, 5, 0, 0.8f},
        {"standing, forward 0.6", 0.6f, 0, 0.6f, 0},
        {"rolling backwards, forward 0.6: brake", 0.6f, -2, 0, 0.6f},
        {"rolling backwards, reverse 0.5: keep reversing", -0.5f, -3, -0.5f, 0},
        {"inside the dead zone: coast", 0.05f, 0, 0, 0},
    };
    // A new scene per case keeps speed and finger from carrying over.
    for (const PedalCase& c : cases) {
        SCOPED_TRACE(c.what);
        DrivingScene f(Mode::Joystick, true);
        // The speed has to be set before the stick is pressed, because it decides between braking
        // and driving.
        f.car->rigidbody()->setVelocity(f.car->transform().forward() * c.speed);
        // The stick is centred sideways. For -0.8 the finger goes to (150, 70) on the stick whose
        // corner is (50, 50).
        f.ui.press(DrivingScene::stickPoint(DrivingScene::LEFT_STICK, 0, c.stick));
        EXPECT_NEAR(f.car->throttleInput, c.throttle, 1e-4f);
        EXPECT_NEAR(f.car->brakeInput, c.brake, 1e-4f);
        f.ui.lift();
    }
}

TEST(DrivingInputStage, ButtonsAndKeysReachTheCar) {
    DrivingScene f(Mode::Buttons, true);
    // Two touches with different ids are held at once, together with a key.
    f.ui.input().touchBegin(1, DrivingScene::STOP);
    f.ui.input().touchBegin(2, DrivingScene::LEFT);
    f.ui.input().press(engine::Key::Space);
    // Frames as long as the fixed step let the physics steps, where the stage reads its source,
    // keep pace with the frames.
    f.h.step(2, engine::Time::fixedDeltaTime());
    EXPECT_FLOAT_EQ(f.car->steerInput, -1);
    EXPECT_FLOAT_EQ(f.car->throttleInput, -1);
    EXPECT_FLOAT_EQ(f.car->brakeInput, 0);
    EXPECT_FLOAT_EQ(f.car->handbrakeInput, 1);
    // The given-out value drives the brake pedal's picture.
    EXPECT_FLOAT_EQ(f.driving->reverseInput, 1);

    // Without continuous forward and reverse the brake button brakes, unless Control is held.
    f.car->getComponent<engine::VehicleInputStage>()->continuousForwardAndReverse = false;
    // The stop button is still held, so only the changed setting accounts for the new result.
    f.h.step(1, engine::Time::fixedDeltaTime());
    EXPECT_FLOAT_EQ(f.car->throttleInput, 0);
    EXPECT_FLOAT_EQ(f.car->brakeInput, 1);
    f.ui.input().press(engine::Key::LeftControl);
    f.h.step(1, engine::Time::fixedDeltaTime());
    EXPECT_FLOAT_EQ(f.car->throttleInput, -1);
    EXPECT_FLOAT_EQ(f.car->brakeInput, 0);
}

TEST(DrivingInputStage, TheCarsStageStopsAskingOnceTheDrivingInputIsGone) {
    DrivingScene f(Mode::Buttons, true);
    f.ui.input().touchBegin(1, DrivingScene::GAS);
    f.h.step(2, engine::Time::fixedDeltaTime());
    ASSERT_FLOAT_EQ(f.car->throttleInput, 1);
    // The stage's source refers to this object without keeping it alive; it must turn empty rather
    // than dangle.
    engine::SceneManager::current()->destroy(f.driving->sceneObject());
    f.h.step(2, engine::Time::fixedDeltaTime());
    EXPECT_FALSE(f.car->getComponent<engine::VehicleInputStage>()->source);
    EXPECT_FLOAT_EQ(f.car->throttleInput, 0); // the buttons no longer drive; the keys would
}

} // namespace
