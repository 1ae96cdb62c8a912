// engine/vehicle/gearbox.h — engine speed and an automatic gearbox.
#pragma once
#include <array>

namespace engine {

/// Engine speed follows the driven wheels through the selected gear; the box shifts up near the
/// top of a gear and down near its bottom, and never hunts between two gears. Gears are given as
/// the share of the car's top speed each reaches at `maxRpm`, so retuning the top speed keeps the
/// shift pattern.
struct Gearbox {
    static constexpr int GEARS = 5;
    std::array<float, GEARS> topSpeedShare{0.27f, 0.45f, 0.63f, 0.82f, 1.04f};
    float idleRpm = 900;
    float maxRpm = 6200;
    /// Shift up above this share of a gear's range, down below the other.
    float upshiftAt = 0.9f;
    float downshiftAt = 0.4f;
    /// Seconds between two shifts.
    float shiftTime = 0.35f;

    /// 1..GEARS forward, -1 reverse.
    int gear = 1;
    float rpm = 900;

    /// `wheelSpeed`: surface speed of the driven wheels, m/s (negative rolling backwards);
    /// `reverse`: the driver asks to go backwards.
    void update(float wheelSpeed, bool reverse, float maxSpeedForward, float maxSpeedReverse, float dt);
    /// Share of the peak drive force the engine gives at the current speed: highest mid-range,
    /// 0 past the rev limit.
    [[nodiscard]] float torqueFactor() const;

private:
    float sinceShift_ = 1e9f;
    float share_ = 0; // 0..1 of the current gear's range
};

} // namespace engine
