// engine/ui/scroll_rect.h — a content rectangle moved inside a viewport by dragging or by code.
#pragma once
#include "engine/scene/component.h"
#include "engine/ui/pointer_event.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/tree_ref.h"
#include "engine/ui/ui_event.h"

namespace engine {

enum class ScrollMovement {
    Unrestricted, ///< the content may leave the viewport
    Elastic,      ///< may be pulled past the ends and springs back
    Clamped,      ///< stays within the ends
};

/// The content (usually a child of the viewport) follows the finger from where it pressed; on
/// release it keeps gliding and slows down (`inertia`). The normalized position runs 0..1 per
/// axis: 0 shows the left (bottom) end, 1 the right (top) end. Motion runs on unscaled time, so
/// menus scroll while the game is paused.
class ScrollRect final : public Component,
                         public InitializePotentialDragHandler,
                         public BeginDragHandler,
                         public DragHandler,
                         public EndDragHandler,
                         public ScrollHandler {
public:
    bool horizontal = true;
    bool vertical = true;
    ScrollMovement movementType = ScrollMovement::Elastic;
    /// Elastic: seconds the spring takes to bring the content back.
    float elasticity = 0.1f;
    bool inertia = true;
    /// Velocity kept after one second of gliding.
    float decelerationRate = 0.135f;
    /// Canvas units per wheel step.
    float scrollSensitivity = 20;
    /// Raised with the normalized position whenever it changed during a frame.
    UiEvent<Vec2> onValueChanged;

    ScrollRect() = default;
    ScrollRect(const ScrollRect& other);

    [[nodiscard]] RectTransform* content() const { return content_.get(sceneObject()); }
    void setContent(RectTransform* r) { content_.set(r); }
    /// The visible area; the scroll view's own rectangle when not set.
    [[nodiscard]] RectTransform* viewport() const;
    void setViewport(RectTransform* r) { viewport_.set(r); }

    [[nodiscard]] Vec2 normalizedPosition() const;
    void setNormalizedPosition(const Vec2& p);
    [[nodiscard]] float horizontalNormalizedPosition() const { return normalizedPosition().x; }
    void setHorizontalNormalizedPosition(float v) { setAxisPosition(0, v); }
    [[nodiscard]] float verticalNormalizedPosition() const { return normalizedPosition().y; }
    void setVerticalNormalizedPosition(float v) { setAxisPosition(1, v); }
    /// Canvas units per second of the content.
    [[nodiscard]] Vec2 velocity() const { return velocity_; }
    void setVelocity(const Vec2& v) { velocity_ = v; }
    void stopMovement() { velocity_ = Vec2(0); }
    [[nodiscard]] bool isDragging() const { return dragging_; }

    void onInitializePotentialDrag(PointerEventData& data) override;
    void onBeginDrag(PointerEventData& data) override;
    void onDrag(PointerEventData& data) override;
    void onEndDrag(PointerEventData& data) override;
    void onScroll(PointerEventData& data) override;

protected:
    void LateUpdate() override;
    void OnDisable() override;

private:
    struct Bounds {
        Vec2 min{0}, max{0};
        [[nodiscard]] Vec2 size() const { return max - min; }
    };
    Bounds viewBounds() const;
    Bounds contentBounds() const;
    Vec2 calculateOffset(const Vec2& delta) const;
    void setContentAnchoredPosition(Vec2 position);
    void setAxisPosition(int axis, float value);

    TreeRef<RectTransform> content_, viewport_;
    Vec2 velocity_{0};
    Vec2 pointerStartLocal_{0};
    Vec2 contentStart_{0};
    Vec2 previousPosition_{0};
    Vec2 lastReported_{-1};
    bool dragging_ = false;
};

} // namespace engine
