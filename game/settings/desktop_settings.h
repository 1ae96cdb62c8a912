// game/settings/desktop_settings.h — the settings a desktop player also expects, beside the
// panel's own: the three volumes, the window's mode and size, the tilt calibration and the doors
// to the key bindings and the layout editor. Each applies at once and is kept.
#pragma once
#include "engine/scene/component.h"
#include "engine/scene/object.h"
#include "engine/scene/scene_object.h"

namespace engine {
class Button;
class Slider;
class Text;
} // namespace engine

class DesktopSettings final : public engine::Component {
public:
    engine::Ref<engine::Slider> sliderMasterVolume, sliderEffectsVolume, sliderMusicVolume;
    engine::Ref<engine::Button> btnFullscreen, btnWindowSize;
    /// Shown in place of the two window buttons when there is no window.
    engine::Ref<engine::Text> txtNoWindow;
    engine::Ref<engine::Button> btnCalibrateTilt;
    engine::Ref<engine::Text> txtTiltZero;
    engine::Ref<engine::Button> btnKeyBindings, btnLayoutEditor;
    /// What the two doors open; the panel of the general settings closes meanwhile.
    engine::Ref<engine::SceneObject> pnlKeyBindings, pnlLayoutEditor, generalSettingsPanel;
    /// The first launch's measured quality, when one was measured.
    engine::Ref<engine::Text> txtQualityChoice;

    /// Takes the device's acceleration now as the tilt mode's straight ahead, and keeps it.
    static void calibrateTilt();
    /// Shows the stored values and window state.
    void refresh();

    /// Fills the widget fields from the component's tree (see `WIDGETS` in desktop_settings.cpp).
    void bindWidgets();

protected:
    void Start() override;
    void OnEnable() override;
    /// F11, Alt+Enter and the window system change the window too: the buttons follow its state.
    void Update() override;

private:
    bool shownFullscreen = false;
    int shownWidth = 0, shownHeight = 0;
};
