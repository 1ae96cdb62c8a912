/*
 * Narrows pointer clicks to left clicks on an active, interactable button, and offers a default
 * button for focus on enabling.
 */
#include "engine/ui/button.h"

#include "engine/ui/focus_navigator.h"

namespace engine {

void Button::onPointerClick(PointerEventData& data) {
    if (data.button != PointerButton::Left || !isActiveAndEnabled() || !isInteractable()) return;
    onClick.invoke();
}

void Button::OnEnable() {
    Selectable::OnEnable();
    if (defaultChoice) FocusNavigator::offerDefault(*this);
}

} // namespace engine
