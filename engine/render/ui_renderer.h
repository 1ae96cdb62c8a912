// engine/render/ui_renderer.h — draws every widget of every canvas over the 3D scene.
#pragma once
#include <memory>
#include <string>

namespace engine {

class Texture;

/// Turns the widget tree into `Draw2D` quads: pictures (tinted, filled horizontally, vertically
/// or radially), texts in the game's font laid out in their rectangles, each clipped by the masks
/// above it, in canvas order. The OpenGL renderer queues them after drawing its cameras, so the
/// widgets lie over the 3D scene; the headless renderer skips it.
class UiRenderer {
public:
    UiRenderer();
    ~UiRenderer();
    UiRenderer(const UiRenderer&) = delete;
    UiRenderer& operator=(const UiRenderer&) = delete;
    /// Adds this frame's widget quads to `Draw2D`.
    void queue();
    /// The picture for a sprite path; unknown paths draw the plain colour.
    static void registerSprite(const std::string& path, std::shared_ptr<Texture> texture);
    static void clearSprites();

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

} // namespace engine
