// game/scenes/quality_measure.h — measures the frame rate of the test map's race, drawn off screen,
// at each graphics quality step: the first launch picks its quality from it.
#pragma once
#include <array>
#include <optional>
#include <string>

namespace quality_measure {

struct Settings {
    int warmupFrames = 20;       ///< loading, uploads and the first frames, not counted
    double secondsPerStep = 1.0; ///< real time drawn per step
    int maxFramesPerStep = 150;  ///< enough on a fast machine
    int width = 1280, height = 720;
    std::string map = "Desert";
};

/// Frames per second at the steps Fast, Good and Best; none when no OpenGL 3.3 context or the test
/// map cannot be drawn (`why` says which). Run it before the game's own application exists: it
/// makes one of its own.
[[nodiscard]] std::optional<std::array<float, 3>> measure(const Settings& settings, std::string& why);

} // namespace quality_measure
