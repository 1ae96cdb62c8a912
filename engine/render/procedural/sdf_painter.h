// engine/render/procedural/sdf_painter.h — paints small pictures (icons, plates) from signed
// distance shapes, anti-aliased, into an RGBA image with straight alpha.
#pragma once
#include "engine/core/math.h"
#include "engine/render/bitmap.h"

#include <functional>
#include <memory>
#include <string>

namespace engine {

class Texture;

/// Painter units: the origin at the picture's centre, y up, 1 = half the shorter side. Shapes
/// answer the signed distance in those units (negative inside). Layers go over each other in
/// the order painted.
class SdfPainter {
public:
    using Shape = std::function<float(Vec2)>;
    using Paint = std::function<Color(Vec2)>;

    SdfPainter(int width, int height);
    // Out of line, with the picture's own members: the pixel image shares its name with the UI
    // widget, so code that also holds widgets must not build or destroy one inline.
    ~SdfPainter();
    SdfPainter(const SdfPainter&) = delete;
    SdfPainter& operator=(const SdfPainter&) = delete;
    /// Half the picture's size in painter units: (aspect, 1) for a wide picture.
    [[nodiscard]] Vec2 extent() const { return extent_; }
    void fill(const Shape& shape, const Color& color);
    /// Fills with a colour that varies over the picture (gradients, shading).
    void fill(const Shape& shape, const Paint& paint);
    /// The shape's outline, `width` painter units wide, centred on its edge.
    void stroke(const Shape& shape, float width, const Color& color);
    [[nodiscard]] const Bitmap& image() const { return image_; }
    /// A copy of the picture as a clamped texture without mipmaps, for drawing near its size.
    [[nodiscard]] std::shared_ptr<Texture> toTexture(std::string name) const;

private:
    Bitmap image_;
    Vec2 extent_;
    float pixelsPerUnit_;
};

/// Signed distances of the usual shapes, in any units.
namespace sdf {
[[nodiscard]] float circle(Vec2 p, Vec2 centre, float radius);
/// A rectangle of `half` size with corners rounded by `radius`.
[[nodiscard]] float box(Vec2 p, Vec2 centre, Vec2 half, float radius = 0);
/// A line from a to b, `radius` thick each side, with round ends.
[[nodiscard]] float segment(Vec2 p, Vec2 a, Vec2 b, float radius);
[[nodiscard]] float triangle(Vec2 p, Vec2 a, Vec2 b, Vec2 c);
/// A ring of radius `radius` and half thickness `half`, open where the angle (radians, from +x,
/// counter-clockwise) lies outside [from, to].
[[nodiscard]] float arc(Vec2 p, Vec2 centre, float radius, float half, float from, float to);
[[nodiscard]] inline float unite(float a, float b) {
    return a < b ? a : b;
}
[[nodiscard]] inline float subtract(float a, float b) {
    return a > -b ? a : -b;
}
[[nodiscard]] inline float intersect(float a, float b) {
    return a > b ? a : b;
}
} // namespace sdf

} // namespace engine
