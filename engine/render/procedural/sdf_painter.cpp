/*
 * Turns signed distance functions into pixels. The constructor fixes the scale between pixels and
 * painter units, and a fill then visits the whole image, asks the shape for its distance at each
 * pixel centre and blends the paint over what is there. The plain-colour fill and the stroke both
 * go through the paint-function fill, so blending has a single implementation. The `sdf` functions
 * hold no state and are meant to be called from shape lambdas.
 */
#include "engine/render/procedural/sdf_painter.h"

#include "engine/render/texture.h"

#include <algorithm>
#include <cmath>

namespace engine {

SdfPainter::SdfPainter(int width, int height)
    : image_(std::max(width, 1), std::max(height, 1), 4, Color::clear()) {
    const float w = static_cast<float>(image_.width), h = static_cast<float>(image_.height);
    // Both sides are at least 1, so the scale is never zero. A 200 by 100 picture gets 50 pixels
    // per unit and an extent of (2, 1).
    pixelsPerUnit_ = std::min(w, h) * 0.5f;
    extent_ = Vec2(w, h) * 0.5f / pixelsPerUnit_;
}

SdfPainter::~SdfPainter() = default;

std::shared_ptr<Texture> SdfPainter::toTexture(std::string name) const {
    auto texture = std::make_shared<Texture>(image_, std::move(name));
    texture->wrap = TextureWrap::Clamp;
    texture->mipmaps = false;
    return texture;
}

void SdfPainter::fill(const Shape& shape, const Color& color) {
    fill(shape, [color](Vec2) { return color; });
}

void SdfPainter::fill(const Shape& shape, const Paint& paint) {
    const float half = static_cast<float>(image_.width) * 0.5f,
                halfH = static_cast<float>(image_.height) * 0.5f;
    for (int y = 0; y < image_.height; ++y)
        for (int x = 0; x < image_.width; ++x) {
            // Samples the pixel's centre and flips y, since row 0 is the top. In a 100 by 100
            // picture, pixel (0, 0) maps to (-0.99, 0.99).
            const Vec2 p((static_cast<float>(x) + 0.5f - half) / pixelsPerUnit_,
                         (halfH - static_cast<float>(y) - 0.5f) / pixelsPerUnit_);
            // One pixel of soft edge: coverage from the distance in pixels.
            const float coverage = std::clamp(0.5f - shape(p) * pixelsPerUnit_, 0.0f, 1.0f);
            if (coverage <= 0) continue;
            const Color src = paint(p);
            const float a = src.a * coverage;
            const Color dst = image_.pixel(x, y);
            const float outA = a + dst.a * (1 - a);
            // `mix` divides by outA, so a fully transparent result has to leave here.
            if (outA <= 0) continue;
            // Straight alpha "over": an edge keeps the layer's colour rather than fading to black.
            auto mix = [&](float s, float d) { return (s * a + d * dst.a * (1 - a)) / outA; };
            image_.setPixel(x, y, Color(mix(src.r, dst.r), mix(src.g, dst.g), mix(src.b, dst.b), outA));
        }
}

void SdfPainter::stroke(const Shape& shape, float width, const Color& color) {
    // The absolute distance is zero on the edge and grows to both sides, so subtracting half the
    // width leaves a band. Capturing the shape by reference is fine because the fill finishes
    // before this returns.
    fill([&shape, width](Vec2 p) { return std::abs(shape(p)) - width * 0.5f; }, color);
}

namespace sdf {

float circle(Vec2 p, Vec2 centre, float radius) {
    return glm::length(p - centre) - radius;
}

float box(Vec2 p, Vec2 centre, Vec2 half, float radius) {
    // The rectangle is shrunk by `radius` here and grown back at the end, so `half` includes the
    // rounding.
    const Vec2 q = glm::abs(p - centre) - half + Vec2(radius);
    return glm::length(glm::max(q, Vec2(0))) + std::min(std::max(q.x, q.y), 0.0f) - radius;
}

float segment(Vec2 p, Vec2 a, Vec2 b, float radius) {
    const Vec2 pa = p - a, ba = b - a;
    // The floor avoids dividing by zero when a equals b; the shape is then a circle.
    const float t = std::clamp(glm::dot(pa, ba) / std::max(glm::dot(ba, ba), 1e-12f), 0.0f, 1.0f);
    return glm::length(pa - ba * t) - radius;
}

float triangle(Vec2 p, Vec2 a, Vec2 b, Vec2 c) {
    // Distance to the nearest edge, negative when on the inner side of all three.
    const Vec2 v[3] = {a, b, c};
    float d = 1e9f;
    float sign = 1;
    const float orientation = (b.x - a.x) * (c.y - a.y) - (b.y - a.y) * (c.x - a.x);
    bool inside = true;
    for (int i = 0; i < 3; ++i) {
        const Vec2 e = v[(i + 1) % 3] - v[i], w = p - v[i];
        const float t = std::clamp(glm::dot(w, e) / std::max(glm::dot(e, e), 1e-12f), 0.0f, 1.0f);
        d = std::min(d, glm::length(w - e * t));
        // Multiplying by the orientation makes the test work for corners given in either
        // direction.
        if ((e.x * w.y - e.y * w.x) * orientation < 0) inside = false;
    }
    if (inside) sign = -1;
    return sign * d;
}

float arc(Vec2 p, Vec2 centre, float radius, float half, float from, float to) {
    const Vec2 q = p - centre;
    float angle = std::atan2(q.y, q.x);
    const float twoPi = 6.2831853f;
    // atan2 answers within -pi..pi, so the angle is moved into the turn starting at `from`. With a
    // sweep from 3 to 4, an angle of -3 becomes about 3.28 and counts as inside.
    while (angle < from)
        angle += twoPi;
    while (angle > from + twoPi)
        angle -= twoPi;
    if (angle <= to) return std::abs(glm::length(q) - radius) - half;
    // Outside the sweep: the nearer of the two round-ended caps.
    const Vec2 a = centre + radius * Vec2(std::cos(from), std::sin(from));
    const Vec2 b = centre + radius * Vec2(std::cos(to), std::sin(to));
    return std::min(glm::length(p - a), glm::length(p - b)) - half;
}

} // namespace sdf

} // namespace engine
