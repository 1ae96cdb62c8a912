// game/scenes/map_check.h — races every layout of every map headless with the computer driver, to
// show that each one can be driven to its finish.
#pragma once
#include "engine/core/math.h"

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

/// How one layout went.
struct LayoutCheck {
    std::string map;
    int layout = 0;
    std::string name;
    bool loaded = false;   ///< false when the race could not start (the log says why)
    bool finished = false; ///< crossed the finish line of the last round within the frame limit
    int gatesReached = 0;  ///< gate passes over every round
    int gatesTotal = 0;    ///< gates × rounds
    float time = 0;        ///< s on the race clock
    std::vector<engine::Vec3> stuckPoints; ///< where the driver got stuck and backed up
    int cameraInGround = 0;      ///< frames whose race camera stood below the ground under it
    float lowestCamera = 1e9f;   ///< m, the least height of the race camera above the ground
};

struct MapCheckOptions {
    float frameSeconds = 1.0f / 30.0f; ///< fixed game time per frame
    std::uint64_t maxFrames = 20000;   ///< per layout
    /// Maps to check by name; empty for every map with a file in the content folder.
    std::vector<std::string> maps;
};

/// Races each usable layout of each map (one fresh application per layout) and calls `report`
/// after each. Map-file errors are logged with file and field as when the game reads them. Answers
/// every layout's check; a map file that cannot be read adds one entry that is not `loaded`.
std::vector<LayoutCheck> checkMaps(const MapCheckOptions& options,
                                   const std::function<void(const LayoutCheck&)>& report = {});

/// One line for a check: map, layout, gates reached of all, time, stuck points, the frames the
/// camera spent in the ground.
[[nodiscard]] std::string describe(const LayoutCheck& check);
