/*
 * Picks a gear from the wheel speed, then derives engine speed and torque from how much of that
 * gear's range is used. torqueFactor reads the share stored by the last update, so update comes
 * first.
 */
#include "engine/vehicle/gearbox.h"

#include <algorithm>
#include <cmath>

namespace engine {

void Gearbox::update(float wheelSpeed, bool reverse, float maxSpeedForward, float maxSpeedReverse, float dt) {
    sinceShift_ += dt;
    const float top = std::max(maxSpeedForward, 0.1f);
    if (reverse && wheelSpeed < 0.5f) {
        gear = -1;
    } else if (gear == -1 && (wheelSpeed > -0.5f || !reverse)) {
        gear = 1;
    }
    auto shareIn = [&](int g) {
        const float range = g < 0 ? std::max(maxSpeedReverse, 0.1f) * 1.05f
                                  : top * topSpeedShare[static_cast<std::size_t>(std::clamp(g, 1, GEARS) - 1)];
        return std::abs(wheelSpeed) / range;
    };
    share_ = shareIn(gear);
    if (gear > 0 && sinceShift_ >= shiftTime) {
        // With the default shares, gear 1 is left at 0.9 * 0.27 = 0.243 of top speed, which is
        // 0.54 of gear 2's range, well above the downshift point of 0.4.
        if (share_ > upshiftAt && gear < GEARS) {
            ++gear;
            sinceShift_ = 0;
        } else if (share_ < downshiftAt && gear > 1) {
            --gear;
            sinceShift_ = 0;
        }
        share_ = shareIn(gear);
    }
    rpm = std::clamp(idleRpm + (maxRpm - idleRpm) * share_, idleRpm, maxRpm * 1.1f);
}

float Gearbox::torqueFactor() const {
    if (share_ > 1.06f) return 0; // rev limiter
    return 0.8f + 0.2f * std::sin(3.14159265f * std::min(share_, 1.0f));
}

} // namespace engine
