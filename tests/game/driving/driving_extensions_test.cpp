// tests/game/driving/driving_extensions_test.cpp — steering, forward and reverse values of the three
// steering modes and the keyboard, played through the on-screen controls.
#include "driving_scene.h"
#include "engine/input/input.h"
#include "engine/storage/store_session.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace {

using driving_test::DrivingScene;
using engine::Key;
using engine::Vec2;
using Mode = DrivingExtensions::Steeringmode;

// The expected values fit 1.15 * a + s * a * |a|, with a for the tilt and s for the sensitivity.
// For 0.5 and 0.82 that is 0.575 + 0.205 = 0.78, and for -1 and 2 it is -(1.15 + 2) = -3.15.
// Multiplying by |a| keeps the sign of the tilt, which a plain square would lose.
struct TiltCase {
    float acceleration;
    float sensitivity;
    float steering;
};

TEST(DrivingExtensions, TiltSteeringGrowsWithTheSquareOfTheTiltAndIsNotClamped) {
    const TiltCase cases[] = {
        {0.5f, 0.82f, 0.78f}, {-0.5f, 0.82f, -0.78f}, {1.0f, 0.82f, 1.97f},
        {0.0f, 0.82f, 0.0f},  {0.5f, 0.0f, 0.575f},   {-1.0f, 2.0f, -3.15f},
    };
    for (const TiltCase& c : cases) {
        SCOPED_TRACE(testing::Message() << "a=" << c.acceleration << " s=" << c.sensitivity);
        engine::StoreSession store("");
        // The preference has to be stored before the scene is built, because the driving code
        // takes its sensitivity from there when it starts.
        engine::PlayerPrefs::setFloat("steeringamplification1", c.sensitivity);
        DrivingScene f(Mode::Accelerometer);
        EXPECT_FLOAT_EQ(DrivingExtensions::steeringamplification, c.sensitivity);
        f.ui.input().setAcceleration({c.acceleration, -1, 0});
        f.h.step();
        EXPECT_NEAR(f.steer(), c.steering, 1e-5f);
    }
}

TEST(DrivingExtensions, SensitivityDefaultsWhenTheStoreHasNone) {
    engine::StoreSession store("");
    engine::Harness h;
    h.loadScene("Race", [](engine::Scene& s) {
        s.createObject("Pause").addComponent<MenuPause>();
        s.createObject("Driving").addComponent<DrivingExtensions>();
    });
    // The value is static and outlives a scene. It is set after the load but before the first
    // step, so that step must replace the 3 with the default, not keep what it finds.
    DrivingExtensions::steeringamplification = 3; // left over from the settings screen
    h.step();
    EXPECT_FLOAT_EQ(DrivingExtensions::steeringamplification, 0.82f);
}

// Runs the same contest in the three modes, with tilt, stick and button all pulling left at once,
// so whichever one the mode listens to would steer the opposite way from the key.
TEST(DrivingExtensions, HeldSteeringKeysWinOverEveryModesTouchSteering) {
    for (Mode mode : {Mode::Accelerometer, Mode::Joystick, Mode::Buttons}) {
        SCOPED_TRACE(static_cast<int>(mode));
        DrivingScene f(mode);
        // Every touch control steers left...
        f.ui.input().setAcceleration({-0.5f, -1, 0});
        f.ui.press(DrivingScene::stickPoint(DrivingScene::RIGHT_STICK, -1, 0));
        f.ui.input().touchBegin(77, DrivingScene::LEFT);
        f.h.step();
        // A tilt of -0.5 gives -0.78 at the default sensitivity, and the stick and the button give
        // -1, so one limit serves the three modes.
        EXPECT_LT(f.steer(), -0.5f);
        // ...and D steers right: the axis ramps up, clamped to 1.
        f.ui.input().press(Key::D);
        f.h.step();
        const float ramping = f.steer();
        EXPECT_GT(ramping, 0);
        EXPECT_LT(ramping, 1);
        // The key's ramp is passed on unchanged: the steering equals the input axis on the same
        // frame, with no touch value mixed in.
        EXPECT_FLOAT_EQ(ramping, engine::Input::getAxis("Horizontal"));
        f.h.step(30);
        EXPECT_FLOAT_EQ(f.steer(), 1);
        // One step after the release is enough for touch steering to return. The fingers have
        // stayed down the whole time and are not pressed again.
        f.ui.input().release(Key::D);
        f.h.step();
        EXPECT_LT(f.steer(), -0.5f); // the touch controls are back
    }
}

// The finger is a screen point computed from a wanted deflection, where 1 is the edge of the
// stick, and the steering is the value expected from it.
struct StickCase {
    const char* what;
    Vec2 finger;
    float steering;
};

// Full deflection steers fully (the value is clamped, never dropped).
TEST(DrivingExtensions, SteeringJoystickValues) {
    const Vec2 c = DrivingScene::RIGHT_STICK;
    // Steering uses the sideways part after the vector is limited to length 1. For (0.8, 0.6) the
    // length is already 1, so 0.8 remains. For (1, 1) it is 1.414, so the sideways part becomes
    // 0.7071.
    const StickCase cases[] = {
        {"centre", DrivingScene::stickPoint(c, 0, 0), 0},
        {"half right", DrivingScene::stickPoint(c, 0.5f, 0), 0.5f},
        {"quarter left", DrivingScene::stickPoint(c, -0.25f, 0), -0.25f},
        {"exactly full right", DrivingScene::stickPoint(c, 1, 0), 1},
        {"exactly full left", DrivingScene::stickPoint(c, -1, 0), -1},
        {"right and up: the vector is shortened", DrivingScene::stickPoint(c, 0.8f, 0.6f), 0.8f},
        {"corner: shortened to length 1", DrivingScene::stickPoint(c, 1, 1), std::sqrt(0.5f)},
    };
    for (const StickCase& sc : cases) {
        SCOPED_TRACE(sc.what);
        DrivingScene f(Mode::Joystick);
        f.ui.press(sc.finger);
        f.h.step();
        // The static value and the one handed to the car are both checked, since either could go
        // stale without the other.
        EXPECT_NEAR(DrivingExtensions::steerinputjoystick, sc.steering, 1e-5f);
        EXPECT_NEAR(f.steer(), sc.steering, 1e-5f);
        f.ui.lift();
        f.h.step();
        EXPECT_FLOAT_EQ(f.steer(), 0);
    }
}

TEST(DrivingExtensions, DraggingPastTheJoysticksEdgeStaysAtFullDeflection) {
    DrivingScene f(Mode::Joystick);
    f.ui.press(DrivingScene::stickPoint(DrivingScene::RIGHT_STICK, 0, 0));
    // The finger moves outwards in steps, and the last two points lie beyond the edge. The stick
    // must keep following the finger that pressed it and hold 1, not let go or grow to 3.
    for (float x : {0.3f, 0.9f, 2.0f, 3.0f})
        f.ui.moveTo(DrivingScene::stickPoint(DrivingScene::RIGHT_STICK, x, 0));
    f.h.step();
    EXPECT_FLOAT_EQ(f.steer(), 1);
    f.ui.lift();
}

// Writes the stick's vector directly, past the limit that a finger's position goes through, to
// show that the steering code checks what it receives. Not-a-number needs its own handling because
// comparisons with it are false, so an ordinary clamp may let it through. It becomes 0.
TEST(DrivingExtensions, BrokenSteeringJoystickValuesAreClampedOrCentred) {
    DrivingScene f(Mode::Joystick);
    const struct {
        float x;
        float steering;
    } cases[] = {{std::numeric_limits<float>::quiet_NaN(), 0}, {1.7f, 1}, {-4, -1}, {0.25f, 0.25f}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.x);
        f.rightStick->inputVector = {c.x, 0, 0};
        f.h.step();
        EXPECT_FLOAT_EQ(DrivingExtensions::steerinputjoystick, c.steering);
    }
}

// One vertical value is split into two pedals that are both zero or positive: 0.5 gives forward
// 0.5, and -0.6 gives reverse 0.6 with forward at 0.
struct PedalStickCase {
    float vertical;
    float forward;
    float reverse;
};

// The rows place the edge of the dead zone between 0.09, which gives nothing, and 0.12, which
// gives 0.12. Values beyond it are passed on as they are, not rescaled to start from zero.
TEST(DrivingExtensions, ThrottleJoystickHasADeadZone) {
    const PedalStickCase cases[] = {
        {0.05f, 0, 0}, {-0.05f, 0, 0}, {-0.6f, 0, 0.6f}, {0.5f, 0.5f, 0},
        {1, 1, 0},     {-1, 0, 1},     {0.09f, 0, 0},    {0.12f, 0.12f, 0},
    };
    for (const PedalStickCase& c : cases) {
        SCOPED_TRACE(c.vertical);
        DrivingScene f(Mode::Joystick);
        f.ui.press(DrivingScene::stickPoint(DrivingScene::LEFT_STICK, 0, c.vertical));
        // The pedals are read straight after the press without a step, unlike the steering. The
        // two calls come before the member checks so that the stored values can be compared with
        // what was just given out.
        EXPECT_NEAR(f.forward(), c.forward, 1e-5f);
        EXPECT_NEAR(f.reverse(), c.reverse, 1e-5f);
        EXPECT_NEAR(f.driving->forwardInput, c.forward, 1e-5f);
        EXPECT_NEAR(f.driving->reverseInput, c.reverse, 1e-5f);
        f.ui.lift();
        EXPECT_FLOAT_EQ(f.forward(), 0);
        EXPECT_FLOAT_EQ(f.reverse(), 0);
    }
}

TEST(DrivingExtensions, JoystickKnobFollowsTheFingerAndReturnsOnRelease) {
    DrivingScene f(Mode::Joystick);
    auto& knob = engine::rectTransformOf(*f.leftStick->sceneObject().child(0));
    f.ui.press(DrivingScene::stickPoint(DrivingScene::LEFT_STICK, 0.5f, -0.5f));
    // Half deflection moves the knob 50 units, so full deflection corresponds to 100. On release
    // the knob and the stored vector must both return to zero, or the car would go on driving with
    // no finger on the stick.
    EXPECT_NEAR(knob.anchoredPosition().x, 50, 1e-3f);
    EXPECT_NEAR(knob.anchoredPosition().y, -50, 1e-3f);
    f.ui.lift();
    EXPECT_EQ(knob.anchoredPosition(), Vec2(0));
    EXPECT_EQ(f.leftStick->inputVector, engine::Vec3(0));
}

TEST(DrivingExtensions, KeyboardAndGamepadDriveThroughAnUntouchedJoystick) {
    DrivingScene f(Mode::Joystick);
    f.ui.input().setGamepadAxis(engine::GamepadAxis::LeftX, -0.7f);
    f.ui.input().setGamepadAxis(engine::GamepadAxis::LeftY, 0.9f);
    // The axes need steps to move towards the game-pad values. The limits are therefore loose, and
    // the exact check is made against the input axis itself.
    f.h.step(2);
    EXPECT_LT(f.steer(), -0.5f);
    EXPECT_FLOAT_EQ(f.steer(), engine::Input::getAxis("Horizontal"));
    EXPECT_GT(f.forward(), 0.8f);
    EXPECT_FLOAT_EQ(f.forward(), engine::Input::getAxis("Vertical"));
    EXPECT_FLOAT_EQ(f.reverse(), 0);
    // The finger wins while it touches.
    f.ui.press(DrivingScene::stickPoint(DrivingScene::LEFT_STICK, 0, -0.4f));
    // The game-pad still asks for 0.9 forward, yet forward is 0: a touched stick replaces the axis
    // and is not added to it.
    EXPECT_FLOAT_EQ(f.forward(), 0);
    EXPECT_NEAR(f.reverse(), 0.4f, 1e-5f);
    f.ui.lift();
}

TEST(DrivingExtensions, SteeringButtons) {
    DrivingScene f(Mode::Buttons);
    auto& input = f.ui.input();
    input.touchBegin(1, DrivingScene::LEFT);
    f.h.step(2);
    EXPECT_FLOAT_EQ(f.steer(), -1);
    input.touchBegin(2, DrivingScene::RIGHT);
    f.h.step(2);
    // With both buttons held, the one pressed later decides, so this is 1 and not the 0 that
    // adding left and right would give.
    EXPECT_FLOAT_EQ(f.steer(), 1);
    input.touchEnd(1, DrivingScene::LEFT); // right still held, yet releasing left centres
    f.h.step(2);
    EXPECT_FLOAT_EQ(f.steer(), 0);
    input.touchEnd(2, DrivingScene::RIGHT);
    f.h.step(2);
    EXPECT_FLOAT_EQ(f.steer(), 0);
}

TEST(DrivingExtensions, PedalButtonsAndTheKeyboardInButtonsMode) {
    DrivingScene f(Mode::Buttons);
    f.ui.press(DrivingScene::GAS);
    EXPECT_FLOAT_EQ(f.forward(), 1);
    EXPECT_FLOAT_EQ(f.reverse(), 0);
    f.ui.lift();
    EXPECT_FLOAT_EQ(f.forward(), 0);
    f.ui.press(DrivingScene::STOP);
    EXPECT_FLOAT_EQ(f.reverse(), 1);
    f.ui.lift();
    EXPECT_FLOAT_EQ(f.reverse(), 0);
    // A negative vertical axis comes out as a positive reverse value with forward at 0, the same
    // split as for the stick.
    f.ui.input().setAxis("Vertical", -0.6f); // a game-pad trigger or the S key
    f.h.step();
    EXPECT_FLOAT_EQ(f.forward(), 0);
    EXPECT_FLOAT_EQ(f.reverse(), 0.6f);
}

TEST(DrivingExtensions, TiltModePedals) {
    DrivingScene f(Mode::Accelerometer);
    f.ui.press(DrivingScene::THROTTLE);
    // The press sets the flag and the pedal value at once, before any step. The pictures are
    // switched during a step, which is why one is taken before they are checked.
    EXPECT_TRUE(f.driving->throttlePressedEvent);
    EXPECT_FLOAT_EQ(f.forward(), 1);
    EXPECT_FLOAT_EQ(f.reverse(), 0);
    f.h.step();
    EXPECT_TRUE(f.throttleDown->activeSelf());
    EXPECT_FALSE(f.throttleUp->activeSelf());
    EXPECT_FALSE(f.brakeDown->activeSelf());
    // Sliding onto the brake releases the throttle and presses the brake.
    f.ui.moveTo(DrivingScene::BRAKE);
    // Both flags are checked because a throttle that stayed pressed under a moved finger would
    // leave the car with full forward and full reverse together.
    EXPECT_FALSE(f.driving->throttlePressedEvent);
    EXPECT_TRUE(f.driving->brakePressedEvent);
    EXPECT_FLOAT_EQ(f.forward(), 0);
    EXPECT_FLOAT_EQ(f.reverse(), 1);
    f.h.step();
    EXPECT_FALSE(f.throttleDown->activeSelf());
    EXPECT_TRUE(f.throttleUp->activeSelf());
    EXPECT_TRUE(f.brakeDown->activeSelf());
    f.ui.lift();
    EXPECT_FALSE(f.driving->brakePressedEvent);
    EXPECT_FLOAT_EQ(f.reverse(), 0);
    // Without a pedal the keyboard axis drives.
    f.ui.input().setAxis("Vertical", 0.3f);
    f.h.step();
    // With no pedal held, the axis value passes through unchanged at 0.3, where a pressed pedal
    // gives 1.
    EXPECT_FLOAT_EQ(f.forward(), 0.3f);
    EXPECT_FALSE(f.throttleDown->activeSelf()); // 0.3 is not pressed down
}

TEST(DrivingExtensions, PedalPicturesStayOnceTheRaceIsFinished) {
    bool finished = false;
    DrivingScene f(Mode::Accelerometer);
    // The hook reads the local flag by reference, so the test can finish and resume the race by
    // assignment. The flag is declared before the scene so that it outlives it.
    DrivingExtensions::isRaceFinished = [&finished] { return finished; };
    f.ui.press(DrivingScene::THROTTLE);
    (void)f.forward();
    f.h.step();
    ASSERT_TRUE(f.throttleDown->activeSelf());
    // The finger is lifted after the finish, and the picture still shows the pedal down after a
    // step. Once the flag is false again, the next step brings the picture up to date.
    finished = true;
    f.ui.lift();
    (void)f.forward();
    f.h.step();
    EXPECT_TRUE(f.throttleDown->activeSelf());
    finished = false;
    f.h.step();
    EXPECT_FALSE(f.throttleDown->activeSelf());
}

TEST(DrivingExtensions, RestartClearsThePedalsAndTheGivenOutValues) {
    DrivingScene f(Mode::Accelerometer);
    f.ui.press(DrivingScene::THROTTLE);
    (void)f.forward();
    // Checked first so that the zeros below prove a reset. The finger stays on the pedal during
    // the restart, and the values are cleared by the event itself, without a step or a release.
    ASSERT_FLOAT_EQ(f.driving->forwardInput, 1);
    MenuPause::Instance()->OnGameRestarted.raise();
    EXPECT_FALSE(f.driving->throttlePressedEvent);
    EXPECT_FLOAT_EQ(f.driving->forwardInput, 0);
    EXPECT_FLOAT_EQ(f.driving->reverseInput, 0);
    f.ui.lift();
}

TEST(DrivingExtensions, ModeChangesTakeEffectMidRace) {
    DrivingScene f(Mode::Accelerometer);
    f.ui.input().setAcceleration({0.5f, -1, 0});
    // The tilt and the finger on the right button are both present from the start, so changing the
    // mode is the one thing that can move the steering from 0.78 to 1.
    f.ui.input().touchBegin(9, DrivingScene::RIGHT);
    f.h.step(2);
    EXPECT_NEAR(f.steer(), 0.78f, 1e-5f);
    DrivingExtensions::setSteeringmode(Mode::Buttons);
    f.h.step();
    EXPECT_EQ(DrivingExtensions::getSteeringmode(), Mode::Buttons);
    EXPECT_FLOAT_EQ(f.steer(), 1);
}

TEST(DrivingExtensions, MissingControlsAreReportedOnceAndTheKeyboardStillDrives) {
    engine::Harness h;
    engine::InputDriver input(h);
    // The mode is static and is set before the load, so the driving code starts in joystick mode
    // although this scene has no sticks.
    DrivingExtensions::Inputmode = Mode::Joystick;
    DrivingExtensions* driving = nullptr;
    h.loadScene("Race", [&](engine::Scene& s) {
        s.createObject("Pause").addComponent<MenuPause>();
        driving = &s.createObject("Driving").addComponent<DrivingExtensions>();
    });
    input.setAxis("Vertical", 0.7f);
    // Three steps show that the messages are not repeated each frame. Two lines concern the touch
    // areas of the pedals and one a control that is absent.
    h.step(3);
    EXPECT_FLOAT_EQ(driving->getForwardInput("Vertical"), 0.7f);
    // With no stick and no steering key, the steering is a plain 0, while the vertical axis still
    // drives the car at 0.7.
    EXPECT_FLOAT_EQ(DrivingExtensions::getSteerInput("Horizontal"), 0);
    EXPECT_EQ(h.log().count(engine::LogLevel::Error, "pedal's touch area is not set"), 2);
    EXPECT_EQ(h.log().count(engine::LogLevel::Error, "has no"), 1);
}

} // namespace

namespace {

// Values come from the finger's place on the background, whatever the canvas's scale or camera.
TEST(VirtualJoystick, ValuesFollowTheBackgroundOnScaledAndCameraCanvases) {
    for (engine::CanvasRenderMode renderMode :
         {engine::CanvasRenderMode::ScreenSpaceOverlay, engine::CanvasRenderMode::ScreenSpaceCamera}) {
        SCOPED_TRACE(static_cast<int>(renderMode));
        engine::Harness h;
        engine::UiDriver ui(h);
        VirtualJoystick* stick = nullptr;
        h.loadScene("Hud", [&](engine::Scene& s) {
            engine::SceneObject& camera = s.createObject("Camera");
            auto& cam = camera.addComponent<engine::Camera>();
            engine::SceneObject& canvas = s.createObject("Canvas");
            engine::rectTransformOf(canvas);
            auto& c = canvas.addComponent<engine::Canvas>();
            c.renderMode = renderMode;
            c.worldCamera = engine::Ref<engine::Camera>(&cam);
            c.planeDistance = 10;
            // The stick's corner at (50, 50) and its size of 100 become pixels 100 to 300, with
            // the centre at (200, 200). Full deflection is 100 pixels, so (150, 150) gives -0.5 on
            // both axes and (200, 290) gives 0.9 upwards. Without the scale, these pixels would
            // give other values.
            c.constantScaleFactor = 2; // one canvas unit is two pixels
            stick = &driving_test::makeStick(canvas, "Stick", {50, 50}, {100, 100});
        });
        // One step runs before the first press, so the canvas has been updated before pixels are
        // matched to the stick.
        h.step();
        const struct {
            Vec2 pixel;
            float x, z;
        } cases[] = {
            {{200, 200}, 0, 0}, {{300, 200}, 1, 0}, {{150, 150}, -0.5f, -0.5f}, {{200, 290}, 0, 0.9f}};
        for (const auto& c : cases) {
            ui.press(c.pixel);
            EXPECT_NEAR(stick->inputVector.x, c.x, 1e-3f) << c.pixel.x << "," << c.pixel.y;
            // The finger's vertical movement on the screen is stored in z, and y stays 0, so code
            // that reads the pedals from this vector must use z.
            EXPECT_NEAR(stick->inputVector.z, c.z, 1e-3f) << c.pixel.x << "," << c.pixel.y;
            EXPECT_FLOAT_EQ(stick->inputVector.y, 0);
            ui.lift();
        }
    }
}

} // namespace
