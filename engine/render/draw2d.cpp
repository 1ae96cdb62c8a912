/*
 * Queues interface quads and text glyphs in call order, giving each entry a copy of the clip in
 * force at that moment. The list, the clip stack and the glyph scratch share one state object held
 * by the active engine context. Later clip changes leave queued entries as they are, so a reader
 * of the list needs no clip stack of its own.
 */
#include "engine/render/draw2d.h"

#include "engine/core/context.h"

#include <algorithm>
#include <cassert>

namespace engine {

namespace {
// The running application's quads of this frame and its clip stack.
struct Draw2DState {
    std::vector<Quad2D> list;
    std::vector<Rect> clips;
    std::vector<GlyphQuad> glyphScratch;
};
Draw2DState& state() {
    return EngineContext::active().get<Draw2DState>();
}

Rect currentClip(const Draw2DState& s) {
    return s.clips.empty() ? Rect{0, 0, -1, -1} : s.clips.back();
}
} // namespace

void Draw2D::drawQuad(const Rect& rect, const Color& color, TexturePtr texture, Vec2 uv0, Vec2 uv1) {
    Draw2DState& s = state();
    s.list.push_back({rect, color, std::move(texture), uv0, uv1, currentClip(s)});
}

void Draw2D::drawText(const Font& font, std::string_view text, Vec2 baseline, float pixelSize,
                      const Color& color) {
    Draw2DState& s = state();
    s.glyphScratch.clear();
    font.layout(text, pixelSize, baseline, s.glyphScratch);
    const Rect clip = currentClip(s);
    // Glyph uvs run downwards while the rectangle starts at its lower left, so the v values swap
    // to keep letters upright.
    for (const GlyphQuad& g : s.glyphScratch)
        s.list.push_back({g.rect, color, font.atlas(), {g.uv0.x, g.uv1.y}, {g.uv1.x, g.uv0.y}, clip});
}

void Draw2D::pushClip(const Rect& rect) {
    std::vector<Rect>& clips = state().clips;
    Rect r = rect;
    if (!clips.empty()) {
        const Rect& c = clips.back();
        const float x0 = std::max(r.x, c.x), y0 = std::max(r.y, c.y);
        const float x1 = std::min(r.x + r.width, c.x + c.width),
                    y1 = std::min(r.y + r.height, c.y + c.height);
        // Clamping matters because a negative width means no clipping: spans 0..10 and 20..30 give
        // 10 - 20, stored as 0, which hides everything.
        r = {x0, y0, std::max(0.0f, x1 - x0), std::max(0.0f, y1 - y0)};
    }
    clips.push_back(r);
}

void Draw2D::popClip() {
    std::vector<Rect>& clips = state().clips;
    assert(!clips.empty() && "Draw2D::popClip without pushClip");
    if (!clips.empty()) clips.pop_back();
}

const std::vector<Quad2D>& Draw2D::quads() {
    return state().list;
}

// Dropping the clips too keeps an unmatched push from limiting the next frame.
void Draw2D::clear() {
    Draw2DState& s = state();
    s.list.clear();
    s.clips.clear();
}

} // namespace engine
