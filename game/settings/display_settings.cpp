/*
 * Passes window requests on to functions installed from outside, so the settings can run where
 * there is no window. The queries and setters check `available` first and otherwise answer with a
 * neutral value or do nothing. `nextSize` steps through what `offeredSizes` lets through.
 */
#include "game/settings/display_settings.h"

#include "engine/core/static_state.h"

namespace {
DisplaySettings::Window& window() {
    static DisplaySettings::Window w;
    return w;
}
// Back to an empty set of functions, which makes `available` false until the next `install`.
engine::StaticReset reset{[] { window() = {}; }};
} // namespace

void DisplaySettings::install(Window w) {
    window() = std::move(w);
}

bool DisplaySettings::available() {
    const Window& w = window();
    // All four are required together; `fits` is optional, and without it each listed size is
    // offered.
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

std::vector<DisplaySettings::Size> DisplaySettings::offeredSizes() {
    std::vector<Size> sizes;
    // A window past the screen's edge hides the very buttons that would make it smaller again.
    for (const Size& size : SIZES)
        if (!window().fits || window().fits(size)) sizes.push_back(size);
    // Keeps the list from being empty, which `nextSize` relies on for its remainder and for
    // `sizes[0]`.
    if (sizes.empty()) sizes.push_back(windowSize());
    return sizes;
}

DisplaySettings::Size DisplaySettings::nextSize() {
    const Size now = windowSize();
    const std::vector<Size> sizes = offeredSizes();
    // With three sizes, index 2 gives (2 + 1) % 3 = 0, back to the first. A size not in the list,
    // such as a hand-dragged one, also goes to the first.
    for (std::size_t i = 0; i < sizes.size(); ++i)
        if (sizes[i] == now) return sizes[(i + 1) % sizes.size()];
    return sizes[0];
}

const char* DisplaySettings::modeText() {
    if (!available()) return "-";
    return fullscreen() ? "Fullscreen" : "Window";
}
