// game/driving/touch_gesture.h — tells horizontal swipes from taps and resting fingers (the garage).
#pragma once
#include "engine/core/math.h"
#include "engine/core/routine.h"
#include "engine/input/input_types.h"

#include <functional>

/// A touch is a swipe when it lifts less than `maxSwipeTime` after it landed, more than
/// `minSwipeDist` pixels to the side of where it landed, and did not rest for 7 frames in a row.
class TouchGesture {
public:
    class GestureSettings {
    public:
        float minSwipeDist = 100; ///< screen pixels
        float maxSwipeTime = 10;  ///< seconds
    };

    GestureSettings settings;
    float swipeStartTime = 0; ///< engine clock (scaled s) when the current touch began
    bool couldBeSwipe = false;
    engine::Vec2 startPos{0};
    int stationaryForFrames = 0;
    engine::TouchPhase lastPhase = engine::TouchPhase::Ended;

    /// Runs every frame until its owner stops it, examining each current touch in order. The
    /// gesture must outlive the routine.
    [[nodiscard]] engine::Routine CheckHorizontalSwipes(std::function<void()> onLeftSwipe,
                                                        std::function<void()> onRightSwipe);
    /// Whether the ended touch is a swipe by distance, time and rest.
    [[nodiscard]] bool isASwipe(const engine::Touch& touch) const;
    /// Counts a stationary frame (1 when the touch examined last was not stationary too) and
    /// answers whether the count now exceeds `frames`.
    [[nodiscard]] bool isContinouslyStationary(int frames);

    /// One touch of one frame, as the routine examines it.
    void examine(const engine::Touch& touch, const std::function<void()>& onLeftSwipe,
                 const std::function<void()>& onRightSwipe);
};
