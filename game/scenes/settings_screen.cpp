#include "game/scenes/settings_screen.h"

#include "engine/scene/scene.h"
#include "engine/ui/slider.h"
#include "game/framework/ui_build.h"
#include "game/race/hud_layout.h"
#include "game/settings/adjust_steering_mode_menu.h"
#include "game/settings/change_ui_button_position_per_drag.h"
#include "game/settings/desktop_settings.h"
#include "game/settings/enable_selected_steering_mode.h"
#include "game/settings/key_bindings.h"
#include "game/settings/key_rebind_screen.h"
#include "game/settings/menu_settings.h"

#include <string>
#include <utility>
#include <vector>

using namespace engine;
using namespace ui_build;

namespace settings_screen {

namespace {
// The control's laid-out place is its default; a place the player dragged it to is stored by name.
ChangeUIButtonPositionPerDrag& keepStoredPlace(SceneObject& c, const char* name) {
    // Whatever place the control has at this moment becomes its default, so the layout must be
    // finished before this call. Moving it to the stored place is left to the caller through
    // placeNow.
    const Vec2 place = rectTransformOf(c).anchoredPosition();
    auto& mover = c.addComponent<ChangeUIButtonPositionPerDrag>();
    mover.x_Coordinate_Editor_Value = place.x;
    mover.y_Coordinate_Editor_Value = place.y;
    mover.PlayerPrefString = settings_screen::controlPrefix(name);
    return mover;
}

// Three columns of 360 with gaps of 20 and a left margin of 30 end at 1150, inside the box width
// of 1200.
constexpr Vec2 BOX{1200, 560};
constexpr float COLUMN = 360;
const Color TRACK{1, 1, 1, 0.12f};

/// The movable controls of each set, by the names the race screen gives them.
const std::pair<const char*, std::vector<const char*>> CONTROLS[] = {
    {"accelerometerUI", {"pedalThrottle", "pedalBrake"}},
    {"joystickUI", {"leftJoystick", "rightJoystick"}},
    {"ButtonsUI", {"btnLeft", "btnRight", "btnGas", "btnBrake"}}};

// Places a box by its top left corner, measured from the parent's top left corner, so positions
// further down have a negative y. The position is set again after the pivot so that it refers to
// the corner.
SceneObject& at(SceneObject& parent, const std::string& name, Vec2 topLeft, Vec2 size) {
    SceneObject& o = box(parent, name, Vec2(0, 1), topLeft, size);
    rectTransformOf(o).setPivot(Vec2(0, 1));
    rectTransformOf(o).setAnchoredPosition(topLeft);
    return o;
}

Text& caption(SceneObject& parent, const std::string& name, const std::string& text, Vec2 topLeft,
              float width = COLUMN, int size = 22, Color color = ACCENT) {
    return label(at(parent, name, topLeft, Vec2(width, 32)), text, size, TextAnchor::MiddleLeft, color);
}

Button& buttonAt(SceneObject& parent, const std::string& name, const std::string& text, Vec2 topLeft,
                 Vec2 size, int font = 20) {
    return button(at(parent, name, topLeft, size), text, font);
}

/// A track with a fill and a handle, with "-" and "+" beside it for the keyboard and the pad.
Slider& slider(SceneObject& parent, const std::string& name, Vec2 topLeft, float width, float step) {
    // The given width includes both step buttons. At 360 the track is 256 wide and starts 52 in,
    // which leaves room on each side for a 44 wide button and a gap of 8.
    SceneObject& o = at(parent, name, topLeft + Vec2(52, 0), Vec2(width - 104, 40));
    fill(o, TRACK);
    SceneObject& fillArea = area(o, "Fill Area", Vec2(0), Vec2(1));
    SceneObject& f = area(fillArea, "Fill", Vec2(0), Vec2(1));
    fill(f, Color(ACCENT.r, ACCENT.g, ACCENT.b, 0.6f), false);
    SceneObject& handleArea = area(o, "Handle Slide Area", Vec2(0), Vec2(1));
    // The handle is 20 wide, centred on its anchor, and stands 4 out above and below the track.
    SceneObject& h = area(handleArea, "Handle", Vec2(0), Vec2(0, 1), Vec2(-10, -4), Vec2(10, 4));
    fill(h, TEXT, false);
    auto& s = o.addComponent<Slider>();
    s.setFillRect(&rectTransformOf(f));
    s.setHandleRect(&rectTransformOf(h));
    // The listeners hold this reference rather than a plain pointer and test it before use, so a
    // click does nothing once the slider is gone.
    const Ref<Slider> ref(&s);
    // Left edges: the pivot of a box sits at its anchor.
    for (const auto& [text, x, sign] :
         {std::tuple{"-", -52.0f, -1.0f}, std::tuple{"+", width - 104 + 8, 1.0f}}) {
        SceneObject& b =
            box(o, std::string(sign < 0 ? "btnLess" : "btnMore"), Vec2(0, 0.5f), Vec2(x, 0), Vec2(44, 40));
        // The sign is folded into the step when the listener is made: with a step of 0.1 the two
        // buttons add -0.1 and 0.1.
        button(b, text, 24).onClick.addListener([ref, d = sign * step] {
            if (Slider* sl = ref.get()) sl->setValue(sl->value() + d);
        });
    }
    return s;
}

/// A button whose first child is the "on" look and second the "off" look.
Button& switchButton(SceneObject& parent, const std::string& name, const std::string& text, Vec2 topLeft) {
    SceneObject& o = at(parent, name, topLeft, Vec2(170, 52));
    fill(o, BUTTON);
    textIn(o, "On", text + " ON", 20);
    textIn(o, "Off", text + " OFF", 20, TextAnchor::MiddleCenter, MUTED);
    return o.addComponent<Button>();
}

/// A steering mode's button: an icon as first child, its name under it.
Button& modeButton(SceneObject& parent, const std::string& name, const std::string& text, float x) {
    // With x at 0, 125 and 250, three buttons of 110 leave gaps of 15 and end at 360, the column's
    // width.
    SceneObject& o = at(parent, name, Vec2(x, -60), Vec2(110, 96));
    fill(o, BUTTON);
    fill(box(o, "Icon", Vec2(0.5f, 1), Vec2(0, -32), Vec2(44, 36)), Color::white(), false);
    label(area(o, "Text", Vec2(0), Vec2(1, 0.4f)), text, 17);
    return o.addComponent<Button>();
}

/// The three control sets as the race lays them out, each control movable in the editor.
void buildAdjustableSets(SceneObject& root, AdjustSteeringModeMenu& editor, const ControlSets& real) {
    // Works in three passes: create the controls of each set, lay them all out, then make each one
    // movable. The stored places can be applied only after the layout has supplied the defaults.
    SceneObject& controls = area(root, "Adjustable", Vec2(0), Vec2(1));
    // Indexed in the order of CONTROLS: tilt, joystick, buttons.
    SceneObject* sets[3] = {};
    int i = 0;
    for (const auto& [setName, names] : CONTROLS) {
        SceneObject& set = area(controls, setName, Vec2(0), Vec2(1));
        sets[i++] = &set;
        for (const char* name : names) {
            SceneObject& c = createUiObject(set, name);
            fill(c, Color::white());
            // Pedals get a released and a pressed picture, with the pressed one hidden at first.
            // Joysticks get a knob, and plain buttons need no child.
            if (std::string(setName) == "accelerometerUI") {
                fill(createUiObject(c, "Released"), Color::white(), false);
                fill(createUiObject(c, "Pressed"), Color::white(), false).sceneObject().setActive(false);
            } else if (std::string(setName) == "joystickUI") {
                fill(createUiObject(c, "Knob"), Color::white(), false);
            }
        }
    }
    // Must run before keepStoredPlace, which records the current position as the default.
    layOutTouchControls(controls);
    for (std::size_t k = 0; k < 3; ++k) {
        for (const char* name : CONTROLS[k].second) {
            SceneObject* c = sets[k]->find(name);
            if (!c) continue;
            auto& mover = keepStoredPlace(*c, name);
            mover.bindWidgets();
            mover.m_menu = &editor;
            // Comes last, once the default, the storage name and the editor are set.
            mover.placeNow();
        }
    }
    // Has to list the sets in the same order as CONTROLS, because each real set is paired with its
    // editable copy by index. A mismatch would tie one mode's controls to another's.
    SceneObject* realSets[3] = {real.tilt, real.joystick, real.buttons};
    for (std::size_t k = 0; k < 3; ++k)
        editor.AdjustableSteeringPanels.push_back({realSets[k], sets[k]});
}

void buildLayoutEditor(SceneObject& panel, const ControlSets& real) {
    SceneObject& root = area(panel, "pnlLayoutEditor", Vec2(0), Vec2(1));
    fill(root, Color(0.04f, 0.05f, 0.07f, 0.92f));
    auto& editor = root.addComponent<AdjustSteeringModeMenu>();
    label(box(root, "txtLayoutTitle", Vec2(0.5f, 1), Vec2(0, -40), Vec2(760, 40)),
          "Drag the controls where your thumbs rest, then press OK", 22);
    button(box(root, "btnLayoutReset", Vec2(0.5f, 1), Vec2(-110, -100), Vec2(200, 56)), "RESET", 22);
    button(box(root, "btnLayoutOK", Vec2(0.5f, 1), Vec2(110, -100), Vec2(200, 56)), "OK", 22, ACCENT);
    // The title and both buttons exist by now. The movable sets come after it, as they need the
    // editor to point back to.
    editor.bindWidgets();
    buildAdjustableSets(root, editor, real);
    root.setActive(false);
}

void buildKeyBindings(SceneObject& panel) {
    SceneObject& root = area(panel, "pnlKeyBindings", Vec2(0), Vec2(1));
    // Taller than the other boxes: a row per action, the hint, the conflicts and the buttons.
    constexpr float ROW_PITCH = 50;
    // Rows start 100 below the top and take 50 each. Eight actions, for example, would end at -500
    // and make the box 650 tall.
    const float rowsEnd = -100 - ROW_PITCH * static_cast<float>(KeyBindings::ACTION_COUNT);
    const Vec2 size(BOX.x, -rowsEnd + 150);
    SceneObject& frame = box(root, "Box", Vec2(0.5f), Vec2(0), size);
    fill(frame, Color(0.1f, 0.11f, 0.15f, 0.98f));
    auto& screen = root.addComponent<KeyRebindScreen>();
    caption(frame, "txtBindingsTitle", "KEYS AND GAME PAD", Vec2(40, -20), 600, 28);
    const char* heads[] = {"ACTION", "KEY", "SECOND KEY", "GAME PAD"};
    // The headings and the three binding buttons of each row share these left edges, so a column
    // moves as a whole.
    const float xs[] = {40, 360, 630, 900};
    for (int c = 0; c < 4; ++c)
        caption(frame, std::string("Head") + std::to_string(c), heads[c], Vec2(xs[c], -70), 240, 18, MUTED);
    for (std::size_t i = 0; i < KeyBindings::ACTION_COUNT; ++i) {
        const auto action = static_cast<KeyBindings::Action>(i);
        const float y = -100 - static_cast<float>(i) * ROW_PITCH;
        // Row names count from 1 while actions count from 0, so action 0 is found under Row1.
        SceneObject& row = at(frame, std::string("Row") + std::to_string(i + 1), Vec2(0, y), Vec2(BOX.x, 48));
        caption(row, "txtActionName", KeyBindings::actionLabel(action), Vec2(40, -12), 300, 22, TEXT);
        buttonAt(row, "btnKey", "", Vec2(xs[1], 0), Vec2(240, 46));
        buttonAt(row, "btnAltKey", "", Vec2(xs[2], 0), Vec2(240, 46));
        buttonAt(row, "btnPad", "", Vec2(xs[3], 0), Vec2(260, 46), 18);
    }
    // Below the rows the hint takes 30, the conflicts 40 and the buttons 56. They end 136 below
    // rowsEnd, within the 150 reserved in the box height.
    label(at(frame, "txtHint", Vec2(40, rowsEnd - 6), Vec2(1120, 30)), "", 18, TextAnchor::MiddleLeft, MUTED);
    label(at(frame, "txtConflicts", Vec2(40, rowsEnd - 36), Vec2(1120, 40)), "", 16, TextAnchor::UpperLeft,
          Color(1, 0.45f, 0.35f, 1));
    buttonAt(frame, "btnResetBindings", "RESET TO DEFAULTS", Vec2(40, rowsEnd - 80), Vec2(300, 56));
    buttonAt(frame, "btnBindingsBack", "BACK", Vec2(BOX.x - 220, rowsEnd - 80), Vec2(180, 56));
    // Binding waits until the rows, texts and buttons exist; the overlay is then hidden.
    screen.bindWidgets();
    root.setActive(false);
}

} // namespace

// Builds the storage name from the control's name, so btnGas gives ctlbtnGas. The editor and the
// race both go through here, which is how a place set in one is found by the other.
std::string controlPrefix(const std::string& controlName) {
    return "ctl" + controlName;
}

MenuSettings& build(SceneObject& panel, const ControlSets& given, bool closeOnBack) {
    rectTransformOf(panel);
    // Stand-ins hold the steering mode's choice where no race screen exists.
    SceneObject& standIns = area(panel, "SteeringSets", Vec2(0), Vec2(0));
    // A copy, because missing sets are filled in below while the caller's struct stays as given.
    ControlSets sets = given;
    for (auto [member, name] : {std::pair{&sets.tilt, "modeTilt"}, std::pair{&sets.joystick, "modeJoystick"},
                                std::pair{&sets.buttons, "modeButtons"}})
        if (!*member) {
            *member = &createUiObject(standIns, name);
            (*member)->setActive(false);
        }

    SceneObject& general = box(panel, "pnlGeneral", Vec2(0.5f), Vec2(0), BOX);
    fill(general, Color(0.1f, 0.11f, 0.15f, 0.98f));
    auto& settings = panel.addComponent<MenuSettings>();
    settings.TextSizeSelected = 26;
    settings.TextSizeNormal = 18;
    auto& steering = panel.addComponent<EnableSelectedSteeringMode>();
    steering.accelerometerUI = sets.tilt;
    // In a race the tilt controls are two separate pedals, so the second travels as an extra part
    // beside the first.
    if (sets.tiltPart) steering.accelerometerUIParts.emplace_back(sets.tiltPart);
    steering.joystickUI = sets.joystick;
    steering.ButtonsUI = sets.buttons;

    // Steering.
    SceneObject& steer = at(general, "colSteering", Vec2(30, -20), Vec2(COLUMN, 520));
    caption(steer, "Caption", "STEERING", Vec2(0, -10));
    modeButton(steer, "Accelerometer", "TILT", 0);
    modeButton(steer, "Joystick", "JOYSTICK", 125);
    modeButton(steer, "Arrows", "BUTTONS", 250);
    Slider& sensitivity = slider(steer, "Accelerometer_sensivity", Vec2(0, -206), COLUMN, 0.1f);
    // The caption hangs on the slider's own object, which starts 52 in from the column. The offset
    // of -52 brings it back to the column's left edge.
    caption(sensitivity.sceneObject(), "Caption", "TILT SENSITIVITY", Vec2(-52, 34), COLUMN, 18, MUTED);
    // Added here but bound at the end, after the buttons and texts of all three columns have been
    // made.
    auto& desktop = panel.addComponent<DesktopSettings>();
    buttonAt(steer, "btnCalibrateTilt", "SET TILT ZERO", Vec2(0, -266), Vec2(200, 48), 18);
    label(at(steer, "txtTiltZero", Vec2(210, -266), Vec2(170, 48)), "", 15, TextAnchor::MiddleLeft, MUTED);
    buttonAt(steer, "btnLayoutEditor", "CONTROL LAYOUT", Vec2(0, -340), Vec2(COLUMN, 52));
    buttonAt(steer, "btnKeyBindings", "KEYS AND GAME PAD", Vec2(0, -404), Vec2(COLUMN, 52));

    // Sound.
    SceneObject& sound = at(general, "colSound", Vec2(30 + COLUMN + 20, -20), Vec2(COLUMN, 520));
    caption(sound, "Caption", "SOUND", Vec2(0, -10));
    switchButton(sound, "btnSound", "SOUND", Vec2(0, -60));
    switchButton(sound, "btnMusic", "MUSIC", Vec2(190, -60));
    const std::pair<const char*, const char*> volumes[] = {{"sliderMasterVolume", "MASTER VOLUME"},
                                                           {"sliderEffectsVolume", "EFFECTS VOLUME"},
                                                           {"sliderMusicVolume", "MUSIC VOLUME"}};
    // The sliders sit at -180, -272 and -364, each with its caption 36 higher.
    float y = -180;
    for (const auto& [name, text] : volumes) {
        caption(sound, std::string(name) + "Caption", text, Vec2(0, y + 36), COLUMN, 18, MUTED);
        slider(sound, name, Vec2(0, y), COLUMN, 0.1f);
        y -= 92;
    }

    // Graphics and window.
    SceneObject& look = at(general, "colGraphics", Vec2(30 + 2 * (COLUMN + 20), -20), Vec2(COLUMN, 520));
    caption(look, "Caption", "GRAPHICS", Vec2(0, -10));
    slider(look, "sliderQualitySetting", Vec2(0, -60), COLUMN, 1);
    // The labels are 100 wide and follow the slider's track, which runs from 52 to 308. Fast
    // starts at its left end, Good at 130 is centred on its middle at 180, and Best at 208 ends at
    // its right end.
    const std::tuple<const char*, float> steps[] = {
        {"Fast", 52}, {"Good", 52 + (COLUMN - 104) / 2 - 50}, {"Best", COLUMN - 152}};
    for (const auto& [name, x] : steps)
        label(at(look, name, Vec2(x, -104), Vec2(100, 36)), name, 18);
    label(at(look, "txtQualityChoice", Vec2(0, -146), Vec2(COLUMN, 30)), "", 15, TextAnchor::MiddleLeft,
          MUTED);
    caption(look, "WindowCaption", "WINDOW", Vec2(0, -200));
    buttonAt(look, "btnFullscreen", "FULLSCREEN", Vec2(0, -244), Vec2(COLUMN, 52));
    buttonAt(look, "btnWindowSize", "WINDOW", Vec2(0, -308), Vec2(COLUMN, 52));
    // Has the same place and size as the fullscreen button, so the two overlap if both are shown.
    label(at(look, "txtNoWindow", Vec2(0, -244), Vec2(COLUMN, 52)),
          "The window size is set in the game window", 16, TextAnchor::MiddleLeft, MUTED);

    label(at(general, "txtAppVersion", Vec2(30, -500), Vec2(300, 40)), "", 16, TextAnchor::MiddleLeft, MUTED);
    buttonAt(general, "revert", "BACK", Vec2(BOX.x - 210, -488), Vec2(180, 56), 22);

    buildKeyBindings(panel);
    buildLayoutEditor(panel, sets);
    settings.bindWidgets(closeOnBack);
    desktop.bindWidgets();
    return settings;
}

// Prepares the settings for a race scene that already has its HUD and touch controls. The controls
// are handled first and on their own, so stored places apply even where the HUD has no settings
// panel.
void buildForRace(Scene& scene) {
    SceneObject* hud = nullptr;
    SceneObject* controls = nullptr;
    for (SceneObject* o : scene.rootObjects()) {
        if (o->name() == "HUD") hud = o;
        if (o->name() == "TouchControls") controls = o;
    }
    // Runs before the checks below, so the key bindings apply even without a HUD or touch
    // controls.
    KeyBindings::apply();
    if (controls) {
        for (const auto& [setName, names] : CONTROLS) {
            // The tilt pedals are looked up from the touch controls' root, while the other two
            // sets are objects of their own. A set or control that is not found is skipped.
            SceneObject* set = std::string(setName) == "accelerometerUI" ? controls : controls->find(setName);
            for (const char* name : names) {
                SceneObject* c = set ? set->find(name) : nullptr;
                if (!c) continue;
                keepStoredPlace(*c, name).placeNow();
            }
        }
    }
    SceneObject* panel = hud ? hud->find("panelSettings") : nullptr;
    if (!panel) return;
    ControlSets sets;
    if (controls) {
        sets.tilt = controls->find("pedalThrottle");
        sets.tiltPart = controls->find("pedalBrake");
        sets.joystick = controls->find("joystickUI");
        sets.buttons = controls->find("ButtonsUI");
    }
    build(*panel, sets, false);
}

} // namespace settings_screen
