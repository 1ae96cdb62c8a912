// engine/app/headless_backend.h — runs the frame loop without a window, at a chosen frame time.
#pragma once
#include <cstdint>

namespace engine {

class Application;

struct HeadlessRunSettings {
    float frameSeconds = 1.0f / 60.0f;
    /// 0: until the application asks to quit.
    std::uint64_t maxFrames = 0;
};

/// No window, no GPU, no devices, no sound: the same game code, stepped as fast as it goes.
class HeadlessBackend {
public:
    explicit HeadlessBackend(Application& app) : app_(&app) {}
    /// Runs frames until the application quits or `maxFrames` ran; answers the frames run.
    std::uint64_t run(const HeadlessRunSettings& settings);
private:
    Application* app_;
};

} // namespace engine
