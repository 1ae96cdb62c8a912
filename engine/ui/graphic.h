// engine/ui/graphic.h — the base of everything a canvas draws: colour, rectangle, pointer hits.
#pragma once
#include "engine/core/math.h"
#include "engine/scene/component.h"

#include <array>
#include <optional>

namespace engine {

class Camera;
class Canvas;
class RectTransform;

/// Drawn over its rectangle in hierarchy order (parents before children, earlier siblings
/// first). What a renderer needs is here: `screenCorners`, `drawColor`, `screenClipRect`; the
/// subclasses add their picture or text. A graphic with `raycastTarget` takes pointer input where
/// it lies, also when fully transparent.
class Graphic : public Component {
public:
    /// Straight alpha; the look the game sets.
    Color color = Color::white();
    bool raycastTarget = true;

    /// Tint set by a button or slider for its pressed, hovered and disabled looks.
    [[nodiscard]] const Color& tint() const { return tint_; }
    void setTint(const Color& tint) { tint_ = tint; }
    /// What to draw: colour × tint, alpha also × the canvas groups above.
    [[nodiscard]] Color drawColor() const;

    /// Its rectangle (added on first need).
    [[nodiscard]] RectTransform& rectTransform() const;
    /// The root canvas it is drawn on; null outside a canvas.
    [[nodiscard]] Canvas* canvas() const;
    /// Active, enabled and on an enabled canvas.
    [[nodiscard]] bool isDrawn() const;
    /// Corners in screen pixels: lower left, upper left, upper right, lower right.
    [[nodiscard]] std::array<Vec2, 4> screenCorners() const;
    [[nodiscard]] Rect screenRect() const;
    /// The screen area it is clipped to by the masks above it; empty when unclipped.
    [[nodiscard]] std::optional<Rect> screenClipRect() const;

    /// Whether a pointer at `screen` hits it: on its rectangle, inside every mask above, not in
    /// a group that lets input through. `camera` is the event camera of its canvas.
    [[nodiscard]] virtual bool hitTest(const Vec2& screen, const Camera* camera) const;

protected:
    Graphic() = default;
    Graphic(const Graphic& other)
        : Component(other), color(other.color), raycastTarget(other.raycastTarget) {}
    void Awake() override;

private:
    Color tint_ = Color::white();
};

} // namespace engine
