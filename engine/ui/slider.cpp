/*
 * Keeps a value within a range and shows it through the anchors of a fill and a handle. A press or
 * drag becomes a fraction along the area they move in, then a value. `set` clamps, drops an
 * unchanged value, and updates the visuals before listeners hear of it.
 */
#include "engine/ui/slider.h"

#include "engine/ui/rect_utility.h"

#include <cmath>

namespace engine {

Slider::Slider(const Slider& other)
    : Selectable(other), direction(other.direction), fill_(other.fill_.copyFor(other.sceneObject())),
      handle_(other.handle_.copyFor(other.sceneObject())), min_(other.min_), max_(other.max_),
      value_(other.value_), whole_(other.whole_) {}

float Slider::clampValue(float v) const {
    // The limits may be given in reverse, say 10 to 0, while std::clamp needs them ordered.
    v = std::clamp(v, std::min(min_, max_), std::max(min_, max_));
    return whole_ ? std::round(v) : v;
}

void Slider::set(float v, bool notify) {
    const float next = clampValue(v);
    if (next == value_) return;
    value_ = next;
    updateVisuals();
    if (notify) onValueChanged.invoke(value_);
}

void Slider::setMinValue(float v) {
    min_ = v;
    setValue(value_);
    // The value may stay while its fraction changes: 5 in 0..10 is 0.5, but about 0.17 once the
    // minimum is 4. `set` skips the visuals for an unchanged value.
    updateVisuals();
}

void Slider::setMaxValue(float v) {
    max_ = v;
    setValue(value_);
    updateVisuals();
}

void Slider::setWholeNumbers(bool on) {
    whole_ = on;
    setValue(value_);
    updateVisuals();
}

float Slider::normalizedValue() const {
    // An empty range would divide by zero.
    if (max_ == min_) return 0;
    return clamp01((value_ - min_) / (max_ - min_));
}

void Slider::setNormalizedValue(float n) {
    setValue(min_ + (max_ - min_) * clamp01(n));
}

void Slider::setFillRect(RectTransform* r) {
    fill_.set(r);
    updateVisuals();
}

void Slider::setHandleRect(RectTransform* r) {
    handle_.set(r);
    updateVisuals();
}

void Slider::OnEnable() {
    Selectable::OnEnable();
    updateVisuals();
}

void Slider::updateVisuals() {
    const bool vertical =
        direction == SliderDirection::BottomToTop || direction == SliderDirection::TopToBottom;
    const bool reversed =
        direction == SliderDirection::RightToLeft || direction == SliderDirection::TopToBottom;
    const int axis = vertical ? 1 : 0;
    const float n = normalizedValue();
    if (RectTransform* f = fillRect()) {
        // Only the sliding axis changes; the other stays stretched over the parent. At 0.3 the
        // fill spans 0..0.3, or 0.7..1 when reversed.
        Vec2 lo(0), hi(1);
        if (reversed)
            lo[axis] = 1 - n;
        else
            hi[axis] = n;
        f->setAnchors(lo, hi);
    }
    if (RectTransform* h = handleRect()) {
        Vec2 lo(0), hi(1);
        // Equal anchors span nothing along the axis, so the handle's length there comes from its
        // `sizeDelta` alone.
        lo[axis] = hi[axis] = reversed ? 1 - n : n;
        h->setAnchors(lo, hi);
    }
}

void Slider::updateFromPointer(const PointerEventData& data) {
    // The area the handle or fill moves in; the slider itself without them.
    const RectTransform* area = nullptr;
    // Anchors are fractions of the parent, so measuring the pointer in that same rectangle makes
    // the handle land under it.
    if (RectTransform* h = handleRect()) area = h->parentRect();
    if (!area)
        if (RectTransform* f = fillRect()) area = f->parentRect();
    if (!area) area = sceneObject().getComponent<RectTransform>();
    if (!area) return;
    const auto local = screenPointToLocalPointInRectangle(*area, data.position, data.pressEventCamera());
    if (!local) return;
    const Rect r = area->rect();
    const bool vertical =
        direction == SliderDirection::BottomToTop || direction == SliderDirection::TopToBottom;
    const bool reversed =
        direction == SliderDirection::RightToLeft || direction == SliderDirection::TopToBottom;
    const float length = vertical ? r.height : r.width;
    if (length <= 0) return;
    // The rectangle's origin is its pivot, so its lower left corner is subtracted first: width 200
    // with a centred pivot starts at -100, and a local x of -40 gives 0.3. Points outside the area
    // are clamped by setNormalizedValue.
    float n = vertical ? (local->y - r.y) / length : (local->x - r.x) / length;
    if (reversed) n = 1 - n;
    setNormalizedValue(n);
}

void Slider::onPointerDown(PointerEventData& data) {
    Selectable::onPointerDown(data);
    // The base handler returns without telling whether it accepted the press, so the conditions
    // are tested again.
    if (data.button != PointerButton::Left || !isActiveAndEnabled() || !isInteractable()) return;
    updateFromPointer(data);
}

void Slider::onInitializePotentialDrag(PointerEventData& data) {
    // The press has already set the value, so even small movements should adjust it.
    data.useDragThreshold = false;
}

void Slider::onDrag(PointerEventData& data) {
    if (data.button != PointerButton::Left || !isActiveAndEnabled() || !isInteractable()) return;
    updateFromPointer(data);
}

} // namespace engine
