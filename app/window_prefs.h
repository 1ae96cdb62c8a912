// app/window_prefs.h — the window's size and fullscreen state, kept in the plain preferences store
// between launches.
#pragma once
#include "engine/app/window_backend.h"

namespace app {

inline constexpr const char* WINDOW_WIDTH_KEY = "WINDOWWIDTH";   ///< screen coordinates, when not fullscreen
inline constexpr const char* WINDOW_HEIGHT_KEY = "WINDOWHEIGHT"; ///< screen coordinates, when not fullscreen
inline constexpr const char* FULLSCREEN_KEY = "FULLSCREEN";      ///< 1 fullscreen, 0 windowed
inline constexpr engine::WindowSize DEFAULT_WINDOW{1280, 720};

/// The settings the window opens with: the stored size and fullscreen state, or 1280 × 720 in a
/// window on a first start (a stored size out of reason counts as none). The backend fits the
/// size to the display.
[[nodiscard]] engine::WindowSettings storedWindowSettings();

/// Stores every later change of `window`'s size or fullscreen state as the player makes it.
void rememberWindowState(engine::WindowBackend& window);

} // namespace app
