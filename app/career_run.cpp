/*
 * Brings the game up at the loading screen and optionally lets a script of player steps drive it.
 * One entry point prepares an application that its caller goes on to run; the other adds input,
 * events, physics and audio itself, runs the headless loop and turns the outcome into an exit
 * code. Both need the content folder and a registered build list before the first scene can load.
 * The script runner is handed to the application, which owns it from then on.
 */
#include "app/career_run.h"

#include "engine/app/application.h"
#include "engine/app/headless_backend.h"
#include "engine/audio/audio_system.h"
#include "engine/core/log.h"
#include "engine/input/input_system.h"
#include "engine/physics/physics_world.h"
#include "engine/scene/scene_manager.h"
#include "engine/ui/event_system.h"
#include "game/cars/data_folder.h"
#include "game/events/build_numbers.h"
#include "game/scenes/build_list.h"
#include "game/scenes/race_start.h"

#include <cstdio>

namespace app {

ScriptRunner* startCareer(engine::Application& application, const Options& options,
                          std::function<void(engine::Scene&)> dressScene, bool quitAtScriptEnd, bool& ok) {
    // Stays false on the early returns below. Null alone does not mean failure, since a run
    // without a script also answers null, so callers have to test `ok`.
    ok = false;
    const std::optional<std::filesystem::path> content = DataFolder::find();
    if (!content) return nullptr;
    ScriptRunner* runner = nullptr;
    if (!options.script.empty()) {
        std::optional<std::vector<ScriptRunner::Step>> steps = ScriptRunner::load(options.script);
        if (!steps) return nullptr;
        // The returned pointer does not own the runner and must not outlive the application.
        runner = &application.addSubsystem(
            std::make_unique<ScriptRunner>(application, std::move(*steps), quitAtScriptEnd));
    }
    engine::SceneManager& scenes = application.scenes();
    if (!BuildList::setUp(scenes, *content, std::move(dressScene))) return nullptr;
    ok = scenes.loadScene(BuildNumbers::BUILD_NUMBER_LOADING_SCREEN);
    return runner;
}

int runHeadlessCareer(engine::Application& application, const Options& options) {
    // The script's steps feed the input layer before it reads this frame's events.
    bool ok = false;
    std::optional<std::vector<ScriptRunner::Step>> steps = ScriptRunner::load(options.script);
    if (!steps) return 1;
    auto& runner =
        application.addSubsystem(std::make_unique<ScriptRunner>(application, std::move(*steps), true));
    application.addSubsystem(std::make_unique<engine::InputSystem>());
    application.addSubsystem(std::make_unique<engine::EventSystem>());
    application.addSubsystem(std::make_unique<engine::PhysicsWorld>());
    application.addSubsystem(std::make_unique<engine::AudioSystem>()); // silent, paced by frames
    const std::optional<std::filesystem::path> content = DataFolder::find();
    if (!content) return 1;
    engine::SceneManager& scenes = application.scenes();
    // The path is copied into the callback, so the callback does not depend on the lifetime of
    // `options`.
    auto withTelemetry = [telemetry = options.telemetry](engine::Scene& scene) {
        if (BuildNumbers::mapFromName(scene.name())) addTelemetry(scene, telemetry);
    };
    if (!BuildList::setUp(scenes, *content, withTelemetry)) return 1;
    ok = scenes.loadScene(BuildNumbers::BUILD_NUMBER_LOADING_SCREEN);
    if (!ok) return 1;
    engine::HeadlessBackend backend(application);
    // A limit of 0 runs until the game quits. Without the `framesSet` test the default frame count
    // would cut a longer script short.
    const auto frames = backend.run({options.frameSeconds, options.framesSet ? options.frames : 0});
    std::printf(
        "Varok Off-Road %s: played %s headless in %llu frames (%.2f s of game time), ending in scene '%s'\n",
        VERSION, options.script.c_str(), static_cast<unsigned long long>(frames), application.time().time,
        application.scenes().activeScene().name().c_str());
    // Exit code 0 with steps left means the loop stopped at its limit, for example `--frames 100`
    // with a script that needs 500. A quit requested by the game is not counted as that failure.
    if (runner.exitCode() == 0 && !runner.finished() && !application.quitRequested()) {
        std::fprintf(stderr, "script: the frame limit ended the run before the script did\n");
        return ScriptRunner::EXIT_SCRIPT_FAILED;
    }
    return runner.exitCode();
}

} // namespace app
