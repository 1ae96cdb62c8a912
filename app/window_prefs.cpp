/*
 * Turns three stored preferences into the settings a window opens with, and writes them back from
 * the window's state-changed handler, so the next launch finds the last reported state.
 */
#include "app/window_prefs.h"

#include "engine/storage/store_session.h"

namespace app {

namespace {
constexpr int MAX_SIDE = 16384; // beyond any display; a larger stored value is damage
}

engine::WindowSettings storedWindowSettings() {
    engine::WindowSettings settings;
    const int w = engine::PlayerPrefs::getInt(WINDOW_WIDTH_KEY, 0);
    const int h = engine::PlayerPrefs::getInt(WINDOW_HEIGHT_KEY, 0);
    // Width and height stand or fall together: a stored 20000 × 900 fails on its width and gives
    // 1280 × 720, not 1280 × 900.
    const bool sane =
        w >= engine::MIN_WINDOW.width && h >= engine::MIN_WINDOW.height && w <= MAX_SIDE && h <= MAX_SIDE;
    settings.width = sane ? w : DEFAULT_WINDOW.width;
    settings.height = sane ? h : DEFAULT_WINDOW.height;
    settings.fullscreen = engine::PlayerPrefs::getInt(FULLSCREEN_KEY, 0) == 1;
    return settings;
}

void rememberWindowState(engine::WindowBackend& window) {
    window.setStateChangedHandler([](const engine::WindowState& state) {
        engine::PlayerPrefs::setInt(WINDOW_WIDTH_KEY, state.size.width);
        engine::PlayerPrefs::setInt(WINDOW_HEIGHT_KEY, state.size.height);
        engine::PlayerPrefs::setInt(FULLSCREEN_KEY, state.fullscreen ? 1 : 0);
    });
}

} // namespace app
