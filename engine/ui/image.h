// engine/ui/image.h — a picture (or a plain colour) over a rectangle, optionally partly filled.
#pragma once
#include "engine/ui/graphic.h"

#include <string>

namespace engine {

/// A picture a renderer resolves later: a resource path ("UI/pedal_pressed") or a name.
/// Empty draws the plain colour.
struct SpriteRef {
    std::string path;
    [[nodiscard]] bool empty() const { return path.empty(); }
    friend bool operator==(const SpriteRef&, const SpriteRef&) = default;
};

enum class ImageType { Simple, Sliced, Tiled, Filled };

/// How a filled image grows with its fill amount. Origins (`fillOrigin`):
/// Horizontal: 0 left, 1 right. Vertical: 0 bottom, 1 top.
/// Radial90: the corner it turns around, 0 lower left, 1 upper left, 2 upper right, 3 lower right.
/// Radial180: the edge whose middle it turns around, 0 bottom, 1 left, 2 top, 3 right.
/// Radial360: where the sweep starts, seen from the centre: 0 bottom, 1 right, 2 top, 3 left.
enum class FillMethod { Horizontal, Vertical, Radial90, Radial180, Radial360 };

class Image : public Graphic {
public:
    SpriteRef sprite;
    ImageType type = ImageType::Simple;
    FillMethod fillMethod = FillMethod::Radial360;
    int fillOrigin = 0;
    /// Radial fills: the sweep's direction.
    bool fillClockwise = true;
    bool preserveAspect = false;

    /// 0..1 of the picture shown, for `ImageType::Filled`.
    [[nodiscard]] float fillAmount() const { return fillAmount_; }
    void setFillAmount(float amount) { fillAmount_ = clamp01(amount); }

    /// Whether the point `uv` (0..1 across the rectangle, from the lower left) is drawn; always
    /// true unless the image is filled. The one definition of the fill shapes for renderers.
    [[nodiscard]] bool fillCovers(const Vec2& uv) const;
    /// For the linear fills: the drawn part in uv (0..1) units; the whole for the others.
    [[nodiscard]] Rect fillBounds() const;

private:
    float fillAmount_ = 1;
};

} // namespace engine
