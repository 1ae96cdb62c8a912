// app/options.h — the command line of the game.
#pragma once
#include <cstdint>
#include <optional>
#include <string>

namespace app {

inline constexpr const char* VERSION = "0.1.0";

/// Exit statuses besides 0 (done), 1 (the race or the game failed) and 2 (a wrong command line).
inline constexpr int EXIT_ANOTHER_COPY = 3;     ///< another copy of the game holds the data folder
inline constexpr int EXIT_RESULT_NOT_SAVED = 4; ///< the race finished, but its reward could not be saved

struct Options {
    bool headless = false; ///< --headless: no window
    bool verbose = false;
    /// --no-quality-probe (or VAROK_NO_QUALITY_PROBE=1): a first launch measures no quality step.
    bool noQualityProbe = false;
    bool showHelp = false;
    std::uint64_t frames = 120;
    bool framesSet = false; ///< --frames was given
    float frameSeconds = 1.0f / 60.0f;
    bool frameTimeSet = false;     ///< --frame-time was given: the window advances by it too
    std::string dataDir;           ///< --data-dir: overrides the app data folder
    std::string raceMap;           ///< --race: a map name; runs one race with the computer driver
    int track = 0;                 ///< --track: the layout of the map
    std::string raceType = "time"; ///< --type: time, section or competition
    /// --quality: the engine quality level for this run only (0..2 the settings' steps, 3 "Fastest").
    std::optional<int> quality;
    bool demo = false;      ///< --demo: the computer driver drives the window race
    std::string telemetry;  ///< --telemetry: the file the race writes its JSON lines to
    std::string windowMap;  ///< --map: the window opens straight into a race on this map
    std::string script;     ///< --script: a file of player steps to play
    bool trackSet = false;  ///< --track was given
    bool checkMaps = false; ///< --check-maps: race every layout of every map headless and report
    std::string exportGhost; ///< --export-ghost: the event whose ghost goes to the exports folder
    std::string importGhost; ///< --import-ghost: a ghost file to take as an imported ghost
    std::string mapPictures; ///< --map-pictures: the folder the layouts' start pictures are drawn into
    std::string error;      ///< set when the command line is wrong

    /// The window opens straight into a race (--map, --track or --demo) instead of the loading screen.
    [[nodiscard]] bool windowRace() const { return !windowMap.empty() || trackSet || demo; }
};

/// The names `--quality` takes, in the order of their values.
inline constexpr const char* QUALITY_NAMES[] = {"BatterySafer", "Medium", "HighEnd", "Fastest"};

[[nodiscard]] Options parseOptions(int argc, char** argv);
[[nodiscard]] std::string usage();

} // namespace app
