// app/career_run.h — the career from the loading screen on: the build list, the optional script,
// and the headless run of a script.
#pragma once
#include "app/options.h"
#include "app/script_runner.h"

#include <functional>
#include <memory>

namespace engine {
class Application;
class Scene;
} // namespace engine

namespace app {

/// Sets up the build list, adds the script runner when `options.script` is set, and loads the
/// loading screen. Answers the runner (null without a script); false in `ok` (after an error
/// line) when there is no content or the script cannot be read.
ScriptRunner* startCareer(engine::Application& application, const Options& options,
                          std::function<void(engine::Scene&)> dressScene, bool quitAtScriptEnd, bool& ok);

/// The headless career: plays `options.script` from the loading screen; answers the exit code
/// (0, `ScriptRunner::EXIT_SCRIPT_FAILED`, or 1 when it could not start).
int runHeadlessCareer(engine::Application& application, const Options& options);

} // namespace app
