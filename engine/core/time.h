// engine/core/time.h — game time as the frame loop advances it; never the wall clock.
#pragma once
#include "engine/core/context.h"

#include <cstdint>

namespace engine {

/// All clocks of one application. The frame loop writes it; game code reads it through `Time`.
struct TimeState {
    float deltaTime = 0;          ///< scaled frame time in s (the fixed step inside fixed updates)
    float unscaledDeltaTime = 0;  ///< frame time in s, ignoring the time scale
    double time = 0;              ///< scaled seconds since start
    double unscaledTime = 0;      ///< unscaled seconds since start
    double realtimeSinceStartup = 0;
    float timeScale = 1;
    float fixedDeltaTime = 0.01f; ///< fixed step length in s
    double fixedTime = 0;         ///< scaled time of the last fixed step
    float maximumDeltaTime = 0.1f; ///< scaled time the fixed steps may catch up per frame, in s
    bool inFixedStep = false;
    std::uint64_t frameCount = 0;
};

/// Static facade over the current application's clocks, so game code reads `Time::deltaTime()`.
class Time {
public:
    /// Scaled seconds since the last frame; inside a fixed update, the fixed step.
    [[nodiscard]] static float deltaTime() { return s().inFixedStep ? s().fixedDeltaTime : s().deltaTime; }
    [[nodiscard]] static float unscaledDeltaTime() { return s().unscaledDeltaTime; }
    [[nodiscard]] static float fixedDeltaTime() { return s().fixedDeltaTime; }
    [[nodiscard]] static double time() { return s().inFixedStep ? s().fixedTime : s().time; }
    [[nodiscard]] static double unscaledTime() { return s().unscaledTime; }
    [[nodiscard]] static double realtimeSinceStartup() { return s().realtimeSinceStartup; }
    [[nodiscard]] static float timeScale() { return s().timeScale; }
    /// Negative scales are taken as 0.
    static void setTimeScale(float scale) { s().timeScale = scale < 0 ? 0 : scale; }
    static void setFixedDeltaTime(float seconds) { s().fixedDeltaTime = seconds; }
    [[nodiscard]] static std::uint64_t frameCount() { return s().frameCount; }
    [[nodiscard]] static bool inFixedStep() { return s().inFixedStep; }

    /// The clocks the facade reads: the running application's (the process's own without one).
    [[nodiscard]] static TimeState& state() { return s(); }

private:
    static TimeState& s() { return *EngineContext::active().time; }
};

} // namespace engine
