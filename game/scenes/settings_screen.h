// game/scenes/settings_screen.h — builds the settings panel with its rebinding screen and layout
// editor, for the main menu's header and for the race's pause menu; laid out for any window size.
#pragma once
#include <string>

namespace engine {
class Scene;
class SceneObject;
} // namespace engine
class MenuSettings;

namespace settings_screen {

/// The three control sets the panel's steering mode shows (in a race the race screen's own; the
/// tilt set's second pedal in `tiltPart`). Unset members get hidden stand-ins.
struct ControlSets {
    engine::SceneObject* tilt = nullptr;
    engine::SceneObject* tiltPart = nullptr;
    engine::SceneObject* joystick = nullptr;
    engine::SceneObject* buttons = nullptr;
};

/// Fills `panel` (stretched over its canvas) with the settings, the rebinding screen
/// ("pnlKeyBindings") and the layout editor ("pnlLayoutEditor"). `closeOnBack`: the main menu's
/// panel, which the back button hides; in a race back returns to the pause panel.
MenuSettings& build(engine::SceneObject& panel, const ControlSets& sets, bool closeOnBack);

/// The race: the settings in the pause menu's settings panel, and every touch control placed where
/// the layout editor left it. Call after the race screen is laid out.
void buildForRace(engine::Scene& scene);

/// The storage prefix of a movable touch control ("ctlpedalThrottle").
[[nodiscard]] std::string controlPrefix(const std::string& controlName);

} // namespace settings_screen
