/*
 * Connects the settings widgets to sound, window, tilt and panel switching. `Start` attaches the
 * handlers once, and each window or tilt handler changes the setting and then calls `refresh`,
 * which reads everything back from its source instead of trusting the click. `Update` watches for
 * window changes made elsewhere and goes through the same `refresh`. The sliders store directly as
 * they move.
 */
#include "game/settings/desktop_settings.h"

#include "engine/input/input.h"
#include "engine/storage/store_session.h"
#include "engine/ui/button.h"
#include "engine/ui/slider.h"
#include "engine/ui/text.h"
#include "game/driving/driving_extensions.h"
#include "game/framework/widget_binding.h"
#include "game/progression/persistent_keys.h"
#include "game/settings/display_settings.h"
#include "game/settings/quality_probe.h"
#include "game/settings/sound_settings.h"

#include <algorithm>
#include <cstdio>
#include <functional>

namespace {
// Changes the words of the button's child named "Text"; a missing button, child or text component
// leaves things as they are.
void setText(const engine::Ref<engine::Button>& button, const std::string& text) {
    engine::SceneObject* o = button ? &button->sceneObject() : nullptr;
    if (engine::SceneObject* label = o ? o->find("Text") : nullptr)
        if (auto* t = label->getComponent<engine::Text>()) t->text = text;
}

void setActive(const engine::Ref<engine::SceneObject>& o, bool on) {
    if (engine::SceneObject* object = o.get()) object->setActive(on);
}

// Wraps an action so that it runs only while the settings component still exists: the listener
// keeps a reference, not the raw `owner`, and checks it on each click.
void onClick(const engine::Ref<engine::Button>& button, DesktopSettings* owner,
             std::function<void(DesktopSettings&)> action) {
    if (engine::Button* b = button.get())
        b->onClick.addListener([self = engine::Ref<DesktopSettings>(owner), action = std::move(action)] {
            if (DesktopSettings* s = self.get()) action(*s);
        });
}

void volumeSlider(const engine::Ref<engine::Slider>& ref, float value, void (*store)(float)) {
    engine::Slider* slider = ref.get();
    if (!slider) return;
    // The range is set before the value so that the stored volume lands in 0 to 1. The value is
    // set silently and the listener added last, so opening the panel stores nothing.
    slider->setMinValue(0);
    slider->setMaxValue(1);
    slider->setValueWithoutNotify(value);
    slider->onValueChanged.addListener([store](float v) { store(v); });
}
} // namespace

void DesktopSettings::calibrateTilt() {
    // Limits the sideways reading to one g each way: 1.3 is kept as 1, while -0.2 stays as it is.
    const float zero = std::clamp(engine::Input::acceleration().x, -1.0f, 1.0f);
    engine::PlayerPrefs::setFloat(PersistentKeys::TILT_ZERO, zero);
    // The stored value serves later runs; this one makes the new zero count at once.
    DrivingExtensions::tiltZero = zero;
}

void DesktopSettings::Start() {
    volumeSlider(sliderMasterVolume, SoundSettings::masterVolume(), SoundSettings::setMasterVolume);
    volumeSlider(sliderEffectsVolume, SoundSettings::effectsVolume(), SoundSettings::setEffectsVolume);
    volumeSlider(sliderMusicVolume, SoundSettings::musicVolume(), SoundSettings::setMusicVolume);
    onClick(btnFullscreen, this, [](DesktopSettings& s) {
        DisplaySettings::setFullscreen(!DisplaySettings::fullscreen());
        s.refresh();
    });
    onClick(btnWindowSize, this, [](DesktopSettings& s) {
        // Each click moves one step through the sizes that `offeredSizes` allows, starting again
        // after the last.
        DisplaySettings::setWindowSize(DisplaySettings::nextSize());
        s.refresh();
    });
    onClick(btnCalibrateTilt, this, [](DesktopSettings& s) {
        calibrateTilt();
        s.refresh();
    });
    onClick(btnKeyBindings, this, [](DesktopSettings& s) {
        // The general panel is hidden here by hand, and `OnEnable` shows it again when the
        // settings are reopened.
        setActive(s.pnlKeyBindings, true);
        setActive(s.generalSettingsPanel, false);
    });
    // Leaves the general panel alone because the editor hides it in its own `OnEnable`.
    onClick(btnLayoutEditor, this, [](DesktopSettings& s) { setActive(s.pnlLayoutEditor, true); });
    refresh();
}

void DesktopSettings::OnEnable() {
    // Before `Start` the handlers and slider ranges aren't set up yet, and `Start` ends with its
    // own `refresh`.
    if (!hasStarted()) return;
    // The panel opens on its general page, whichever screen it was closed on.
    setActive(pnlKeyBindings, false);
    setActive(pnlLayoutEditor, false);
    // Needed after the key bindings were left open, as they hid this panel; closing the layout
    // editor brings it back by itself.
    setActive(generalSettingsPanel, true);
    refresh();
}

void DesktopSettings::Update() {
    if (!DisplaySettings::available()) return;
    // Compares with what was last shown, so the texts are rebuilt only on a change and not on each
    // frame.
    const DisplaySettings::Size size = DisplaySettings::windowSize();
    if (DisplaySettings::fullscreen() != shownFullscreen || size.width != shownWidth ||
        size.height != shownHeight)
        refresh();
}

void DesktopSettings::refresh() {
    const bool window = DisplaySettings::available();
    // The two buttons and the "no window" text are opposites: exactly one side is active at a
    // time.
    for (const auto* b : {&btnFullscreen, &btnWindowSize})
        if (engine::Button* button = b->get()) button->sceneObject().setActive(window);
    if (engine::Text* t = txtNoWindow.get()) t->sceneObject().setActive(!window);
    // This and the size below are what `Update` compares against; if they weren't recorded here it
    // would refresh on each frame after a change.
    shownFullscreen = DisplaySettings::fullscreen();
    setText(btnFullscreen, shownFullscreen ? "FULLSCREEN: ON" : "FULLSCREEN: OFF");
    const DisplaySettings::Size size = DisplaySettings::windowSize();
    shownWidth = size.width;
    shownHeight = size.height;
    setText(btnWindowSize, "WINDOW " + std::to_string(size.width) + " x " + std::to_string(size.height));
    if (engine::Text* t = txtTiltZero.get()) {
        char text[48];
        // A stored zero of 0.1 reads "Straight ahead at 0.10 g"; with nothing stored it shows
        // 0.00.
        std::snprintf(text, sizeof text, "Straight ahead at %.2f g",
                      engine::PlayerPrefs::getFloat(PersistentKeys::TILT_ZERO, 0));
        t->text = text;
    }
    if (engine::Text* t = txtQualityChoice.get()) t->text = quality_probe::describe();
    // Set without notifying, or showing a volume would store it again through the slider's
    // listener.
    if (engine::Slider* s = sliderMasterVolume.get()) s->setValueWithoutNotify(SoundSettings::masterVolume());
    if (engine::Slider* s = sliderEffectsVolume.get())
        s->setValueWithoutNotify(SoundSettings::effectsVolume());
    if (engine::Slider* s = sliderMusicVolume.get()) s->setValueWithoutNotify(SoundSettings::musicVolume());
}

namespace {
// Paths run from this component's object downwards, so renaming or moving a widget where the panel
// is built means changing its entry here too.
constexpr WidgetBinding<DesktopSettings> WIDGETS[] = {
    widget<&DesktopSettings::generalSettingsPanel>("pnlGeneral"),
    widget<&DesktopSettings::btnCalibrateTilt>("pnlGeneral/colSteering/btnCalibrateTilt"),
    widget<&DesktopSettings::txtTiltZero>("pnlGeneral/colSteering/txtTiltZero"),
    widget<&DesktopSettings::btnLayoutEditor>("pnlGeneral/colSteering/btnLayoutEditor"),
    widget<&DesktopSettings::btnKeyBindings>("pnlGeneral/colSteering/btnKeyBindings"),
    widget<&DesktopSettings::sliderMasterVolume>("pnlGeneral/colSound/sliderMasterVolume"),
    widget<&DesktopSettings::sliderEffectsVolume>("pnlGeneral/colSound/sliderEffectsVolume"),
    widget<&DesktopSettings::sliderMusicVolume>("pnlGeneral/colSound/sliderMusicVolume"),
    widget<&DesktopSettings::txtQualityChoice>("pnlGeneral/colGraphics/txtQualityChoice"),
    widget<&DesktopSettings::btnFullscreen>("pnlGeneral/colGraphics/btnFullscreen"),
    widget<&DesktopSettings::btnWindowSize>("pnlGeneral/colGraphics/btnWindowSize"),
    widget<&DesktopSettings::txtNoWindow>("pnlGeneral/colGraphics/txtNoWindow"),
    widget<&DesktopSettings::pnlKeyBindings>("pnlKeyBindings"),
    widget<&DesktopSettings::pnlLayoutEditor>("pnlLayoutEditor"),
};
} // namespace

void DesktopSettings::bindWidgets() {
    ::bindWidgets<DesktopSettings>(*this, WIDGETS);
}
