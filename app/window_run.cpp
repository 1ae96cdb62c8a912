#include "app/window_run.h"

#include "app/career_run.h"
#include "app/headless_race.h"
#include "app/window_prefs.h"
#include "engine/app/application.h"
#include "engine/app/sdl_devices.h"
#include "engine/app/window_backend.h"
#include "engine/audio/audio_device.h"
#include "engine/audio/audio_system.h"
#include "engine/core/log.h"
#include "engine/input/input_system.h"
#include "engine/physics/physics_world.h"
#include "engine/render/gl_renderer.h"
#include "engine/storage/app_paths.h"
#include "engine/scene/scene.h"
#include "engine/scene/scene_manager.h"
#include "engine/scene/scene_object.h"
#include "engine/storage/store_session.h"
#include "engine/ui/event_system.h"
#include "game/driving/computer_driver.h"
#include "game/events/build_numbers.h"
#include "game/scenes/menu_pictures.h"
#include "game/scenes/quality_measure.h"
#include "game/scenes/race_dressing.h"
#include "game/scenes/race_start.h"
#include "game/settings/display_settings.h"
#include "game/settings/performance_quality_settings.h"
#include "game/settings/quality_probe.h"

#include <array>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string>

namespace app {

namespace {

// The display the player asked for, for the message when it cannot be opened.
std::string displayName() {
    // An unset and an empty DISPLAY both give an empty string, which selects the message that
    // names no display.
    const char* display = std::getenv("DISPLAY");
    return display && *display ? display : "";
}

// A first launch measures each quality step, unless told not to or run by a script (which must
// play the same on every machine) or for one race.
bool wantsQualityProbe(const Options& options) {
    const char* off = std::getenv("VAROK_NO_QUALITY_PROBE");
    // Any text but "0" in the variable turns the measurement off, so "1" and "no" both do, while
    // an empty value counts as unset.
    if (options.noQualityProbe || (off && *off && std::string(off) != "0")) return false;
    if (options.quality || !options.script.empty() || options.frameTimeSet || options.windowRace())
        return false;
    // A stored quality setting means this is not a first launch. Without a current store session
    // that cannot be looked up, so nothing is measured.
    return engine::StoreSession::hasCurrent() &&
           !engine::PlayerPrefs::hasKey(PerformanceQualitySettings::PERFORMANCE_SETTING_PLAYER_PREF_KEY);
}

} // namespace

int runWindowed(const Options& options) {
    // Before the game's application: the measurement makes its own, off screen.
    std::optional<std::array<float, 3>> measured;
    if (wantsQualityProbe(options)) {
        std::string why;
        measured = quality_measure::measure({}, why);
        if (!measured) engine::logWarning("[settings] the first start measured no quality step: " + why);
    }
    engine::Application application;
    auto window = std::make_unique<engine::WindowBackend>(application);
    const int opened = window->open(storedWindowSettings());
    if (opened == engine::WindowBackend::EXIT_NO_DISPLAY) {
        const std::string display = displayName();
        if (display.empty())
            std::fprintf(stderr,
                         "No display to open the game window on: running the headless race on %s instead.\n",
                         TEST_MAP);
        else
            std::fprintf(stderr,
                         "The display \"%s\" could not be opened: running the headless race on %s instead.\n",
                         display.c_str(), TEST_MAP);
        window.reset();
        application.addSubsystem(std::make_unique<engine::AudioSystem>()); // silent, paced by frames
        Options headless = options;
        headless.raceMap = TEST_MAP;
        return runHeadlessRace(application, headless);
    }
    if (opened != engine::WindowBackend::EXIT_OK) return opened;
    rememberWindowState(*window);
    DisplaySettings::install({[w = window.get()] { return w->fullscreen(); },
                              [w = window.get()](bool on) { w->setFullscreen(on); },
                              [w = window.get()] {
                                  const engine::WindowSize size = w->state().size;
                                  return DisplaySettings::Size{size.width, size.height};
                              },
                              [w = window.get()](DisplaySettings::Size size) {
                                  w->setWindowSize({size.width, size.height});
                              },
                              [w = window.get()](DisplaySettings::Size size) {
                                  const engine::WindowSize wanted{size.width, size.height};
                                  return engine::fitWindowSize(wanted, w->usableArea()) == wanted;
                              }});
    if (options.frameTimeSet) window->setFixedFrameSeconds(options.frameSeconds);

    // Devices first, so every later module sees this frame's input; the renderer draws what
    // physics moved.
    auto& input = application.addSubsystem(std::make_unique<engine::InputSystem>());
    application.addSubsystem(std::make_unique<engine::EventSystem>());
    const std::unique_ptr<engine::SdlDevices> devices = engine::SdlDevices::connect(*window, input);
    application.addSubsystem(std::make_unique<engine::PhysicsWorld>());
    application.addSubsystem(std::make_unique<engine::AudioSystem>(engine::makeSdlAudioDevice()));
    engine::GlRendererSettings settings;
    settings.presentToWindow = true;
    settings.programCacheDir = (engine::AppPaths::current().cache / "programs").string();
    std::unique_ptr<engine::Renderer> renderer = engine::createGlRenderer(settings);
    if (!renderer) return engine::WindowBackend::EXIT_NO_OPENGL; // the renderer said why
    application.addSubsystem(std::move(renderer));
    (void)PerformanceQualitySettings::SelectedQuality(); // the stored step picks the engine level
    if (measured) {
        const quality_probe::Step step = quality_probe::pickStep(*measured);
        quality_probe::apply({step, *measured});
        engine::logInfo("[settings] " + quality_probe::describe());
    }
    if (options.quality)
        PerformanceQualitySettings::SetQualityForThisRun(
            static_cast<PerformanceQualitySettings::QualitySetting>(*options.quality));

    if (options.windowRace()) {
        const std::string map = options.windowMap.empty() ? TEST_MAP : options.windowMap;
        // Raced under the career's own event on that layout, so its result reads as that event.
        if (!loadWindowRace(application, map, options.track, RaceEventName::MenuEvent)) return 1;
        engine::Scene& scene = application.scenes().activeScene();
        // The computer is the car's input source; the keys still reach the camera and the pause menu.
        if (options.demo) scene.createObject("ComputerDriver").addComponent<ComputerDriver>();
        addTelemetry(scene, options.telemetry);
        const int code = window->run(options.framesSet ? options.frames : 0);
        std::printf("Varok Off-Road %s: ran %llu frames in a window on %s\n", VERSION,
                    static_cast<unsigned long long>(application.time().frameCount), map.c_str());
        application.quit();
        return code;
    }
    // The career: every race scene the loading screen opens is dressed for drawing.
    registerMenuPictures();
    bool ok = false;
    ScriptRunner* script = startCareer(
        application, options,
        [telemetry = options.telemetry](engine::Scene& scene) {
            if (!BuildNumbers::mapFromName(scene.name())) return;
            dressRaceScene(scene);
            addTelemetry(scene, telemetry);
        },
        false, ok);
    if (!ok) return 1;
    // A script plays as a player at the keyboard and mouse: through the window system's queue.
    if (script)
        script->useDevices(
            {[&devices = *devices](engine::Key key, bool down) { devices.pushKey(key, down); },
             [&devices = *devices](engine::Vec2 at, bool down) { devices.pushPointer(at, down); }});
    int code = window->run(options.framesSet ? options.frames : 0);
    if (script && script->exitCode() != 0) code = script->exitCode();
    std::printf("Varok Off-Road %s: ran %llu frames in a window, ending in scene '%s'\n", VERSION,
                static_cast<unsigned long long>(application.time().frameCount),
                application.scenes().activeScene().name().c_str());
    application.quit();
    return code;
}

} // namespace app
