/*
 * Turns a left click on an active, interactable button into its click event.
 */
#include "engine/ui/button.h"

namespace engine {

void Button::onPointerClick(PointerEventData& data) {
    if (data.button != PointerButton::Left || !isActiveAndEnabled() || !isInteractable()) return;
    onClick.invoke();
}

} // namespace engine
