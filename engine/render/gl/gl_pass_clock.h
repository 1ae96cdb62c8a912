// engine/render/gl/gl_pass_clock.h — private to the renderer: the time each pass of a frame takes,
// for finding where a frame goes (VAROK_RENDER_PROFILE=1). Off, it costs one branch per pass.
#pragma once
#include <chrono>

namespace engine::gl {

enum class Pass { Shadows, Terrain, Track, Props, Car, Ghost, Sky, Particles, Post, Ui, Count };

class PassClock {
public:
    /// On when the environment asks for it (VAROK_RENDER_PROFILE=N: a report of each pass's mean
    /// every N frames).
    PassClock();
    [[nodiscard]] bool on() const { return on_; }
    /// Starts a frame's timing (waits for what came before).
    void begin();
    /// Waits for the GPU and books the time since the last lap to `pass`.
    void lap(Pass pass);
    /// Ends a frame; logs the means now and then.
    void end();

private:
    bool on_ = false;
    int reportEvery_ = 300;
    int frames_ = 0;
    double ms_[static_cast<int>(Pass::Count)] = {};
    double frameMs_ = 0;
    std::chrono::steady_clock::time_point start_, last_;
};

} // namespace engine::gl
