// engine/render/ui_collect.h — what the widget tree asks to draw, as plain data. The widget
// picture type and the pixel image type share a name, so reading widgets and drawing stay in two
// translation units that meet only here.
#pragma once
#include "engine/core/math.h"

#include <optional>
#include <string>
#include <vector>

namespace engine::ui_draw {

/// One part of a picture: a screen rectangle and the matching 0..1 span of the picture (from the
/// lower left).
struct Piece {
    Rect screen;
    Rect uv;
};

struct Item {
    enum class Kind { Picture, Text } kind = Kind::Picture;
    Rect rect; ///< screen pixels from the lower left
    Color color = Color::white();
    std::optional<Rect> clip;
    // Picture
    std::string sprite;
    std::vector<Piece> pieces; ///< what a fill leaves drawn; the whole rectangle when not filled
    // Text
    std::string text;
    std::string font;
    float pixelSize = 14;
    bool bold = false;
    int alignment = 0; ///< TextAnchor: 0..8, rows top to bottom, columns left to right
    bool wrap = true;
    bool truncate = true;
    float lineSpacing = 1;
};

/// Every drawn widget of every canvas, bottom first; `out` is reused.
void collect(std::vector<Item>& out);

/// Cells per side used to draw the radial fills.
inline constexpr int RADIAL_CELLS = 48;

} // namespace engine::ui_draw
