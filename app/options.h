// app/options.h — the command line of the game.
#pragma once
#include <cstdint>
#include <string>

namespace app {

inline constexpr const char* VERSION = "0.1.0";

struct Options {
    bool headless = false; ///< --headless: no window
    bool verbose = false;
    bool showHelp = false;
    std::uint64_t frames = 120;
    bool framesSet = false; ///< --frames was given
    float frameSeconds = 1.0f / 60.0f;
    std::string dataDir;           ///< --data-dir: overrides the app data folder
    std::string raceMap;           ///< --race: a map name; runs one race with the computer driver
    int track = 0;                 ///< --track: the layout of the map
    std::string raceType = "time"; ///< --type: time, section or competition
    std::string windowMap;         ///< --map: the window opens straight into a race on this map
    std::string script;            ///< --script: a file of player steps to play
    std::string error;             ///< set when the command line is wrong
};

[[nodiscard]] Options parseOptions(int argc, char** argv);
[[nodiscard]] std::string usage();

} // namespace app
