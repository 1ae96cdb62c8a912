/*
 * Forwards window queries and changes to four callbacks held in one static, which install replaces
 * and the static reset empties; without a window, queries give false or 0 x 0 and changes are
 * ignored.
 */
#include "game/settings/display_settings.h"

#include "engine/core/static_state.h"

namespace {
DisplaySettings::Window& window() {
    static DisplaySettings::Window w;
    return w;
}
engine::StaticReset reset{[] { window() = {}; }};
} // namespace

void DisplaySettings::install(Window w) {
    window() = std::move(w);
}

// All four are required, since calling an empty std::function throws.
bool DisplaySettings::available() {
    const Window& w = window();
    return w.fullscreen && w.setFullscreen && w.size && w.setSize;
}

bool DisplaySettings::fullscreen() {
    return available() && window().fullscreen();
}

void DisplaySettings::setFullscreen(bool on) {
    if (available()) window().setFullscreen(on);
}

DisplaySettings::Size DisplaySettings::windowSize() {
    return available() ? window().size() : Size{};
}

void DisplaySettings::setWindowSize(Size size) {
    if (available()) window().setSize(size);
}

// From 1600 x 900 (index 1) it goes to 1920 x 1080; from the last entry, (3 + 1) % 4 wraps to 1280
// x 720.
DisplaySettings::Size DisplaySettings::nextSize() {
    const Size now = windowSize();
    for (std::size_t i = 0; i < SIZES.size(); ++i)
        if (SIZES[i] == now) return SIZES[(i + 1) % SIZES.size()];
    return SIZES[0];
}

const char* DisplaySettings::modeText() {
    if (!available()) return "-";
    return fullscreen() ? "Fullscreen" : "Window";
}
