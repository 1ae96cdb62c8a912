/*
 * Runs the layout editor's two buttons and swaps the editor with the general settings panel. The
 * buttons raise events that the movable controls subscribe to while enabled, so this class never
 * touches a stored place itself. Showing the editor hides the general panel and hiding it brings
 * that panel back, whichever way it was closed.
 */
#include "game/settings/adjust_steering_mode_menu.h"

#include "engine/scene/scene_manager.h"
#include "engine/ui/button.h"
#include "game/framework/widget_binding.h"
#include "game/settings/change_ui_button_position_per_drag.h"

void AdjustSteeringModeMenu::Start() {
    // The listeners hold a reference rather than `this`, so a click after the component is gone
    // does nothing.
    const engine::Ref<AdjustSteeringModeMenu> self(this);
    if (engine::Button* reset = btnReset.get())
        reset->onClick.addListener([self] {
            if (self && !self->btnResetPressedEvent.empty()) self->btnResetPressedEvent();
        });
    if (engine::Button* ok = btnOK.get())
        ok->onClick.addListener([self] {
            if (!self) return;
            // Has to come first: the copies store their places in this event, `placeNow` then
            // reads them, and hiding the editor makes the copies unsubscribe.
            if (!self->btnOKPressedEvent.empty()) self->btnOKPressedEvent();
            // The race's own controls take the stored places now, not only when shown again.
            if (engine::SceneManager* scenes = engine::SceneManager::current())
                for (auto* control : scenes->findObjectsOfType<ChangeUIButtonPositionPerDrag>(true))
                    if (!control->m_menu) control->placeNow();
            self->sceneObject().setActive(false);
        });
}

void AdjustSteeringModeMenu::OnEnable() {
    for (const PnlSteering& p : AdjustableSteeringPanels) {
        engine::SceneObject* real = p.realGamePanel.get();
        engine::SceneObject* copy = p.adjustablePanel.get();
        // Copies the set's own active flag, so the editor offers just the controls of the current
        // steering mode.
        if (real && copy) copy->setActive(real->activeSelf());
    }
    if (engine::SceneObject* general = generalSettingsPanel.get()) general->setActive(false);
}

void AdjustSteeringModeMenu::OnDisable() {
    if (engine::SceneObject* general = generalSettingsPanel.get()) general->setActive(true);
}

void AdjustSteeringModeMenu::OnDestroy() {
    if (engine::Button* reset = btnReset.get()) reset->onClick.removeAllListeners();
    if (engine::Button* ok = btnOK.get()) ok->onClick.removeAllListeners();
}

namespace {
constexpr WidgetBinding<AdjustSteeringModeMenu> WIDGETS[] = {
    widget<&AdjustSteeringModeMenu::btnReset>("btnLayoutReset"),
    widget<&AdjustSteeringModeMenu::btnOK>("btnLayoutOK"),
};
// From the settings panel the editor opens from.
constexpr WidgetBinding<AdjustSteeringModeMenu> PANEL_WIDGETS[] = {
    widget<&AdjustSteeringModeMenu::generalSettingsPanel>("pnlGeneral"),
};
} // namespace

void AdjustSteeringModeMenu::bindWidgets() {
    ::bindWidgets<AdjustSteeringModeMenu>(*this, WIDGETS);
    // The general panel lies outside this component's own tree, so its lookup starts from the
    // parent.
    bindWidgetsFromParent<AdjustSteeringModeMenu>(*this, PANEL_WIDGETS);
}
