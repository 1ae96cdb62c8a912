// The career's start as the game runs it headless: the build list, the loading screen and the
// main menu scene up to the menu's state machine started (target: at most 1 s), and one frame of
// the main menu scene with its widgets (target: at most 2 ms CPU), also with the widget draw list the
// window's renderer collects every frame.
#include "engine/app/application.h"
#include "engine/core/log.h"
#include "engine/physics/physics_world.h"
#include "engine/render/ui_collect.h"
#include "engine/scene/scene.h"
#include "engine/scene/scene_manager.h"
#include "engine/storage/store_session.h"
#include "game/menus/menu_state_manager.h"
#include "game/progression/persistent_keys.h"
#include "game/scenes/build_list.h"

#include <benchmark/benchmark.h>

#include <filesystem>
#include <memory>
#include <optional>
#include <vector>

namespace {

namespace fs = std::filesystem;

const fs::path CONTENT = fs::path(VAROK_SOURCE_DIR) / "data";
constexpr float FRAME = 1.0f / 60;

/// A launch on a data folder that has seen its tutorial: loading screen, then the main menu.
struct Launch {
    std::unique_ptr<engine::StoreSession> stores;
    std::unique_ptr<engine::Application> app;
    int frames = 0;

    Launch(const Launch&) = delete;
    Launch& operator=(const Launch&) = delete;
    explicit Launch(const fs::path& saved) {
        stores = std::make_unique<engine::StoreSession>(saved);
        engine::PlayerPrefs::setInt(PersistentKeys::FIRST_START, 0);
        app = std::make_unique<engine::Application>();
        app->addSubsystem(std::make_unique<engine::PhysicsWorld>());
    }
    ~Launch() {
        if (app) app->quit();
        app.reset();
        stores.reset();
    }
    /// False when the menu did not start within a minute of game time.
    bool toMenuReady() {
        if (!BuildList::setUp(app->scenes(), CONTENT)) return false;
        app->scenes().loadScene(0);
        for (; frames < 3600; ++frames) {
            const MenuStateManager* ms = MenuStateManager::Instance();
            if (app->scenes().activeScene().name() == "MainMenu" && ms && ms->hasStarted()) return true;
            app->frame(FRAME);
        }
        return false;
    }
};

fs::path savedFolder(const char* name) {
    fs::path saved = fs::temp_directory_path() / name;
    fs::remove_all(saved);
    return saved;
}

void BM_LaunchToMenuReady(benchmark::State& state) {
    engine::ScopedLogCapture quiet;
    const fs::path saved = savedFolder("varok_bench_menu_launch");
    int frames = 0;
    for (auto _ : state) {
        std::optional<Launch> launch;
        launch.emplace(saved);
        if (!launch->toMenuReady()) {
            state.SkipWithError("the main menu did not start");
            break;
        }
        frames = launch->frames;
        state.PauseTiming(); // tearing the scenes down is not part of the launch
        launch.reset();
        state.ResumeTiming();
    }
    state.counters["frames"] = frames;
}
BENCHMARK(BM_LaunchToMenuReady)->Unit(benchmark::kMillisecond)->Iterations(10);

void menuFrame(benchmark::State& state, bool drawList) {
    engine::ScopedLogCapture quiet;
    Launch launch(savedFolder("varok_bench_menu_frame"));
    if (!launch.toMenuReady()) {
        state.SkipWithError("the main menu did not start");
        return;
    }
    for (int i = 0; i < 120; ++i)
        launch.app->frame(FRAME); // past the page's opening scroll
    std::vector<engine::ui_draw::Item> items;
    for (auto _ : state) {
        launch.app->frame(FRAME);
        if (drawList) engine::ui_draw::collect(items);
    }
    if (drawList) state.counters["widgets_drawn"] = static_cast<double>(items.size());
}
void BM_MenuFrame(benchmark::State& state) {
    menuFrame(state, false);
}
void BM_MenuFrameWithDrawList(benchmark::State& state) {
    menuFrame(state, true);
}
BENCHMARK(BM_MenuFrame)->Unit(benchmark::kMicrosecond)->MeasureProcessCPUTime()->UseRealTime();
BENCHMARK(BM_MenuFrameWithDrawList)->Unit(benchmark::kMicrosecond)->MeasureProcessCPUTime()->UseRealTime();

} // namespace
