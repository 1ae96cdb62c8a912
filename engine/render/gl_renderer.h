// engine/render/gl_renderer.h — the OpenGL 3.3 core renderer.
#pragma once
#include "engine/render/renderer.h"

#include <memory>
#include <string>

namespace engine {

struct GlRendererSettings {
    /// Also copy each finished frame to the current window's back buffer (the backend swaps).
    bool presentToWindow = false;
    /// Folder for linked programs kept between runs (the app's cache folder); empty: none.
    std::string programCacheDir = {};
};

/// Needs a current OpenGL 3.3 core context (a window's, or `GlContext`'s) for its whole life.
/// Compiles every shader here, so no frame waits on a compile. Frames are drawn into an image of
/// the screen's size (`Screen`), which `readPixels` reads at any time. Null (and an error line)
/// when the context is too old or a shader does not compile.
[[nodiscard]] std::unique_ptr<Renderer> createGlRenderer(const GlRendererSettings& settings = {});

} // namespace engine
