// game/settings/menu_settings.h — the settings panel: steering mode, tilt sensitivity, sound and
// music, graphics quality and the version; the same panel serves the main menu and the race.
#pragma once
#include "engine/core/math.h"
#include "engine/scene/component.h"
#include "engine/scene/object.h"
#include "game/driving/driving_extensions.h"
#include "game/framework/settings_panel_start.h"

namespace engine {
class Button;
class SceneObject;
class Slider;
class Text;
} // namespace engine
class EnableSelectedSteeringMode;

class MenuSettings final : public engine::Component, public SettingsPanelStart {
public:
    using Steeringmode = DrivingExtensions::Steeringmode;

    static constexpr const char* STEERINGMODE = "STEERINGMODE";
    static constexpr float AccelerometerInitValue = 0.82f;
    static constexpr float Accelerometer_min_value = 0.1f;
    static constexpr float Accelerometer_max_value = 1.9f;
    static constexpr const char* APP_VERSION = "0.1.0";

    engine::Ref<engine::Button> revert;
    /// Closed by the back button in the main menu; unset in a race.
    engine::Ref<engine::SceneObject> pnlSettings;
    engine::Ref<engine::SceneObject> txtAppVersion;
    /// Each with an icon image as first child.
    engine::Ref<engine::Button> Accelerometer, Joystick, Arrows;
    engine::Ref<engine::Slider> Accelerometer_sensivity;
    engine::Ref<EnableSelectedSteeringMode> enableSelectedSteeringMode;
    /// Each with the "on" look as first child and the "off" look as second.
    engine::Ref<engine::Button> btnSound, btnMusic;
    engine::Ref<engine::Slider> sliderQualitySetting;
    engine::Ref<engine::Text> Fast, Good, Best;
    engine::Color colorDeactivated{0.45f, 0.47f, 0.52f, 1};
    int TextSizeSelected = 13;
    int TextSizeNormal = 10;

    /// The stored steering mode; a stored value outside the three modes reads as the default 0, so
    /// a damaged value can never leave the car without controls.
    [[nodiscard]] static Steeringmode getSteeringModefromPlayerPrefs();
    [[nodiscard]] static float storedSensitivity();

    /// Runs at the panel's start and again at each race start (the race screen calls it).
    void startPanel() override;
    /// Tints the icons, shows the sensitivity slider for tilt, stores the mode, shows its controls.
    /// A value outside the three modes highlights nothing.
    void Cameramode(int mode);
    /// The quality slider's change handler.
    void QualitySettings(float value);
    void Back();
    void setupSliderQualitySetting();

    /// Fills the widget fields from the component's tree (see `WIDGETS` in menu_settings.cpp);
    /// `closesItsPanel`: the main menu's panel, which back hides (in a race back shows the pause panel).
    void bindWidgets(bool closesItsPanel);

protected:
    void Start() override { startPanel(); }

private:
    void refreshSoundLooks();
    bool wired_ = false;
};
