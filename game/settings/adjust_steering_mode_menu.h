// game/settings/adjust_steering_mode_menu.h — the layout editor screen: an adjustable copy of the
// current steering mode's on-screen controls, OK to keep the dragged places, reset to forget them.
#pragma once
#include "engine/core/event.h"
#include "engine/scene/component.h"
#include "engine/scene/object.h"
#include "engine/scene/scene_object.h"

#include <vector>

namespace engine {
class Button;
}

class AdjustSteeringModeMenu final : public engine::Component {
public:
    using AdjustSteeringModeHandler = engine::MulticastEvent<>::Handler;

    struct PnlSteering {
        /// A control set as the race screen (or the settings' stand-in for it) shows it.
        engine::Ref<engine::SceneObject> realGamePanel;
        /// Its adjustable copy in the editor.
        engine::Ref<engine::SceneObject> adjustablePanel;
    };

    engine::Ref<engine::Button> btnReset, btnOK;
    std::vector<PnlSteering> AdjustableSteeringPanels;
    /// The ordinary settings panel, hidden while the editor shows.
    engine::Ref<engine::SceneObject> generalSettingsPanel;

    engine::MulticastEvent<> btnResetPressedEvent;
    engine::MulticastEvent<> btnOKPressedEvent;

    /// Fills the widget fields from the component's tree (see `WIDGETS` in adjust_steering_mode_menu.cpp).
    void bindWidgets();

protected:
    void Start() override;
    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;
};
