/*
 * Gathers the frame's widgets as plain items and draws them one after another, so later items
 * cover earlier ones. Pictures look up their texture by path in a map held by the active
 * `EngineContext`, which therefore has to be in place before sprites are registered, cleared or
 * drawn. Texts pick a font, are broken into lines and are then placed line by line from the top
 * baseline. Fonts and scratch buffers belong to each renderer, while the sprite map is shared by
 * all renderers under the same context.
 */
#include "engine/render/ui_renderer.h"

#include "engine/core/log.h"
#include "engine/core/context.h"
#include "engine/render/draw2d.h"
#include "engine/render/font.h"
#include "engine/render/texture.h"
#include "engine/render/ui_collect.h"

#include <filesystem>
#include <map>
#include <string_view>

namespace engine {

namespace {

// Pictures registered by path for the running application.
struct Sprites {
    std::map<std::string, TexturePtr, std::less<>> byPath;
};
std::map<std::string, TexturePtr, std::less<>>& sprites() {
    return EngineContext::active().get<Sprites>().byPath;
}

constexpr const char* BOLD_PATH = "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf";

/// Splits at "\n", and (when wrapping) between words so each line fits `width`.
void breakLines(const Font& font, std::string_view text, float px, bool wrap, float width,
                std::vector<std::string>& lines) {
    std::size_t start = 0;
    // `<=` lets an empty text, or one ending in a line break, still yield a last empty line:
    // "ab\n" gives "ab" and "".
    while (start <= text.size()) {
        std::size_t nl = text.find('\n', start);
        if (nl == std::string_view::npos) nl = text.size();
        const std::string_view para = text.substr(start, nl - start);
        if (!wrap || font.measure(para, px) <= width) {
            lines.emplace_back(para);
        } else {
            std::string line;
            std::size_t i = 0;
            while (i < para.size()) {
                std::size_t sp = para.find(' ', i);
                if (sp == std::string_view::npos) sp = para.size();
                const std::string_view word = para.substr(i, sp - i);
                const std::string candidate =
                    line.empty() ? std::string(word) : line + " " + std::string(word);
                // A word wider than `width` still gets a line of its own and is never cut. With
                // 10-pixel characters and a width of 50, "aa bb cc" becomes "aa bb" and "cc".
                if (!line.empty() && font.measure(candidate, px) > width) {
                    lines.push_back(line);
                    line = std::string(word);
                } else {
                    line = candidate;
                }
                i = sp + 1;
            }
            lines.push_back(line);
        }
        start = nl + 1;
    }
}

} // namespace

struct UiRenderer::Impl {
    std::vector<ui_draw::Item> items;
    // Scratch for `drawText`, cleared for each text.
    std::vector<std::string> lines;
    FontPtr regular;
    FontPtr bold;
    std::map<std::string, FontPtr, std::less<>> named;
    bool fontMissing = false;

    // Tries the item's named font, then bold, then the default, falling through when one is
    // unavailable. The pointer is borrowed from the caches here; null means the text is skipped.
    const Font* fontFor(const ui_draw::Item& item) {
        if (!item.font.empty()) {
            auto it = named.find(item.font);
            // A failed load is stored as null too, so a bad name is tried only once.
            if (it == named.end()) it = named.emplace(item.font, Font::load(item.font)).first;
            if (it->second) return it->second.get();
        }
        if (item.bold) {
            if (!bold && std::filesystem::exists(BOLD_PATH)) bold = Font::load(BOLD_PATH);
            if (bold) return bold.get();
        }
        if (!regular && !fontMissing) {
            regular = Font::loadDefault();
            fontMissing = !regular; // said once by the loader; texts are then left out
        }
        return regular.get();
    }

    void drawPicture(const ui_draw::Item& item) {
        TexturePtr texture;
        // The texture stays null for an empty or unregistered path, and the quad is then drawn in
        // the item's colour alone.
        if (!item.sprite.empty())
            if (auto it = sprites().find(item.sprite); it != sprites().end()) texture = it->second;
        // A piece with uv y 0.25 and height 0.5 runs from v 0.75 at its lower edge to 0.25 at its
        // upper one.
        for (const ui_draw::Piece& p : item.pieces) {
            // Texture v runs downwards from the picture's top row.
            Draw2D::drawQuad(p.screen, item.color, texture, {p.uv.x, 1 - p.uv.y},
                             {p.uv.x + p.uv.width, 1 - (p.uv.y + p.uv.height)});
        }
    }

    void drawText(const ui_draw::Item& item) {
        const Font* font = fontFor(item);
        if (!font || item.pixelSize <= 0) return;
        const float px = item.pixelSize;
        lines.clear();
        breakLines(*font, item.text, px, item.wrap, item.rect.width, lines);
        const float step = font->lineHeight(px) * item.lineSpacing;
        const float ascent = font->ascent(px);
        // Lines that do not fit the rectangle's height are dropped when truncating.
        if (item.truncate) {
            // With ascent 10, step 14 and height 30, baselines lie 10, 24 and 38 below the top, so
            // two lines fit. The half pixel absorbs rounding.
            std::size_t fit = 0;
            while (fit < lines.size() && ascent + static_cast<float>(fit) * step <= item.rect.height + 0.5f)
                ++fit;
            lines.resize(fit);
        }
        if (lines.empty()) return;
        // Height from the top of the first line to the last baseline; `lines` must not be empty
        // here, or the unsigned subtraction would wrap.
        const float block = ascent + static_cast<float>(lines.size() - 1) * step;
        const int row = item.alignment / 3, col = item.alignment % 3;
        const float top = item.rect.y + item.rect.height;
        float firstBaseline = top - ascent; // upper
        if (row == 1) firstBaseline = top - (item.rect.height - block) / 2 - ascent;
        // Puts the last baseline on the rectangle's lower edge, so descenders hang below it.
        if (row == 2) firstBaseline = item.rect.y + block - ascent;
        for (std::size_t i = 0; i < lines.size(); ++i) {
            const float w = font->measure(lines[i], px);
            float x = item.rect.x;
            if (col == 1) x += (item.rect.width - w) / 2;
            if (col == 2) x += item.rect.width - w;
            Draw2D::drawText(*font, lines[i], {x, firstBaseline - static_cast<float>(i) * step}, px,
                             item.color);
        }
    }
};

UiRenderer::UiRenderer() : impl_(std::make_unique<Impl>()) {}
UiRenderer::~UiRenderer() = default;

void UiRenderer::queue() {
    Impl& m = *impl_;
    ui_draw::collect(m.items);
    for (const ui_draw::Item& item : m.items) {
        if (item.clip) {
            // Skipping before the push keeps `pushClip` and `popClip` paired.
            if (item.clip->width <= 0 || item.clip->height <= 0) continue; // masked away entirely
            Draw2D::pushClip(*item.clip);
        }
        if (item.kind == ui_draw::Item::Kind::Picture)
            m.drawPicture(item);
        else
            m.drawText(item);
        if (item.clip) Draw2D::popClip();
    }
}

void UiRenderer::registerSprite(const std::string& path, std::shared_ptr<Texture> texture) {
    // Replaces an earlier texture under the same path; the map shares ownership until it is
    // replaced or cleared.
    sprites()[path] = std::move(texture);
}

void UiRenderer::clearSprites() {
    sprites().clear();
}

} // namespace engine
