// engine/render/font.h — a TrueType font baked into a glyph atlas, with text measuring and layout.
#pragma once
#include "engine/core/math.h"
#include "engine/render/texture.h"

#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

/// One glyph placed on screen: pixel rectangle (lower left origin) and atlas uv (v down).
struct GlyphQuad {
    Rect rect;
    Vec2 uv0{0};
    Vec2 uv1{0};
};

/// Codepoints 32..255 (Latin-1: enough for English and German texts); others draw as "?".
class Font {
public:
    /// The default path of the game's font.
    static constexpr const char* DEFAULT_PATH = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";

    /// Loads a TTF file; null (and an error line) when it is missing or not a font.
    [[nodiscard]] static std::shared_ptr<Font> load(const std::string& path, float bakePixels = 48);
    /// The game's font: $VAROK_FONT when set, else `DEFAULT_PATH`. Null (and an error line naming
    /// the package to install) when missing. Loaded once per process.
    [[nodiscard]] static std::shared_ptr<Font> loadDefault();

    /// Width in pixels of one line of UTF-8 text at `pixelSize`.
    [[nodiscard]] float measure(std::string_view text, float pixelSize) const;
    /// Distance from the baseline to the top of capitals, and from line to line, in pixels.
    [[nodiscard]] float ascent(float pixelSize) const { return ascent_ * pixelSize / bakePixels_; }
    [[nodiscard]] float lineHeight(float pixelSize) const { return lineGap_ * pixelSize / bakePixels_; }
    /// Appends the quads of `text` (one line; "\n" starts the next line below) with the first
    /// baseline starting at `origin`.
    void layout(std::string_view text, float pixelSize, Vec2 origin, std::vector<GlyphQuad>& out) const;
    /// The atlas: one channel of coverage.
    [[nodiscard]] const TexturePtr& atlas() const { return atlas_; }

private:
    struct Glyph {
        float x0, y0, x1, y1; // atlas pixels
        float xoff, yoff, advance;
    };
    [[nodiscard]] const Glyph& glyph(std::uint32_t codepoint) const;
    std::vector<Glyph> glyphs_;
    TexturePtr atlas_;
    float bakePixels_ = 48;
    float ascent_ = 0;
    float lineGap_ = 0;
};
using FontPtr = std::shared_ptr<Font>;

/// Decodes the next UTF-8 codepoint at `i` (advancing it); malformed bytes give U+FFFD.
[[nodiscard]] std::uint32_t nextCodepoint(std::string_view text, std::size_t& i);

} // namespace engine
