// game/driving/touch_gesture.cpp
#include "game/driving/touch_gesture.h"

#include "engine/core/time.h"
#include "engine/input/input.h"

#include <cmath>

using namespace engine;

Routine TouchGesture::CheckHorizontalSwipes(std::function<void()> onLeftSwipe,
                                            std::function<void()> onRightSwipe) {
    // Runs one pass over the touches per frame; the wait at the end of each pass hands control
    // back, and without it the loop would never let the frame finish.
    for (;;) {
        // The list may change under a callback; index by count each time.
        for (int i = 0; i < Input::touchCount(); ++i)
            examine(Input::getTouch(i), onLeftSwipe, onRightSwipe);
        co_await NextFrame{};
    }
}

void TouchGesture::examine(const Touch& touch, const std::function<void()>& onLeftSwipe,
                           const std::function<void()>& onRightSwipe) {
    switch (touch.phase) {
    case TouchPhase::Began:
        couldBeSwipe = true;
        startPos = touch.position;
        swipeStartTime = static_cast<float>(Time::time());
        stationaryForFrames = 0;
        break;
    case TouchPhase::Stationary:
        // A first resting frame after another phase counts 1, so the seventh in a row gives 7 > 6
        // and rules the swipe out; any other phase in between starts the count again.
        if (isContinouslyStationary(6)) couldBeSwipe = false;
        break;
    case TouchPhase::Ended:
        if (isASwipe(touch)) {
            couldBeSwipe = false;
            if (touch.position.x - startPos.x >= 0) {
                if (onRightSwipe) onRightSwipe();
            } else if (onLeftSwipe) {
                onLeftSwipe();
            }
        }
        break;
    default:
        break;
    }
    // Written after the switch because the rest count needs the phase of the touch examined before
    // this one.
    lastPhase = touch.phase;
}

bool TouchGesture::isASwipe(const Touch& touch) const {
    const float elapsed = static_cast<float>(Time::time()) - swipeStartTime;
    // Both limits are strict and height is ignored: with the defaults, 100 pixels sideways fails
    // and 101 passes, however steep the movement.
    return couldBeSwipe && elapsed < settings.maxSwipeTime &&
           std::abs(touch.position.x - startPos.x) > settings.minSwipeDist;
}

bool TouchGesture::isContinouslyStationary(int frames) {
    if (lastPhase == TouchPhase::Stationary)
        ++stationaryForFrames;
    else
        stationaryForFrames = 1;
    return stationaryForFrames > frames;
}
