// game/driving/steering_buttons.h — the four on-screen buttons of the buttons steering mode.
#pragma once
#include "engine/scene/component.h"

/// The scene binds the press and release events of the left, right, throttle and brake buttons
/// to these handlers. Releasing either steering button centres the steering, even while the
/// other one is still held.
class steeringButtons : public engine::Component {
public:
    float forwardInput = 0; ///< 0 or 1
    float reverseInput = 0; ///< 0 or 1
    float steering = 0;     ///< -1, 0 or 1

    void Leftpressed() { steering = -1; }
    void Leftreleased() { steering = 0; }
    void Righpressed() { steering = 1; }
    void Rightreleased() { steering = 0; }
    void Trottlepressed() { forwardInput = 1; }
    void Trottlereleased() { forwardInput = 0; }
    void Breakpressed() { reverseInput = 1; }
    void Breakreleased() { reverseInput = 0; }

    [[nodiscard]] float getSteerInput() const { return steering; }
    [[nodiscard]] float getForwardInput() const { return forwardInput; }
    [[nodiscard]] float getReverseInput() const { return reverseInput; }
};
