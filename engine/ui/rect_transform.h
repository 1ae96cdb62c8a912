// engine/ui/rect_transform.h — a widget's rectangle, laid out inside its parent's rectangle.
#pragma once
#include "engine/core/math.h"
#include "engine/scene/component.h"

#include <array>
#include <string>

namespace engine {

class Canvas;

/// Anchors (0..1 of the parent's rectangle, min and max), a pivot (0..1 of its own rectangle),
/// the pivot's offset from the anchors (`anchoredPosition`) and the size beyond the anchors'
/// span (`sizeDelta`), all in canvas units. It writes its object's local position, so world
/// positions of widgets are plain transforms; moving the object's transform moves the
/// anchored position with it. On a root canvas the canvas decides size and placement.
class RectTransform final : public Component {
public:
    [[nodiscard]] Vec2 anchorMin() const { return anchorMin_; }
    [[nodiscard]] Vec2 anchorMax() const { return anchorMax_; }
    [[nodiscard]] Vec2 pivot() const { return pivot_; }
    [[nodiscard]] Vec2 anchoredPosition() const;
    [[nodiscard]] Vec2 sizeDelta() const { return sizeDelta_; }
    void setAnchorMin(const Vec2& v) { anchorMin_ = v; }
    void setAnchorMax(const Vec2& v) { anchorMax_ = v; }
    void setAnchors(const Vec2& min, const Vec2& max) {
        anchorMin_ = min;
        anchorMax_ = max;
    }
    void setPivot(const Vec2& v) { pivot_ = v; }
    void setAnchoredPosition(const Vec2& v);
    void setSizeDelta(const Vec2& v) { sizeDelta_ = v; }
    /// Lower left and upper right corner relative to the anchors.
    [[nodiscard]] Vec2 offsetMin() const;
    [[nodiscard]] Vec2 offsetMax() const;
    void setOffsetMin(const Vec2& v);
    void setOffsetMax(const Vec2& v);
    /// Makes the size along `axis` (0 x, 1 y) exactly `size`, whatever the anchors.
    void setSizeWithCurrentAnchors(int axis, float size);
    /// Convenience: anchors and pivot at `anchor`, the given position and size.
    void place(const Vec2& anchor, const Vec2& position, const Vec2& size);
    /// Anchors at the parent's corners, no offsets: fills the parent.
    void stretchToParent();

    /// Width and height in canvas units.
    [[nodiscard]] Vec2 size() const;
    /// The rectangle in its own space: the pivot is the origin.
    [[nodiscard]] Rect rect() const;
    /// Lower left, upper left, upper right, lower right; in world space (screen pixels on an
    /// overlay canvas).
    [[nodiscard]] std::array<Vec3, 4> worldCorners() const;
    [[nodiscard]] std::array<Vec3, 4> localCorners() const;
    /// The rectangle of the parent object, or null when the parent has none.
    [[nodiscard]] RectTransform* parentRect() const;
    /// The outermost canvas above (or on) this object; null outside any canvas.
    [[nodiscard]] Canvas* rootCanvas() const;

    /// Brings the object's local position (and every rectangle above) up to date with the
    /// layout; queries call it themselves.
    void syncHierarchy() const;

private:
    Vec2 anchorReference() const;
    void syncSelf() const;
    Canvas* drivingCanvas() const;

    Vec2 anchorMin_{0.5f}, anchorMax_{0.5f}, pivot_{0.5f};
    mutable Vec2 anchoredPosition_{0};
    Vec2 sizeDelta_{100, 100};
    mutable Vec2 lastWritten_{0};
    mutable bool written_ = false;
};

/// A new object with a rectangle, under `parent`.
SceneObject& createUiObject(SceneObject& parent, std::string name);

/// The rectangle of `object`, added when it has none.
RectTransform& rectTransformOf(SceneObject& object);

} // namespace engine
