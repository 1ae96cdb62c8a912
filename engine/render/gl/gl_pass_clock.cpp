/*
 * Measures how many milliseconds each pass of a frame takes, by waiting for the GPU and reading a
 * steady clock at each boundary. A frame calls begin, then lap after each pass, then end; a lap
 * books the time since the previous one, and end logs the means once enough frames are summed. The
 * waits stall the frame, so every call returns at once while the clock is off.
 */
#include "engine/render/gl/gl_pass_clock.h"

#include "engine/core/log.h"

#include <epoxy/gl.h>

#include <cstdio>
#include <cstdlib>
#include <iterator>
#include <string>

namespace engine::gl {

namespace {
constexpr const char* NAMES[] = {"shadows", "terrain", "track", "props",   "car",    "ghost",
                                  "sky",     "particles", "post", "ui"};
// This checks the count only: the names must also be kept in the order of Pass, which indexes
// them.
static_assert(std::size(NAMES) == static_cast<std::size_t>(Pass::Count));
} // namespace

PassClock::PassClock() {
    // The value is how many frames each report covers (1: every frame); 300 when not a number.
    const char* v = std::getenv("VAROK_RENDER_PROFILE");
    if (!v || !*v || std::string(v) == "0") return;
    on_ = true;
    const long every = std::strtol(v, nullptr, 10);
    reportEvery_ = every > 0 ? static_cast<int>(every) : 300;
}

void PassClock::begin() {
    if (!on_) return;
    glFinish();
    start_ = last_ = std::chrono::steady_clock::now();
}

void PassClock::lap(Pass pass) {
    if (!on_) return;
    glFinish();
    const auto now = std::chrono::steady_clock::now();
    ms_[static_cast<int>(pass)] += std::chrono::duration<double, std::milli>(now - last_).count();
    last_ = now;
}

void PassClock::end() {
    if (!on_) return;
    // The frame runs from begin to its last lap, so work done after that lap is not counted.
    frameMs_ += std::chrono::duration<double, std::milli>(last_ - start_).count();
    if (++frames_ < reportEvery_) return;
    std::string line = "[render] ms per frame over " + std::to_string(frames_) + " frames:";
    char buf[48];
    for (int i = 0; i < static_cast<int>(Pass::Count); ++i) {
        std::snprintf(buf, sizeof buf, " %s %.2f", NAMES[i], ms_[i] / frames_);
        line += buf;
        ms_[i] = 0;
    }
    std::snprintf(buf, sizeof buf, "; drawing %.2f", frameMs_ / frames_);
    logInfo(line + buf);
    frames_ = 0;
    frameMs_ = 0;
}

} // namespace engine::gl
