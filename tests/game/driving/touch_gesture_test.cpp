// tests/game/driving/touch_gesture_test.cpp — which touches count as horizontal swipes.
#include "tests/support/input_driver.h"
#include "game/driving/touch_gesture.h"

#include <gtest/gtest.h>

namespace {

using engine::Vec2;

// Plays scripted finger movements, frame by frame, against the swipe routine of TouchGesture and
// counts its callbacks. The component starts that routine and keeps its handle, so a scene needs
// one step after loading before the first touch. The last test needs no scene and calls the
// stationary counter directly.
class SwipeListener : public engine::Component {
public:
    TouchGesture gesture;
    int left = 0, right = 0;
    engine::RoutineId routine;

protected:
    void Start() override {
        routine = startRoutine(gesture.CheckHorizontalSwipes([this] { ++left; }, [this] { ++right; }));
    }
};

// One row of the table. The distances are totals, spread evenly over the moving frames: 150 pixels
// in 5 frames is 30 a frame. The left and right fields hold the expected number of callbacks.
struct Gesture {
    int restFrames; // frames the finger rests right after landing
    float dx;       // sideways distance, pixels, covered in `moveFrames` moving frames
    float dy;
    int moveFrames;
    float frameSeconds;
    int left, right;
    const char* what;
};

TEST(TouchGesture, HorizontalSwipes) {
    const Gesture cases[] = {
        {0, 150, 0, 5, 1 / 60.f, 0, 1, "quick swipe right"},
        {0, -150, 0, 5, 1 / 60.f, 1, 0, "quick swipe left"},
        {0, 150, 400, 5, 1 / 60.f, 0, 1, "diagonal: only the sideways part counts"},
        {0, 100, 0, 5, 1 / 60.f, 0, 0, "exactly the minimum distance is not enough"},
        {0, 101, 0, 5, 1 / 60.f, 0, 1, "just past the minimum distance"},
        {0, 30, 300, 5, 1 / 60.f, 0, 0, "vertical"},
        {6, 150, 0, 5, 1 / 60.f, 0, 1, "rested 6 frames: still a swipe"},
        {7, 150, 0, 5, 1 / 60.f, 0, 0, "rested 7 frames: never a swipe"},
        {0, 150, 0, 12, 1.0f, 0, 0, "slower than 10 s"},
        {0, 150, 0, 8, 1.0f, 0, 1, "within 10 s"},
    };
    for (const Gesture& g : cases) {
        SCOPED_TRACE(g.what);
        engine::Harness h;
        engine::InputDriver input(h);
        SwipeListener* listener = nullptr;
        h.loadScene("Garage",
                    [&](engine::Scene& s) { listener = &s.createObject("L").addComponent<SwipeListener>(); });
        h.step();
        const Vec2 start{400, 300};
        input.touchBegin(1, start);
        // The landing gets a frame of its own, so the rest frames that follow are counted apart
        // from it.
        h.step(1, g.frameSeconds);
        h.step(g.restFrames, g.frameSeconds);
        for (int i = 1; i <= g.moveFrames; ++i) {
            // Each position is worked out from the start, not added to the last one, so the final
            // frame covers exactly the row's distance. The 100 and 101 pixel rows depend on that.
            input.touchMove(1, start + Vec2(g.dx, g.dy) * (static_cast<float>(i) / g.moveFrames));
            h.step(1, g.frameSeconds);
        }
        input.touchEnd(1, start + Vec2(g.dx, g.dy));
        // The extra frames also give a swipe counted twice the chance to show up.
        h.step(3, g.frameSeconds);
        EXPECT_EQ(listener->left, g.left);
        EXPECT_EQ(listener->right, g.right);
    }
}

TEST(TouchGesture, StoppingTheRoutineStopsTheCallbacks) {
    engine::Harness h;
    engine::InputDriver input(h);
    SwipeListener* listener = nullptr;
    h.loadScene("Garage",
                [&](engine::Scene& s) { listener = &s.createObject("L").addComponent<SwipeListener>(); });
    h.step();
    auto swipe = [&] {
        input.touchBegin(1, {100, 100});
        h.step();
        input.touchMove(1, {300, 100});
        h.step();
        input.touchEnd(1, {300, 100});
        h.step(2);
    };
    swipe();
    // Shows that this very movement counts while the routine runs; otherwise an unchanged count
    // after stopping would mean nothing.
    ASSERT_EQ(listener->right, 1);
    listener->stopRoutine(listener->routine);
    swipe();
    EXPECT_EQ(listener->right, 1);
}

TEST(TouchGesture, StationaryCountRestartsAfterAnyOtherPhase) {
    TouchGesture g;
    g.lastPhase = engine::TouchPhase::Moved;
    // A phase other than Stationary sets the count to 1, not 0. The answer turns true only once
    // the count exceeds the argument, so with 2 it takes the third call.
    EXPECT_FALSE(g.isContinouslyStationary(2)); // 1
    g.lastPhase = engine::TouchPhase::Stationary;
    EXPECT_FALSE(g.isContinouslyStationary(2)); // 2
    EXPECT_TRUE(g.isContinouslyStationary(2));  // 3
    g.lastPhase = engine::TouchPhase::Moved;
    EXPECT_FALSE(g.isContinouslyStationary(2));
    EXPECT_EQ(g.stationaryForFrames, 1);
}

} // namespace
