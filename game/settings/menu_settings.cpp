/*
 * Shows the stored settings on the panel and writes the player's changes back. startPanel sets
 * everything up and may run again, with wired_ guarding the listeners that must be added only
 * once. After that, clicks and slider moves drive the rest: Cameramode stores the steering mode
 * and passes it to the control sets, QualitySettings picks the quality level, and the sound and
 * music buttons flip SoundSettings and redraw their looks. bindWidgets has to come before the
 * first startPanel, because an empty widget field is skipped silently and most listeners are not
 * added on a later run.
 */
#include "game/settings/menu_settings.h"

#include "engine/core/log.h"
#include "engine/scene/scene_object.h"
#include "engine/storage/store_session.h"
#include "engine/ui/button.h"
#include "engine/ui/image.h"
#include "engine/ui/slider.h"
#include "engine/ui/text.h"
#include "game/framework/widget_binding.h"
#include "game/race/in_game_ui.h"
#include "game/settings/enable_selected_steering_mode.h"
#include "game/settings/performance_quality_settings.h"
#include "game/settings/sound_settings.h"

#include <cmath>
#include <string>

using engine::PlayerPrefs;
using Quality = PerformanceQualitySettings::QualitySetting;

namespace {
// The icon is expected as the button's first child; a button without children, or whose first
// child has no image, keeps its look.
void tintIcon(const engine::Ref<engine::Button>& button, const engine::Color& color) {
    engine::SceneObject* o = button ? &button->sceneObject() : nullptr;
    if (!o || o->childCount() == 0) return;
    if (auto* icon = o->child(0)->getComponent<engine::Image>()) icon->color = color;
}

void setActive(const engine::Ref<engine::SceneObject>& o, bool active) {
    if (engine::SceneObject* object = o.get()) object->setActive(active);
}

// Child 0 is the look for on and child 1 the look for off, and exactly one of them is active
// afterwards. With fewer than two children nothing changes.
void showLook(const engine::Ref<engine::Button>& button, bool on) {
    engine::SceneObject* o = button ? &button->sceneObject() : nullptr;
    if (!o || o->childCount() < 2) return;
    o->child(0)->setActive(on);
    o->child(1)->setActive(!on);
}

void setSize(const engine::Ref<engine::Text>& label, int size) {
    if (engine::Text* t = label.get()) t->fontSize = size;
}
} // namespace

MenuSettings::Steeringmode MenuSettings::getSteeringModefromPlayerPrefs() {
    const int stored = PlayerPrefs::getInt(STEERINGMODE, 0);
    // Guards the cast against values that are no mode: a stored -1 gives Accelerometer. Buttons
    // acts as the upper bound, so a mode added after it in the enum would be rejected until this
    // test is extended.
    if (stored < 0 || stored > static_cast<int>(Steeringmode::Buttons)) return Steeringmode::Accelerometer;
    return static_cast<Steeringmode>(stored);
}

float MenuSettings::storedSensitivity() {
    return PlayerPrefs::getFloat(DrivingExtensions::STEERING_AMPLIFICATION_KEY, AccelerometerInitValue);
}

void MenuSettings::startPanel() {
    // Does more than show the mode: Cameramode also writes it back, so an out-of-range stored
    // value is replaced as soon as the panel starts, and the control sets are switched to match.
    Cameramode(static_cast<int>(getSteeringModefromPlayerPrefs()));
    if (engine::SceneObject* version = txtAppVersion.get())
        if (auto* text = version->getComponent<engine::Text>())
            text->text = std::string("version ") + APP_VERSION;
    const engine::Ref<MenuSettings> self(this);
    // These listeners are added on the first run only; a second set would run each handler twice
    // per click.
    if (!wired_) {
        if (engine::Button* back = revert.get())
            back->onClick.addListener([self] {
                if (self) self->Back();
            });
        const std::pair<engine::Ref<engine::Button>*, Steeringmode> modes[] = {
            {&Accelerometer, Steeringmode::Accelerometer},
            {&Joystick, Steeringmode::Joystick},
            {&Arrows, Steeringmode::Buttons}};
        for (const auto& [button, mode] : modes)
            if (engine::Button* b = button->get())
                b->onClick.addListener([self, m = mode] {
                    if (self) self->Cameramode(static_cast<int>(m));
                });
    }
    // The sensitivity slider is set up only where the panel has a tilt button.
    if (Accelerometer) {
        if (engine::Slider* slider = Accelerometer_sensivity.get()) {
            slider->setMinValue(Accelerometer_min_value);
            slider->setMaxValue(Accelerometer_max_value);
            // Set without notifying, because on a later run the listener below is already attached
            // and would store the value just read.
            slider->setValueWithoutNotify(storedSensitivity());
            if (!wired_)
                slider->onValueChanged.addListener([](float value) {
                    // Writes both places: the store keeps the value for later, the static field
                    // changes the steering at once. Only static state is touched, so the listener
                    // needs no reference to the panel.
                    PlayerPrefs::setFloat(DrivingExtensions::STEERING_AMPLIFICATION_KEY, value);
                    DrivingExtensions::steeringamplification = value;
                });
        }
    }
    refreshSoundLooks();
    // Removed first, so a panel started again never toggles twice per click.
    if (engine::Button* sound = btnSound.get()) {
        // This drops every listener on the button, including any added by other code, so such code
        // has to attach after startPanel.
        sound->onClick.removeAllListeners();
        sound->onClick.addListener([self] {
            // The switch itself works without the panel; only the redraw needs it, so just that
            // part tests the reference.
            SoundSettings::enableDisableSound(!SoundSettings::isSoundEnabled());
            if (self) self->refreshSoundLooks();
        });
    }
    if (engine::Button* music = btnMusic.get()) {
        music->onClick.removeAllListeners();
        music->onClick.addListener([self] {
            SoundSettings::enableDisableMusic(!SoundSettings::isMusicEnabled());
            if (self) self->refreshSoundLooks();
        });
    }
    // Must run before wired_ is set, since it reads the flag to decide whether to add the quality
    // slider's listener.
    setupSliderQualitySetting();
    wired_ = true;
}

void MenuSettings::refreshSoundLooks() {
    showLook(btnSound, SoundSettings::isSoundEnabled());
    showLook(btnMusic, SoundSettings::isMusicEnabled());
}

void MenuSettings::Cameramode(int mode) {
    // All three icons are dimmed and the sensitivity slider is hidden first, so each case below
    // only has to bring out its own mode. Only the tilt mode shows the slider again.
    for (const auto* button : {&Accelerometer, &Joystick, &Arrows})
        tintIcon(*button, colorDeactivated);
    if (engine::Slider* slider = Accelerometer_sensivity.get()) slider->sceneObject().setActive(false);
    const engine::Color selected = engine::Color::white();
    switch (mode) {
    case static_cast<int>(Steeringmode::Buttons):
        tintIcon(Arrows, selected);
        break;
    case static_cast<int>(Steeringmode::Joystick):
        tintIcon(Joystick, selected);
        break;
    case static_cast<int>(Steeringmode::Accelerometer):
        if (engine::Slider* slider = Accelerometer_sensivity.get()) slider->sceneObject().setActive(true);
        tintIcon(Accelerometer, selected);
        break;
    default:
        break;
    }
    // The choice is stored even where no control sets are bound; when they are, they also hand the
    // mode to the driving layer, so it takes effect straight away.
    PlayerPrefs::setInt(STEERINGMODE, mode);
    if (EnableSelectedSteeringMode* sets = enableSelectedSteeringMode.get())
        sets->EnabledSelectedSteeringmode(static_cast<Steeringmode>(mode));
}

void MenuSettings::setupSliderQualitySetting() {
    engine::Slider* slider = sliderQualitySetting.get();
    if (!slider) return;
    // Three whole steps stand for the quality levels: 0 is BatterySafer with the label Fast, 1 is
    // Medium with Good, 2 is HighEnd with Best. QualitySettings maps them back and has to change
    // together with this method.
    slider->setMinValue(0);
    slider->setMaxValue(2);
    slider->setWholeNumbers(true);
    // All labels go back to normal size first, or a panel started again after a quality change
    // could show two of them enlarged.
    for (const auto* label : {&Fast, &Good, &Best})
        setSize(*label, TextSizeNormal);
    switch (PerformanceQualitySettings::SelectedQuality()) {
    case Quality::HighEnd:
        slider->setValueWithoutNotify(2);
        setSize(Best, TextSizeSelected);
        break;
    case Quality::Medium:
        slider->setValueWithoutNotify(1);
        setSize(Good, TextSizeSelected);
        break;
    case Quality::BatterySafer:
        slider->setValueWithoutNotify(0);
        setSize(Fast, TextSizeSelected);
        break;
    }
    // Added after the first value is in place and only once, so setting up the slider does not
    // itself select a quality.
    if (!wired_)
        slider->onValueChanged.addListener([self = engine::Ref<MenuSettings>(this)](float value) {
            if (self) self->QualitySettings(value);
        });
}

void MenuSettings::QualitySettings(float value) {
    // Cuts toward zero, so 1.9 selects step 1 and only 2 or more reaches step 2.
    const int step = static_cast<int>(std::trunc(value));
    for (const auto* label : {&Fast, &Good, &Best})
        setSize(*label, TextSizeNormal);
    engine::logInfo("VAlueChanged" + std::to_string(step));
    switch (step) {
    case 2:
        PerformanceQualitySettings::SetQuality(Quality::HighEnd);
        setSize(Best, TextSizeSelected);
        break;
    case 1:
        PerformanceQualitySettings::SetQuality(Quality::Medium);
        setSize(Good, TextSizeSelected);
        break;
    case 0:
        PerformanceQualitySettings::SetQuality(Quality::BatterySafer);
        setSize(Fast, TextSizeSelected);
        break;
    // Any other step leaves the quality as it was, with no label enlarged.
    default:
        break;
    }
}

void MenuSettings::Back() {
    // With an in-game UI present, the pause panel comes back in place of the settings. Elsewhere
    // this part is skipped and only the panel in pnlSettings, if one is set, is hidden.
    if (InGameUI* ui = InGameUI::Instance()) {
        setActive(ui->panelPause, true);
        setActive(ui->panelSettings, false);
    }
    setActive(pnlSettings, false);
}

namespace {
constexpr WidgetBinding<MenuSettings> WIDGETS[] = {
    widget<&MenuSettings::Accelerometer>("pnlGeneral/colSteering/Accelerometer"),
    widget<&MenuSettings::Joystick>("pnlGeneral/colSteering/Joystick"),
    widget<&MenuSettings::Arrows>("pnlGeneral/colSteering/Arrows"),
    widget<&MenuSettings::Accelerometer_sensivity>("pnlGeneral/colSteering/Accelerometer_sensivity"),
    widget<&MenuSettings::btnSound>("pnlGeneral/colSound/btnSound"),
    widget<&MenuSettings::btnMusic>("pnlGeneral/colSound/btnMusic"),
    widget<&MenuSettings::sliderQualitySetting>("pnlGeneral/colGraphics/sliderQualitySetting"),
    widget<&MenuSettings::Fast>("pnlGeneral/colGraphics/Fast"),
    widget<&MenuSettings::Good>("pnlGeneral/colGraphics/Good"),
    widget<&MenuSettings::Best>("pnlGeneral/colGraphics/Best"),
    widget<&MenuSettings::txtAppVersion>("pnlGeneral/txtAppVersion"),
    widget<&MenuSettings::revert>("pnlGeneral/revert"),
    widget<&MenuSettings::enableSelectedSteeringMode>(""),
};
// Kept apart from the main table because a bound pnlSettings changes what Back does: it then hides
// that panel as well.
constexpr WidgetBinding<MenuSettings> CLOSING[] = {
    widget<&MenuSettings::pnlSettings>(""),
};
} // namespace

void MenuSettings::bindWidgets(bool closesItsPanel) {
    ::bindWidgets<MenuSettings>(*this, WIDGETS);
    // Without the flag pnlSettings is left as it is, so an owner that closes the panel by other
    // means is not interfered with.
    if (closesItsPanel) ::bindWidgets<MenuSettings>(*this, CLOSING);
}
