/*
 * Turns a TrueType file into one greyscale atlas plus a table of glyph boxes, then uses both to
 * measure and place UTF-8 text. Loading bakes codepoints 32 to 255 at one pixel size; measuring
 * and layout decode the text one codepoint at a time and scale the baked metrics by pixelSize /
 * bakePixels_. Both walk the text in the same way, so a measured width matches the pen advance of
 * the laid-out line. No kerning is applied.
 */
#include "engine/render/font.h"

#include "engine/core/log.h"

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <mutex>

#define STB_TRUETYPE_IMPLEMENTATION
#include <stb/stb_truetype.h>

namespace engine {

namespace {
constexpr int FIRST_CHAR = 32;
constexpr int CHAR_COUNT = 224;
constexpr int ATLAS_SIZE = 1024;
} // namespace

// The lead byte gives the number of continuation bytes and the first bits; each further byte adds
// six. For C3 A9, cp starts as 3 and becomes 3 * 64 + 0x29 = 0xE9. The index i must be below
// s.size(), and every path moves it forward, so decoding loops end.
std::uint32_t nextCodepoint(std::string_view s, std::size_t& i) {
    const auto byte = [&](std::size_t k) { return static_cast<unsigned char>(s[k]); };
    const unsigned char c = byte(i);
    int extra = 0;
    std::uint32_t cp = 0;
    if (c < 0x80) {
        ++i;
        return c;
    }
    if ((c & 0xE0) == 0xC0)
        extra = 1, cp = c & 0x1F;
    else if ((c & 0xF0) == 0xE0)
        extra = 2, cp = c & 0x0F;
    else if ((c & 0xF8) == 0xF0)
        extra = 3, cp = c & 0x07;
    else {
        ++i;
        return 0xFFFD;
    }
    // A sequence cut off by the end of the text gives a single replacement character.
    if (i + static_cast<std::size_t>(extra) >= s.size()) {
        i = s.size();
        return 0xFFFD;
    }
    for (int k = 1; k <= extra; ++k) {
        const unsigned char b = byte(i + static_cast<std::size_t>(k));
        if ((b & 0xC0) != 0x80) {
            // Stops at the offending byte without consuming it, so an ASCII letter after a broken
            // sequence is still decoded.
            i += static_cast<std::size_t>(k);
            return 0xFFFD;
        }
        cp = (cp << 6) | (b & 0x3F);
    }
    i += static_cast<std::size_t>(extra) + 1;
    return cp;
}

std::shared_ptr<Font> Font::load(const std::string& path, float bakePixels) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        logError("[render] font not found: " + path);
        return nullptr;
    }
    const std::vector<unsigned char> ttf((std::istreambuf_iterator<char>(in)),
                                         std::istreambuf_iterator<char>());
    // The font parser trusts its input, so only files that look like TrueType reach it.
    const auto tag = [&](const char* t) { return ttf.size() >= 12 && std::equal(t, t + 4, ttf.begin()); };
    const bool looksLikeFont = tag("\x00\x01\x00\x00") || tag("true") || tag("OTTO") || tag("ttcf");
    const int offset = looksLikeFont ? stbtt_GetFontOffsetForIndex(ttf.data(), 0) : -1;
    stbtt_fontinfo info;
    if (offset < 0 || !stbtt_InitFont(&info, ttf.data(), offset)) {
        logError("[render] not a TrueType font: " + path);
        return nullptr;
    }
    auto font = std::shared_ptr<Font>(new Font());
    font->bakePixels_ = bakePixels;
    Bitmap atlas(ATLAS_SIZE, ATLAS_SIZE, 1, Color::black());
    // Value-initialised, so glyphs that do not fit the atlas keep zero size and zero advance.
    std::vector<stbtt_bakedchar> baked(CHAR_COUNT);
    const int rows = stbtt_BakeFontBitmap(ttf.data(), 0, bakePixels, atlas.pixels.data(), ATLAS_SIZE,
                                          ATLAS_SIZE, FIRST_CHAR, CHAR_COUNT, baked.data());
    if (rows == 0) {
        logError("[render] font has no glyphs: " + path);
        return nullptr;
    }
    // A negative result means the atlas filled up before the last glyph; the font stays usable
    // with those that fitted.
    if (rows < 0) logWarning("[render] font atlas too small for every glyph of " + path);
    for (const auto& b : baked)
        font->glyphs_.push_back({static_cast<float>(b.x0), static_cast<float>(b.y0), static_cast<float>(b.x1),
                                 static_cast<float>(b.y1), b.xoff, b.yoff, b.xadvance});
    int ascent = 0, descent = 0, gap = 0;
    stbtt_GetFontVMetrics(&info, &ascent, &descent, &gap);
    const float scale = stbtt_ScaleForPixelHeight(&info, bakePixels);
    font->ascent_ = static_cast<float>(ascent) * scale;
    // descent is negative below the baseline, so subtracting it adds: 1900 - (-500) + 0 = 2400
    // font units.
    font->lineGap_ = static_cast<float>(ascent - descent + gap) * scale;
    auto tex = std::make_shared<Texture>(std::move(atlas), "font atlas");
    tex->wrap = TextureWrap::Clamp;
    tex->mipmaps = false;
    font->atlas_ = std::move(tex);
    return font;
}

std::shared_ptr<Font> Font::loadDefault() {
    static std::mutex mutex;
    static std::shared_ptr<Font> cached;
    static bool tried = false;
    std::lock_guard lock(mutex);
    // A failed attempt is remembered too: later calls return null without touching the disk or
    // logging again.
    if (tried) return cached;
    tried = true;
    const char* env = std::getenv("VAROK_FONT");
    const std::string path = env && *env ? env : DEFAULT_PATH;
    if (!std::ifstream(path)) {
        logError("[render] font not found: " + path +
                 " (install the fonts-dejavu-core package or set VAROK_FONT)");
        return nullptr;
    }
    cached = load(path);
    return cached;
}

const Font::Glyph& Font::glyph(std::uint32_t cp) const {
    // Substitution happens before the subtraction, so the index stays within the table: 233 gives
    // 201, and 8364 becomes '?' at 31.
    if (cp < FIRST_CHAR || cp >= FIRST_CHAR + CHAR_COUNT) cp = '?';
    return glyphs_[cp - FIRST_CHAR];
}

float Font::measure(std::string_view text, float pixelSize) const {
    const float scale = pixelSize / bakePixels_;
    float width = 0, line = 0;
    for (std::size_t i = 0; i < text.size();) {
        const std::uint32_t cp = nextCodepoint(text, i);
        if (cp == '\n') {
            width = std::max(width, line);
            line = 0;
            continue;
        }
        line += glyph(cp).advance * scale;
    }
    return std::max(width, line);
}

void Font::layout(std::string_view text, float pixelSize, Vec2 origin, std::vector<GlyphQuad>& out) const {
    const float scale = pixelSize / bakePixels_;
    const float inv = 1.0f / static_cast<float>(ATLAS_SIZE);
    Vec2 pen = origin;
    for (std::size_t i = 0; i < text.size();) {
        const std::uint32_t cp = nextCodepoint(text, i);
        if (cp == '\n') {
            pen = {origin.x, pen.y - lineHeight(pixelSize)};
            continue;
        }
        const Glyph& g = glyph(cp);
        const float w = (g.x1 - g.x0) * scale, h = (g.y1 - g.y0) * scale;
        // Blank glyphs such as the space emit no quad but still advance the pen.
        if (w > 0 && h > 0) {
            // Atlas offsets grow downwards; the screen grows upwards from the baseline.
            const float left = pen.x + g.xoff * scale, top = pen.y - g.yoff * scale;
            out.push_back({{left, top - h, w, h}, {g.x0 * inv, g.y0 * inv}, {g.x1 * inv, g.y1 * inv}});
        }
        pen.x += g.advance * scale;
    }
}

} // namespace engine
