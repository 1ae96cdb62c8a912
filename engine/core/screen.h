// engine/core/screen.h — the size of the surface the game draws on, in pixels.
#pragma once
#include "engine/core/context.h"

namespace engine {

struct ScreenState {
    int width = 1280;
    int height = 720;
    float dpi = 96;
    bool fullscreen = false;
};

/// Static facade: the window backend writes it, cameras and canvases read it.
class Screen {
public:
    [[nodiscard]] static int width() { return s().width; }
    [[nodiscard]] static int height() { return s().height; }
    [[nodiscard]] static float dpi() { return s().dpi; }
    [[nodiscard]] static bool fullscreen() { return s().fullscreen; }
    /// Width over height; 1 for an empty surface.
    [[nodiscard]] static float aspect() {
        return s().height > 0 ? static_cast<float>(s().width) / static_cast<float>(s().height) : 1.0f;
    }
    static void setSize(int width, int height) {
        s().width = width;
        s().height = height;
    }
    [[nodiscard]] static ScreenState& state() { return s(); }

private:
    static ScreenState& s() { return *EngineContext::active().screen; }
};

} // namespace engine
