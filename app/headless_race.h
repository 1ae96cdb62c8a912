// app/headless_race.h — one race without a window: the chosen map, layout and event type, driven
// by the computer driver to the finish; the scene's finish screen stores the result once, and the
// app prints that screen's texts and what the stores now hold.
#pragma once
#include "app/options.h"

#include <string>

namespace engine {
class Application;
}

namespace app {

/// Runs the race of `options` in `application`; answers the process exit code (0 when the race
/// finished and its reward was saved, 1 when it could not start or did not finish within the frame
/// limit, `EXIT_RESULT_NOT_SAVED` when it finished but the stores could not keep its reward).
int runHeadlessRace(engine::Application& application, const Options& options);

} // namespace app
