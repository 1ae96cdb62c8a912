// engine/render/draw2d.h — screen-space quads and texts for the user interface, drawn over every
// camera at the end of the frame.
#pragma once
#include "engine/core/math.h"
#include "engine/render/font.h"
#include "engine/render/texture.h"

#include <string_view>
#include <vector>

namespace engine {

/// One textured, tinted rectangle in pixels from the lower left corner of the screen.
struct Quad2D {
    Rect rect;
    Color color = Color::white();
    /// Null: plain colour. A one-channel texture (a font atlas) tints by coverage.
    TexturePtr texture;
    Vec2 uv0{0, 1}; ///< uv at the lower left corner
    Vec2 uv1{1, 0}; ///< uv at the upper right corner
    /// Pixels outside it are not drawn; width < 0 means no clipping.
    Rect clip{0, 0, -1, -1};
};

/// Static facade: a list of quads in drawing order, filled during the frame and emptied by the
/// renderer after it drew them. Reset for every new application.
class Draw2D {
public:
    static void drawQuad(const Rect& rect, const Color& color, TexturePtr texture = {}, Vec2 uv0 = {0, 1},
                         Vec2 uv1 = {1, 0});
    /// One line (or several, split at "\n") of UTF-8 text, the first baseline at `baseline`.
    static void drawText(const Font& font, std::string_view text, Vec2 baseline, float pixelSize,
                         const Color& color);
    /// Limits later quads to `rect` (intersected with the current clip) until the matching pop.
    static void pushClip(const Rect& rect);
    static void popClip();
    [[nodiscard]] static const std::vector<Quad2D>& quads();
    static void clear();
};

} // namespace engine
