// game/settings/enable_selected_steering_mode.h — shows the control set of the chosen steering mode
// and hands the mode to the driving layer.
#pragma once
#include "engine/scene/component.h"
#include "engine/scene/object.h"
#include "engine/scene/scene_object.h"
#include "game/driving/driving_extensions.h"

#include <vector>

class EnableSelectedSteeringMode final : public engine::Component {
public:
    using Steeringmode = DrivingExtensions::Steeringmode;

    /// The three control sets of the race screen (or their stand-ins in the menu).
    engine::Ref<engine::SceneObject> accelerometerUI, joystickUI, ButtonsUI;
    /// Further objects that belong to the tilt set (its second pedal).
    std::vector<engine::Ref<engine::SceneObject>> accelerometerUIParts;

    /// Each set active exactly when it is `mode`'s; then the driving layer's mode := `mode`.
    void EnabledSelectedSteeringmode(Steeringmode mode);

protected:
    /// In a race the driving layer's current mode, elsewhere the stored one.
    void OnEnable() override;
};
