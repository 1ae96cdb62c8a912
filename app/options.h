// app/options.h — the command line of the game.
#pragma once
#include <cstdint>
#include <string>

namespace app {

inline constexpr const char* VERSION = "0.1.0";

struct Options {
    bool headless = true;
    bool verbose = false;
    bool showHelp = false;
    std::uint64_t frames = 120;
    float frameSeconds = 1.0f / 60.0f;
    std::string dataDir; ///< --data-dir: overrides the app data folder
    std::string error;   ///< set when the command line is wrong
};

[[nodiscard]] Options parseOptions(int argc, char** argv);
[[nodiscard]] std::string usage();

} // namespace app
