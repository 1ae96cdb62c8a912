// app/window_run.h — the game in a desktop window: the career from the loading screen, or one race.
#pragma once
#include "app/options.h"

namespace app {

/// The map of the headless race a machine without a display runs.
inline constexpr const char* TEST_MAP = "Desert";

/// Opens the window and runs the career from the loading screen (a race on `--map` at once) until
/// the player closes it; answers the exit code. Without
/// a display it says so on stderr and runs the headless race on the test map instead; a machine
/// without OpenGL 3.3 answers `WindowBackend::EXIT_NO_OPENGL`.
int runWindowed(const Options& options);

} // namespace app
