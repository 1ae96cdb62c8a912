// app/main.cpp — parses flags, picks a backend, starts the first scene.
#include "app/career_run.h"
#include "app/ghost_exchange_run.h"
#include "app/headless_race.h"
#include "app/map_check_run.h"
#include "app/options.h"
#include "app/window_run.h"
#include "engine/app/application.h"
#include "engine/app/headless_backend.h"
#include "engine/app/quit_signals.h"
#include "engine/audio/audio_system.h"
#include "engine/core/log.h"
#include "engine/scene/component.h"
#include "engine/storage/app_paths.h"
#include "engine/storage/folder_lock.h"
#include "engine/storage/store_session.h"
#include "game/scenes/map_pictures.h"

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>

#include <unistd.h>

namespace {

/// The first scene of a headless run without a race or a script: reports that the frame loop runs.
class BootProbe final : public engine::Component {
public:
    int frames = 0;

protected:
    void Start() override { engine::logInfo("boot: first scene started"); }
    void Update() override { ++frames; }
};

} // namespace

int main(int argc, char** argv) {
    const app::Options options = app::parseOptions(argc, argv);
    if (options.showHelp) {
        std::fputs(app::usage().c_str(), stdout);
        return 0;
    }
    if (!options.error.empty()) {
        std::fprintf(stderr, "%s\n%s", options.error.c_str(), app::usage().c_str());
        return 2;
    }
    engine::installQuitSignals();
    engine::Log::instance().addSink(std::make_shared<engine::StderrSink>(
        options.verbose ? engine::LogLevel::Info : engine::LogLevel::Warning));

    // The check races with stores of its own, so it never touches the player's progress.
    std::filesystem::path checkData;
    if (options.checkMaps && options.dataDir.empty()) {
        checkData = std::filesystem::temp_directory_path() / ("varok-check-maps-" + std::to_string(getpid()));
        std::error_code ec;
        std::filesystem::remove_all(checkData, ec);
    }
    engine::AppPaths::setCurrent(
        engine::AppPaths::resolve(checkData.empty() ? options.dataDir : checkData.string()));
    const std::filesystem::path& data = engine::AppPaths::current().data;
    // Two copies on one folder would overwrite each other's progress; the second one leaves at once.
    const engine::FolderLock lock(data);
    if (lock.state() == engine::FolderLock::State::HeldByAnother) {
        std::fprintf(stderr, "Another copy of Varok Off-Road is running on the data folder %s; exiting\n",
                     data.c_str());
        return app::EXIT_ANOTHER_COPY;
    }
    // The log of the last run stays next to the saved data, for bug reports.
    auto logFile = std::make_shared<engine::FileSink>((data / "varok.log").string(), /*truncate=*/true);
    if (logFile->isOpen()) engine::Log::instance().addSink(logFile);
    // Opened before the application so the last hooks of its objects still reach the disk.
    engine::StoreSession stores(data);
    if (!options.exportGhost.empty()) return app::runExportGhost(options);
    if (!options.importGhost.empty()) return app::runImportGhost(options);
    if (!options.mapPictures.empty()) {
        const int written = map_pictures::render(options.mapPictures);
        std::printf("map-pictures: %d pictures written to %s\n", std::max(written, 0), options.mapPictures.c_str());
        return written > 0 ? 0 : 1;
    }
    if (options.checkMaps) {
        const int code = app::runMapCheck(options);
        if (!checkData.empty()) {
            std::error_code ec;
            std::filesystem::remove_all(checkData, ec);
        }
        return code;
    }
    if (!options.headless && options.raceMap.empty()) return app::runWindowed(options);
    engine::Application application;
    if (!options.script.empty()) {
        const int code = app::runHeadlessCareer(application, options);
        application.quit();
        return code;
    }
    application.addSubsystem(std::make_unique<engine::AudioSystem>()); // headless: silent, paced by frames
    if (!options.raceMap.empty()) {
        const int code = runHeadlessRace(application, options);
        application.quit();
        return code;
    }
    BootProbe* probe = nullptr;
    application.scenes().addScene(
        {"Boot",
         [&](engine::Scene& scene) { probe = &scene.createObject("Boot").addComponent<BootProbe>(); },
         {}});
    application.scenes().loadScene(0);

    engine::HeadlessBackend backend(application);
    const auto frames = backend.run({options.frameSeconds, options.frames});
    std::printf("Varok Off-Road %s: ran %llu frames headless (%.2f s of game time) in scene '%s'; "
                "%d objects, %d components, %d frame updates\n",
                app::VERSION, static_cast<unsigned long long>(frames), application.time().time,
                application.scenes().activeScene().name().c_str(),
                static_cast<int>(application.scenes().activeScene().objects().size()),
                application.scenes().componentCount(), probe ? probe->frames : 0);
    application.quit();
    return 0;
}
