// tests/support/harness.h — a headless application for tests: load a scene, step frames, read the log.
#pragma once
#include "engine/app/application.h"
#include "engine/core/log.h"

#include <functional>
#include <string>

namespace engine {

/// A fresh application context with a captured log. Scenes are added by builder function and
/// loaded at once; frames are stepped with a chosen frame time.
class Harness {
public:
    explicit Harness(ApplicationSettings settings = {});
    ~Harness();

    [[nodiscard]] Application& app() { return app_; }
    [[nodiscard]] SceneManager& scenes() { return app_.scenes(); }
    [[nodiscard]] Scene& scene() { return app_.scenes().activeScene(); }
    [[nodiscard]] CaptureSink& log() { return capture_.sink(); }

    /// Adds a scene to the build list; answers its index.
    int addScene(std::string name, std::function<void(Scene&)> build,
                 std::function<std::vector<std::function<void()>>()> prepare = {});
    /// Adds and loads a scene at once; its objects start in the first stepped frame.
    Scene& loadScene(std::string name, std::function<void(Scene&)> build);

    /// Runs `frames` frames of `frameSeconds` each (unscaled).
    void step(int frames = 1, float frameSeconds = DEFAULT_FRAME);
    /// Runs frames of `frameSeconds` until `seconds` of unscaled time have passed.
    void stepSeconds(float seconds, float frameSeconds = DEFAULT_FRAME);
    /// Runs frames until `condition` is true or `maxFrames` ran; answers whether it became true.
    bool stepUntil(const std::function<bool()>& condition, int maxFrames = 100000,
                   float frameSeconds = DEFAULT_FRAME);

    static constexpr float DEFAULT_FRAME = 1.0f / 60.0f;

private:
    ScopedLogCapture capture_;
    Application app_;
};

} // namespace engine
