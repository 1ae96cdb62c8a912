/*
 * Flattens the live widgets into plain items that can be drawn without touching a widget again.
 * `collect` asks the canvases for their graphics in draw order, drops the invisible ones and
 * branches on the concrete type. Images become pieces through `fillPieces`, texts are copied with
 * their layout settings and lose their markup, and other graphics become one rectangle. Items keep
 * the order of the graphics, so later ones lie on top.
 */
#include "engine/render/ui_collect.h"

#include "engine/ui/canvas.h"
#include "engine/ui/graphic.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"

#include <string_view>

namespace engine::ui_draw {

namespace {

// `uv` is a fraction of `screen`, so both are cut alike and the picture is cropped, not squeezed.
// A screen of {100, 50, 200, 80} with uv {0.25, 0, 0.5, 1} gives {150, 50, 100, 80}.
Piece pieceOf(const Rect& screen, const Rect& uv) {
    return {{screen.x + uv.x * screen.width, screen.y + uv.y * screen.height, uv.width * screen.width,
             uv.height * screen.height},
            uv};
}

// Appends nothing when the fill covers nothing; `collect` then drops the item.
void fillPieces(const Image& image, const Rect& screen, std::vector<Piece>& out) {
    if (image.type != ImageType::Filled) {
        out.push_back({screen, {0, 0, 1, 1}});
        return;
    }
    if (image.fillMethod == FillMethod::Horizontal || image.fillMethod == FillMethod::Vertical) {
        const Rect b = image.fillBounds();
        if (b.width > 0 && b.height > 0) out.push_back(pieceOf(screen, b));
        return;
    }
    // Radial sweeps: the covered cells of a grid, joined into runs along each row.
    constexpr float cell = 1.0f / RADIAL_CELLS;
    for (int row = 0; row < RADIAL_CELLS; ++row) {
        int runStart = -1;
        // Runs one column past the grid, where `covered` is false, so a run touching the right
        // edge is closed too. With cells 46 and 47 covered, the run starts at 46 and ends at 48,
        // two cells wide.
        for (int col = 0; col <= RADIAL_CELLS; ++col) {
            // A cell counts as covered by its centre alone, so a sweep's edge is stepped in whole
            // cells.
            const bool covered =
                col < RADIAL_CELLS && image.fillCovers({(static_cast<float>(col) + 0.5f) * cell,
                                                        (static_cast<float>(row) + 0.5f) * cell});
            if (covered && runStart < 0) runStart = col;
            if (!covered && runStart >= 0) {
                out.push_back(
                    pieceOf(screen, {static_cast<float>(runStart) * cell, static_cast<float>(row) * cell,
                                     static_cast<float>(col - runStart) * cell, cell}));
                runStart = -1;
            }
        }
    }
}

// The name must end the tag or be followed by '='. "/color" and "size=20" pass; "bold" fails,
// because 'o' follows the "b".
bool isMarkup(std::string_view tag) {
    if (!tag.empty() && tag[0] == '/') tag.remove_prefix(1);
    for (std::string_view name : {"b", "i", "color", "size"})
        if (tag.substr(0, name.size()) == name && (tag.size() == name.size() || tag[name.size()] == '='))
            return true;
    return false;
}

} // namespace

void collect(std::vector<Item>& out) {
    out.clear();
    static thread_local std::vector<Graphic*> graphics;
    Canvas::allGraphicsInDrawOrder(graphics);
    for (Graphic* g : graphics) {
        Item item;
        item.rect = g->screenRect();
        item.color = g->drawColor();
        item.clip = g->screenClipRect();
        if (item.color.a <= 0.001f || item.rect.width <= 0 || item.rect.height <= 0) continue;
        if (auto* image = dynamic_cast<Image*>(g)) {
            item.kind = Item::Kind::Picture;
            item.sprite = image->sprite.path;
            fillPieces(*image, item.rect, item.pieces);
            if (item.pieces.empty()) continue;
        } else if (auto* text = dynamic_cast<Text*>(g)) {
            if (text->text.empty()) continue;
            item.kind = Item::Kind::Text;
            item.text = text->text;
            item.font = text->font;
            const Canvas* canvas = g->canvas();
            // A font size of 14 on a canvas scaled by 2 becomes 28 pixels.
            item.pixelSize = static_cast<float>(text->fontSize) * (canvas ? canvas->scaleFactor() : 1.0f);
            item.bold = text->fontStyle == FontStyle::Bold || text->fontStyle == FontStyle::BoldItalic;
            // The drawing side splits this number by 3 into row and column, so the enumerator
            // order matters.
            item.alignment = static_cast<int>(text->alignment);
            item.wrap = text->horizontalOverflow == HorizontalWrap::Wrap;
            item.truncate = text->verticalOverflow == VerticalWrap::Truncate;
            item.lineSpacing = text->lineSpacing;
            if (text->richText) {
                // Markup tags are not drawn.
                std::string plain;
                for (std::size_t i = 0; i < item.text.size(); ++i) {
                    if (item.text[i] == '<') {
                        const std::size_t end = item.text.find('>', i);
                        // A '<' that opens no known tag stays in the text, and the scan goes on
                        // with the next character. "<b>Hi</b>" becomes "Hi", while "a < b" is
                        // unchanged.
                        if (end != std::string::npos &&
                            isMarkup(std::string_view(item.text).substr(i + 1, end - i - 1))) {
                            // The loop's own increment then steps over the '>'.
                            i = end;
                            continue;
                        }
                    }
                    plain += item.text[i];
                }
                item.text = std::move(plain);
            }
        } else {
            // Any other graphic draws as a plain rectangle of its colour.
            item.pieces.push_back({item.rect, {0, 0, 1, 1}});
        }
        out.push_back(std::move(item));
    }
}

} // namespace engine::ui_draw
