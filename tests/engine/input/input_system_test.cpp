// tests/engine/input/input_system_test.cpp — per-frame key, axis, touch and device state.
#include "engine/input/input.h"
#include "tests/support/input_driver.h"

#include <gtest/gtest.h>

#include <vector>

namespace engine {
namespace {

// Feeds raw device events into a running harness and checks what game code then reads from the
// static Input queries. The tests share one rhythm: feed events through `input`, call h.step() for
// one frame, then query, because fed events show up with the next step. Held keys, axis ramps and
// device readings carry over from frame to frame, while edges, mouse movement, wheel steps and
// typed text last for one step. The number of steps between two checks is therefore part of what
// is being tested.
constexpr float FRAME = 1.0f / 60.0f;

// GoogleTest builds a new fixture for each test, so no key or finger stays down from one test to
// the next. `h` must be declared before `input`, which is constructed from it and, being destroyed
// in reverse order, goes first.
struct InputFixture : ::testing::Test {
    Harness h;
    InputDriver input{h};
    void SetUp() override {
        h.loadScene("Empty", [](Scene&) {});
    }
};

TEST_F(InputFixture, WentDownAndWentUpLastOneFrameEach) {
    struct Frame {
        const char* action; // what happens before the frame
        bool held, down, up;
    };
    // One running sequence, not independent cases: each row starts from the key state the row
    // before left behind. In the "tap" row press and release both come before the same step, so
    // the key is never seen as held, yet both edges are reported.
    const std::vector<Frame> frames = {
        {"press", true, true, false},    {"", true, false, false},  {"", true, false, false},
        {"release", false, false, true}, {"", false, false, false}, {"tap", false, true, true},
        {"", false, false, false},
    };
    for (std::size_t i = 0; i < frames.size(); ++i) {
        // Copied into a std::string so that == compares the text; on the bare pointers it would
        // compare addresses.
        const std::string action = frames[i].action;
        if (action == "press") input.press(Key::W);
        if (action == "release") input.release(Key::W);
        if (action == "tap") input.tap(Key::W);
        h.step();
        EXPECT_EQ(Input::getKey(Key::W), frames[i].held) << "frame " << i;
        EXPECT_EQ(Input::getKeyDown(Key::W), frames[i].down) << "frame " << i;
        EXPECT_EQ(Input::getKeyUp(Key::W), frames[i].up) << "frame " << i;
    }
}

// What the player used last, frame after frame: a finger, the mouse (also through the finger a
// click stands for), a key, a pad's button or a firm push of its stick; releases and a resting
// stick change nothing.
TEST_F(InputFixture, TheLastDeviceIsTheOneThePlayerPressedTouchedOrPushed) {
    // The rows run in order on the same devices. The stick is still at -0.9 when the second
    // "finger" row expects Touch, so a stick that is merely held does not take the role back from
    // a newer touch.
    const struct {
        const char* action;
        InputDevice device;
    } frames[] = {{"", InputDevice::None},
                  {"finger", InputDevice::Touch},
                  {"lift", InputDevice::Touch},
                  {"key", InputDevice::Keyboard},
                  {"key up", InputDevice::Keyboard},
                  {"click", InputDevice::Pointer},
                  {"mouse finger", InputDevice::Pointer},
                  {"stick drift", InputDevice::Pointer},
                  {"stick", InputDevice::Gamepad},
                  {"finger", InputDevice::Touch},
                  {"pad button", InputDevice::Gamepad},
                  {"finger then key", InputDevice::Keyboard}};
    // Incremented before each real touch, so every landing has an id of its own: 2, then 3, then
    // 4. "lift" reuses the current value and so ends finger 2.
    std::int64_t finger = 1;
    for (const auto& f : frames) {
        const std::string a = f.action;
        if (a == "finger") input.touchBegin(++finger, Vec2(10, 10));
        if (a == "lift") input.touchEnd(finger, Vec2(10, 10));
        if (a == "key") input.press(Key::Space);
        if (a == "key up") input.release(Key::Space);
        if (a == "click") input.mouseButton(MouseButton::Left, true);
        if (a == "mouse finger") input.touchBegin(InputFeed::POINTER_FINGER, Vec2(5, 5));
        if (a == "stick drift") input.setGamepadAxis(GamepadAxis::LeftX, 0.2f);
        if (a == "stick") input.setGamepadAxis(GamepadAxis::LeftX, -0.9f);
        if (a == "pad button") input.setGamepadButton(GamepadButton::South, true);
        // Two devices act before the same step, and the later event decides.
        if (a == "finger then key") {
            input.touchBegin(++finger, Vec2(20, 20));
            input.press(Key::A);
        }
        h.step();
        EXPECT_EQ(Input::lastDevice(), f.device) << "after " << a;
    }
}

// Platforms resend the down event while a key is held. Treating that as an edge would fire a
// one-shot action again and again, so the second down must leave the key held without a new edge.
TEST_F(InputFixture, RepeatedDownOfAHeldKeyIsNotANewPress) {
    input.press(Key::Space);
    h.step();
    input.press(Key::Space); // key repeat
    h.step();
    EXPECT_TRUE(Input::getKey(Key::Space));
    EXPECT_FALSE(Input::getKeyDown(Key::Space));
}

TEST_F(InputFixture, KeysByNameAndUnknownNamesReportedOnce) {
    input.press(Key::Escape);
    input.press(Key::RightControl);
    h.step();
    EXPECT_TRUE(Input::getKeyDown("escape"));
    EXPECT_TRUE(Input::getKey("right ctrl"));
    // The two control keys have separate names, and holding the right one does not answer for the
    // left.
    EXPECT_FALSE(Input::getKey("left ctrl"));
    EXPECT_FALSE(Input::getKey("esc"));
    EXPECT_FALSE(Input::getKeyDown("esc"));
    // Two queries of different kinds asked for 'esc', yet one line is logged. Game code asks every
    // frame, so a line per query would flood the log.
    EXPECT_EQ(h.log().count(LogLevel::Error, "Input: unknown key 'esc'"), 1);
    EXPECT_EQ(Input::getAxis("Throttle"), 0.0f);
    EXPECT_EQ(Input::getAxis("Throttle"), 0.0f);
    EXPECT_EQ(h.log().count(LogLevel::Error, "Input: unknown axis 'Throttle'"), 1);
}

TEST_F(InputFixture, KeyboardAxisRisesAndFallsGradually) {
    // Sensitivity and gravity 3 per second: 1/20 a frame at 60 frames per second.
    input.press(Key::D);
    h.step();
    EXPECT_FLOAT_EQ(Input::getAxisRaw("Horizontal"), 1.0f);
    EXPECT_NEAR(Input::getAxis("Horizontal"), 0.05f, 1e-5f);
    // Nine more frames make ten in all: 10 x 0.05 = 0.5.
    h.step(9);
    EXPECT_NEAR(Input::getAxis("Horizontal"), 0.5f, 1e-4f);
    // Thirty frames of rise would give 1.5, so this also checks the clamp.
    h.step(20);
    EXPECT_FLOAT_EQ(Input::getAxis("Horizontal"), 1.0f); // never beyond 1
    input.release(Key::D);
    // The raw axis drops to 0 at once, while the smoothed one falls by the same 0.05 a frame: 1 -
    // 5 x 0.05 = 0.75. The 15 frames that follow use up exactly the rest.
    h.step(5);
    EXPECT_FLOAT_EQ(Input::getAxisRaw("Horizontal"), 0.0f);
    EXPECT_NEAR(Input::getAxis("Horizontal"), 0.75f, 1e-4f);
    h.step(15);
    EXPECT_FLOAT_EQ(Input::getAxis("Horizontal"), 0.0f);
}

TEST_F(InputFixture, OppositeKeySnapsThroughZeroAndBothKeysCancel) {
    input.press(Key::RightArrow);
    h.step(30);
    // With both keys down the target is 0, so the axis falls one step from 1 to 0.95. When the
    // right key is let go the target becomes -1; without the snap the next value would be 0.90
    // instead of -0.05.
    input.press(Key::LeftArrow);
    h.step();
    EXPECT_FLOAT_EQ(Input::getAxisRaw("Horizontal"), 0.0f); // both held
    input.release(Key::RightArrow);
    h.step();
    // Snap: from about 0.95 straight to 0, then one frame of rise to the left.
    EXPECT_NEAR(Input::getAxis("Horizontal"), -0.05f, 1e-5f);
}

// At time scale 0 a ramp driven by scaled time would not move at all. Ten real frames still give
// 10 x 0.05 = 0.5, so axes stay usable in a paused game.
TEST_F(InputFixture, AxesRampOnUnscaledTimeWhilePaused) {
    Time::setTimeScale(0);
    input.press(Key::W);
    h.step(10);
    EXPECT_NEAR(Input::getAxis("Vertical"), 0.5f, 1e-4f);
}

// Unlike "Horizontal", which needs 20 frames to reach 1, this axis goes to full value in one frame
// and back to 0 in one. The same name also answers the button queries, with edges that last one
// frame.
TEST_F(InputFixture, JumpBitesAtOnceAndIsAButton) {
    input.press(Key::Space);
    h.step();
    EXPECT_FLOAT_EQ(Input::getAxis("Jump"), 1.0f);
    EXPECT_TRUE(Input::getButtonDown("Jump"));
    h.step();
    EXPECT_TRUE(Input::getButton("Jump"));
    EXPECT_FALSE(Input::getButtonDown("Jump"));
    input.release(Key::Space);
    h.step();
    EXPECT_FLOAT_EQ(Input::getAxis("Jump"), 0.0f);
    EXPECT_TRUE(Input::getButtonUp("Jump"));
}

TEST_F(InputFixture, GamepadSticksHaveADeadZoneAndTheStrongestSourceWins) {
    // Beyond the dead zone the rest of the travel is stretched over the whole range, so there is
    // no jump at its edge and a full push still gives 1: (1 - 0.19) / 0.81. The sign is kept. The
    // key row stays last because the key is not released again and its ramp must be one frame old.
    const struct {
        float stick;
        bool keyUp;
        float expected;
    } cases[] = {
        {0.1f, false, 0.0f},   // inside the dead zone
        {0.595f, false, 0.5f}, // (0.595 - 0.19) / 0.81
        {-1.0f, false, -1.0f},
        {-0.595f, true, -0.5f}, // key ramp at 0.05 after one frame: the stick is stronger
    };
    for (const auto& c : cases) {
        input.setGamepadAxis(GamepadAxis::LeftY, c.stick);
        if (c.keyUp) input.press(Key::UpArrow);
        h.step();
        EXPECT_NEAR(Input::getAxis("Vertical"), c.expected, 1e-4f) << c.stick;
        // In that last row the raw key counts as a full 1 and beats the stick's 0.5, whereas in
        // the smoothed axis the key has only reached 0.05 and loses. The comparison is by size,
        // not by sign.
        EXPECT_NEAR(Input::getAxisRaw("Vertical"), c.keyUp ? 1.0f : c.expected, 1e-4f) << c.stick;
    }
}

TEST_F(InputFixture, TriggersDriveVerticalForwardAndBack) {
    input.setGamepadAxis(GamepadAxis::TriggerLeft, 1.0f);
    h.step();
    EXPECT_NEAR(Input::getAxis("Vertical"), -1.0f, 1e-5f);
    // A pad axis keeps its last value until told otherwise, so the left trigger has to be let go
    // before the right one can be measured alone.
    input.setGamepadAxis(GamepadAxis::TriggerLeft, 0.0f);
    input.setGamepadAxis(GamepadAxis::TriggerRight, 1.0f);
    h.step();
    EXPECT_NEAR(Input::getAxis("Vertical"), 1.0f, 1e-5f);
}

// A value set by code is neither ramped nor pulled back to 0 while it stands. After clearing, the
// axis is at 0 within one frame; a fall of 0.05 a frame would still read -0.25.
TEST_F(InputFixture, VirtualAxisHoldsUntilCleared) {
    input.setAxis("Horizontal", -0.3f);
    h.step(3);
    EXPECT_FLOAT_EQ(Input::getAxis("Horizontal"), -0.3f);
    input.clearAxis("Horizontal");
    h.step();
    EXPECT_FLOAT_EQ(Input::getAxis("Horizontal"), 0.0f);
}

TEST_F(InputFixture, MouseAxesFollowMovementAndButtonsHaveEdges) {
    input.mouseMove({100, 100});
    h.step();
    EXPECT_TRUE(Input::mousePresent());
    EXPECT_FLOAT_EQ(Input::getAxis("Mouse X"), 0.0f); // the first report is no movement
    input.mouseMove({130, 80});
    input.mouseButton(MouseButton::Left, true);
    h.step();
    // Movement is scaled by 0.1: 130 - 100 = 30 gives 3, and 80 - 100 = -20 gives -2.
    EXPECT_NEAR(Input::getAxis("Mouse X"), 3.0f, 1e-5f);
    EXPECT_NEAR(Input::getAxis("Mouse Y"), -2.0f, 1e-5f);
    EXPECT_TRUE(Input::getMouseButtonDown(0));
    EXPECT_EQ(Input::mousePosition(), Vec2(130, 80));
    h.step();
    EXPECT_FLOAT_EQ(Input::getAxis("Mouse X"), 0.0f);
    EXPECT_TRUE(Input::getMouseButton(0));
    EXPECT_FALSE(Input::getMouseButtonDown(0));
    EXPECT_FALSE(Input::getMouseButton(5));
}

// The wheel's steps of one frame read on "Mouse ScrollWheel" for that frame only, summed, without
// the unknown-axis line.
TEST_F(InputFixture, ScrollWheelAxisReadsTheStepsOfOneFrame) {
    input.mouseWheel({0, 1});
    // Only the vertical part counts: 1 + 1.5 = 2.5, and the sideways 0.5 is left out.
    input.mouseWheel({0.5f, 1.5f});
    h.step();
    EXPECT_FLOAT_EQ(Input::getAxis("Mouse ScrollWheel"), 2.5f);
    EXPECT_FLOAT_EQ(Input::getAxisRaw("Mouse ScrollWheel"), 2.5f);
    h.step();
    EXPECT_FLOAT_EQ(Input::getAxis("Mouse ScrollWheel"), 0.0f);
    input.mouseWheel({0, -3});
    h.step();
    EXPECT_FLOAT_EQ(Input::getAxis("Mouse ScrollWheel"), -3.0f);
    EXPECT_EQ(h.log().count(LogLevel::Error, "Input: unknown axis 'Mouse ScrollWheel'"), 0);
}

TEST_F(InputFixture, TouchPhasesAcrossFrames) {
    struct Frame {
        const char* action;
        Vec2 at;
        TouchPhase phase;
        Vec2 delta;
    };
    // The delta is taken against the position of the frame before: (25, 5) - (10, 10) = (15, -5).
    // The lift carries a position too, so its last bit of movement, (30, 5) - (25, 5), is still
    // reported.
    const std::vector<Frame> frames = {
        {"down", {10, 10}, TouchPhase::Began, {0, 0}},  {"", {10, 10}, TouchPhase::Stationary, {0, 0}},
        {"move", {25, 5}, TouchPhase::Moved, {15, -5}}, {"", {25, 5}, TouchPhase::Stationary, {0, 0}},
        {"up", {30, 5}, TouchPhase::Ended, {5, 0}},
    };
    for (std::size_t i = 0; i < frames.size(); ++i) {
        const std::string action = frames[i].action;
        if (action == "down") input.touchBegin(7001, frames[i].at);
        if (action == "move") input.touchMove(7001, frames[i].at);
        if (action == "up") input.touchEnd(7001, frames[i].at);
        h.step();
        // ASSERT rather than EXPECT, since reading touch 0 makes sense only if there is one.
        ASSERT_EQ(Input::touchCount(), 1) << "frame " << i;
        const Touch t = Input::getTouch(0);
        EXPECT_EQ(t.fingerId, 0);
        EXPECT_EQ(t.phase, frames[i].phase) << "frame " << i;
        EXPECT_EQ(t.position, frames[i].at) << "frame " << i;
        EXPECT_EQ(t.deltaPosition, frames[i].delta) << "frame " << i;
    }
    // An ended touch stays in the list for the frame that reports it and is gone one step later.
    h.step();
    EXPECT_EQ(Input::touchCount(), 0);
}

// Both events come before the first step, but the end is held back for a frame. Were they merged,
// code that waits for Began would miss a quick tap.
TEST_F(InputFixture, ATapBetweenTwoFramesIsSeenLandingThenEnding) {
    input.touchBegin(5, {40, 40});
    input.touchEnd(5, {40, 40});
    h.step();
    ASSERT_EQ(Input::touchCount(), 1);
    EXPECT_EQ(Input::getTouch(0).phase, TouchPhase::Began);
    h.step();
    ASSERT_EQ(Input::touchCount(), 1);
    EXPECT_EQ(Input::getTouch(0).phase, TouchPhase::Ended);
    h.step();
    EXPECT_EQ(Input::touchCount(), 0);
}

TEST_F(InputFixture, FingerIdsAreSmallAndReusedOnceFree) {
    input.touchBegin(900, {1, 1});
    input.touchBegin(901, {2, 2});
    h.step();
    ASSERT_EQ(Input::touchCount(), 2);
    EXPECT_EQ(Input::getTouch(0).fingerId, 0);
    EXPECT_EQ(Input::getTouch(1).fingerId, 1);
    input.touchCancel(900);
    h.step();
    EXPECT_EQ(Input::getTouch(0).phase, TouchPhase::Cancelled);
    // This extra frame lets the cancelled touch leave the list and frees its id for the next
    // finger.
    h.step();
    input.touchBegin(902, {3, 3});
    h.step();
    ASSERT_EQ(Input::touchCount(), 2);
    // The index in the list and the finger id are different things: the surviving finger moves up
    // to index 0 but keeps id 1, and the new one takes the freed id 0 at index 1. Code that
    // follows a finger must go by id.
    EXPECT_EQ(Input::getTouch(0).fingerId, 1);
    EXPECT_EQ(Input::getTouch(1).fingerId, 0);
    EXPECT_EQ(Input::getTouch(1).phase, TouchPhase::Began);
}

// Once the window loses focus, the real key-up and lift may never arrive. Held keys therefore get
// a normal release edge and touches end as Cancelled, so nothing stays stuck down.
TEST_F(InputFixture, FocusLossLetsGoOfEverything) {
    input.press(Key::A);
    input.touchBegin(1, {5, 5});
    h.step();
    input.system().focusLost();
    h.step();
    EXPECT_TRUE(Input::getKeyUp(Key::A));
    EXPECT_FALSE(Input::getKey(Key::A));
    ASSERT_EQ(Input::touchCount(), 1);
    EXPECT_EQ(Input::getTouch(0).phase, TouchPhase::Cancelled);
}

TEST_F(InputFixture, AccelerationAndTextArriveWithTheNextFrame) {
    input.setAcceleration({0.5f, -0.2f, -0.8f});
    input.type("ab");
    // Asked before the step, the reading is still the old zero: fed values do not leak into the
    // current frame.
    EXPECT_EQ(Input::acceleration(), Vec3(0));
    h.step();
    EXPECT_EQ(Input::acceleration(), Vec3(0.5f, -0.2f, -0.8f));
    EXPECT_EQ(Input::inputString(), "ab");
    h.step();
    EXPECT_EQ(Input::inputString(), "");
    EXPECT_EQ(Input::acceleration(), Vec3(0.5f, -0.2f, -0.8f)); // the device keeps its reading
}

// Uses no fixture, because the harness has to be destroyed in the middle of the test. After the
// inner block the facade has nothing bound, and each query must fall back to "not pressed", 0 or
// no touches.
TEST(InputFacade, AnswersNothingWithoutAnInputLayerAndUnbindsWithItsApplication) {
    {
        Harness h;
        InputDriver input(h);
        EXPECT_EQ(Input::current(), &input.system());
    }
    EXPECT_EQ(Input::current(), nullptr);
    EXPECT_FALSE(Input::getKey(Key::A));
    EXPECT_EQ(Input::getAxis("Horizontal"), 0.0f);
    EXPECT_EQ(Input::touchCount(), 0);
}

} // namespace
} // namespace engine
