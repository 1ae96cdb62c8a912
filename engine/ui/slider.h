// engine/ui/slider.h — a value between a minimum and a maximum, set by code or by dragging.
#pragma once
#include "engine/ui/rect_transform.h"
#include "engine/ui/selectable.h"
#include "engine/ui/ui_event.h"

namespace engine {

enum class SliderDirection { LeftToRight, RightToLeft, BottomToTop, TopToBottom };

/// A press or drag puts the value where the pointer is along the slider. Every actual change
/// (by the player or by code through `setValue`) raises `onValueChanged` once with the new
/// value; setting the value it already has raises nothing. The fill rectangle stretches from the
/// start to the value and the handle sits at the value, both by their anchors.
class Slider : public Selectable, public InitializePotentialDragHandler, public DragHandler {
public:
    UiEvent<float> onValueChanged;
    SliderDirection direction = SliderDirection::LeftToRight;

    Slider() = default;
    Slider(const Slider& other);

    [[nodiscard]] float minValue() const { return min_; }
    [[nodiscard]] float maxValue() const { return max_; }
    [[nodiscard]] bool wholeNumbers() const { return whole_; }
    /// These keep the value inside the new range (raising a change when it moves).
    void setMinValue(float v);
    void setMaxValue(float v);
    void setWholeNumbers(bool on);

    [[nodiscard]] float value() const { return value_; }
    /// Clamped to the range, rounded in whole-number mode.
    void setValue(float v) { set(v, true); }
    void setValueWithoutNotify(float v) { set(v, false); }
    /// 0..1 across the range.
    [[nodiscard]] float normalizedValue() const;
    void setNormalizedValue(float n);

    [[nodiscard]] RectTransform* fillRect() const { return fill_.get(sceneObject()); }
    [[nodiscard]] RectTransform* handleRect() const { return handle_.get(sceneObject()); }
    void setFillRect(RectTransform* r);
    void setHandleRect(RectTransform* r);

    void onPointerDown(PointerEventData& data) override;
    void onInitializePotentialDrag(PointerEventData& data) override;
    void onDrag(PointerEventData& data) override;

protected:
    void OnEnable() override;

private:
    void set(float v, bool notify);
    float clampValue(float v) const;
    void updateVisuals();
    void updateFromPointer(const PointerEventData& data);

    TreeRef<RectTransform> fill_, handle_;
    float min_ = 0, max_ = 1, value_ = 0;
    bool whole_ = false;
};

} // namespace engine
