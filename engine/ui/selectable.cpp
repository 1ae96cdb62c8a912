/*
 * Turns pointer events and interactability into one state and tints the target graphic to match.
 * The handlers change the hover and press flags, then applyLook derives the state, remembers it in
 * `shown_` and sets the tint. Subclasses that override a handler or OnEnable have to call the base
 * version, as Slider does, or flags and tint go stale.
 */
#include "engine/ui/selectable.h"

#include "engine/ui/canvas_group.h"

namespace engine {

// Hover and press are not copied; the pointer is on the original.
Selectable::Selectable(const Selectable& other)
    : Component(other), transition(other.transition), colors(other.colors),
      targetGraphic_(other.targetGraphic_.copyFor(other.sceneObject())), interactable_(other.interactable_) {}

Graphic* Selectable::targetGraphic() const {
    if (Graphic* g = targetGraphic_.get(sceneObject())) return g;
    return sceneObject().getComponent<Graphic>();
}

bool Selectable::isInteractable() const {
    return interactable_ && CanvasGroup::interactableAt(sceneObject());
}

void Selectable::setInteractable(bool on) {
    interactable_ = on;
    applyLook();
}

SelectionState Selectable::currentState() const {
    // The order is the priority: a press held while the pointer leaves still shows as pressed,
    // since onPointerExit clears only the hover.
    if (!isInteractable()) return SelectionState::Disabled;
    if (pointerDown_) return SelectionState::Pressed;
    if (pointerInside_) return SelectionState::Highlighted;
    return SelectionState::Normal;
}

void Selectable::applyLook() {
    // Stored before the early return, so LateUpdate does not retry every frame when there is
    // nothing to tint.
    shown_ = currentState();
    Graphic* g = targetGraphic();
    if (!g || transition != SelectableTransition::ColorTint) return;
    Color c = colors.normalColor;
    switch (shown_) {
    case SelectionState::Normal:
        c = colors.normalColor;
        break;
    case SelectionState::Highlighted:
        c = colors.highlightedColor;
        break;
    case SelectionState::Pressed:
        c = colors.pressedColor;
        break;
    case SelectionState::Disabled:
        c = colors.disabledColor;
        break;
    }
    const float m = colors.colorMultiplier;
    g->setTint({c.r * m, c.g * m, c.b * m, c.a * m});
}

void Selectable::OnEnable() {
    applyLook();
}

void Selectable::OnDisable() {
    pointerInside_ = pointerDown_ = false;
    if (Graphic* g = targetGraphic(); g && transition == SelectableTransition::ColorTint)
        g->setTint(Color::white());
}

void Selectable::LateUpdate() {
    // Canvas groups change without telling their selectables.
    if (currentState() != shown_) applyLook();
}

void Selectable::onPointerEnter(PointerEventData&) {
    pointerInside_ = true;
    applyLook();
}

void Selectable::onPointerExit(PointerEventData&) {
    pointerInside_ = false;
    applyLook();
}

void Selectable::onPointerDown(PointerEventData& data) {
    if (data.button != PointerButton::Left || !isInteractable()) return;
    pointerDown_ = true;
    applyLook();
}

void Selectable::onPointerUp(PointerEventData& data) {
    // Unlike the press, the release ignores interactability, so disabling mid-press cannot leave
    // the flag stuck.
    if (data.button != PointerButton::Left) return;
    pointerDown_ = false;
    applyLook();
}

} // namespace engine
