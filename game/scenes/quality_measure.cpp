/*
 * Times the race at three quality steps in an application of its own, drawing to an offscreen
 * context. The race is loaded once; each step then sets its quality, draws uncounted warm-up
 * frames and times further frames against the real clock. A failed context, renderer or map load
 * ends the run with an empty result and a reason.
 */
#include "game/scenes/quality_measure.h"

#include "engine/app/application.h"
#include "engine/physics/physics_world.h"
#include "engine/render/gl_context.h"
#include "engine/render/gl_renderer.h"
#include "game/scenes/race_dressing.h"
#include "game/settings/performance_quality_settings.h"

#include <chrono>
#include <memory>

namespace quality_measure {

std::optional<std::array<float, 3>> measure(const Settings& settings, std::string& why) {
    // Declared outside the inner block so that it outlives the application and its renderer, which
    // are destroyed at the block's end.
    const auto context = engine::GlContext::createOffscreen(why);
    if (!context) return std::nullopt;
    std::array<float, 3> fps{};
    {
        engine::Application app;
        app.screen().width = settings.width;
        app.screen().height = settings.height;
        app.addSubsystem(std::make_unique<engine::PhysicsWorld>());
        auto made = engine::createGlRenderer();
        if (!made) {
            why = "the renderer did not start";
            return std::nullopt;
        }
        engine::Renderer& renderer = app.addSubsystem(std::move(made));
        using Step = PerformanceQualitySettings::QualitySetting;
        PerformanceQualitySettings::SetQualityForThisRun(Step::BatterySafer);
        if (!loadWindowRace(app, settings.map, 0)) {
            why = "the map " + settings.map + " cannot be raced";
            return std::nullopt;
        }
        using Clock = std::chrono::steady_clock;
        for (int step = 0; step < 3; ++step) {
            // The loop number is cast to the enum, so result i belongs to the setting with value
            // i.
            PerformanceQualitySettings::SetQualityForThisRun(static_cast<Step>(step));
            for (int i = 0; i < settings.warmupFrames; ++i)
                app.frame(1.0f / 60);
            // Work left from the warm-up must finish before the clock starts, or it would count
            // against the first timed frame.
            renderer.waitForGpu();
            const auto start = Clock::now();
            int frames = 0;
            double seconds = 0;
            // Whichever limit comes first ends the step: 150 frames in 0.6 s give 250, 30 frames
            // in 1 s give 30.
            while (frames < settings.maxFramesPerStep && seconds < settings.secondsPerStep) {
                app.frame(1.0f / 60);
                // Without this wait the clock would measure how fast frames are queued, not drawn.
                renderer.waitForGpu();
                ++frames;
                seconds = std::chrono::duration<double>(Clock::now() - start).count();
            }
            // With a frame limit of 0 no time passes, and the result is 0 instead of a division by
            // zero.
            fps[static_cast<std::size_t>(step)] = seconds > 0 ? static_cast<float>(frames / seconds) : 0.0f;
        }
        app.quit();
    }
    return fps;
}

} // namespace quality_measure
