// bench/window/window_race_frames.cpp — saves the same frame of a window race at every quality step,
// to set a change's frames beside the ones before it. The computer drives a fixed number of 1/60 s
// frames, so every run shows the same moment.
//   window_race_frames OUT_DIR [MAP [LAYOUT [FRAMES]]]   (needs a display; writes OUT_DIR/MAP-STEP.png)
#include "game/scenes/race_dressing.h"

#include "engine/app/application.h"
#include "engine/physics/physics_world.h"
#include "engine/render/gl_context.h"
#include "engine/render/gl_renderer.h"
#include "engine/scene/scene_manager.h"
#include "engine/storage/store_session.h"
#include "game/driving/computer_driver.h"
#include "game/settings/performance_quality_settings.h"

#include <cstdio>
#include <cstdlib>
#include <string>

namespace {

using QS = PerformanceQualitySettings::QualitySetting;

bool saveFrame(const std::string& path, QS step, const std::string& map, int layout, int frames) {
    engine::StoreSession store("");
    engine::Application app;
    app.screen().width = 1280;
    app.screen().height = 720;
    app.addSubsystem(std::make_unique<engine::PhysicsWorld>());
    auto made = engine::createGlRenderer();
    if (!made) return false;
    engine::Renderer& renderer = app.addSubsystem(std::move(made));
    PerformanceQualitySettings::SetQuality(step);
    if (!loadWindowRace(app, map, layout)) return false;
    app.scenes().activeScene().createObject("ComputerDriver").addComponent<ComputerDriver>();
    for (int i = 0; i < frames; ++i)
        app.frame(1.0f / 60);
    renderer.waitForGpu();
    return renderer.captureScreenshot(path);
}

} // namespace

int main(int argc, char** argv) {
    if (argc < 2) {
        std::fprintf(stderr, "usage: %s OUT_DIR [MAP [LAYOUT [FRAMES]]]\n", argv[0]);
        return 2;
    }
    const std::string out = argv[1];
    const std::string map = argc > 2 ? argv[2] : "Woods";
    const int layout = argc > 3 ? std::atoi(argv[3]) : 1;
    const int frames = argc > 4 ? std::atoi(argv[4]) : 600;
    std::string error;
    const auto context = engine::GlContext::createOffscreen(error);
    if (!context) {
        std::fprintf(stderr, "no OpenGL 3.3 core context: %s\n", error.c_str());
        return 1;
    }
    int failed = 0;
    for (QS step : {QS::BatterySafer, QS::Medium, QS::HighEnd}) {
        const std::string path = out + "/" + map + "-" + PerformanceQualitySettings::engineLevelName(step) + ".png";
        if (saveFrame(path, step, map, layout, frames))
            std::printf("%s\n", path.c_str());
        else
            ++failed;
    }
    return failed == 0 ? 0 : 1;
}
