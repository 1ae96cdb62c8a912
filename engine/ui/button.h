// engine/ui/button.h — a pressable widget with click listeners.
#pragma once
#include "engine/ui/selectable.h"
#include "engine/ui/ui_event.h"

namespace engine {

/// Raises `onClick` when a pointer presses and releases on it without dragging away, while it is
/// active and interactable.
class Button : public Selectable, public PointerClickHandler {
public:
    UiEvent<> onClick;
    /// Its screen's default: a focus navigator puts the focus on it as it shows, so Enter presses it.
    bool defaultChoice = false;

    void onPointerClick(PointerEventData& data) override;

protected:
    void OnEnable() override;
};

} // namespace engine
