/*
 * Places and styles the objects of the race HUD and the touch controls, which it looks up by name.
 * layOutRaceHud goes through the race screen, pause, finish and countdown under the "HUD" root,
 * then the pedals under "TouchControls". The helpers accept null, and put returns null for an
 * object it cannot find, so calls can be nested without checks and a scene that lacks an element
 * simply goes without it.
 */
#include "game/scenes/hud_layout.h"

#include "engine/scene/scene.h"
#include "engine/scene/scene_object.h"
#include "engine/ui/canvas.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"

#include <string>
#include <string_view>
#include <tuple>

using namespace engine;

namespace {

// Positions and sizes below are in units of this screen: at 1920 by 1080 the scale is 1.5, so a
// margin of 24 becomes 36 pixels.
constexpr Vec2 REFERENCE{1280, 720};
const Color PANEL{0.05f, 0.06f, 0.08f, 0.78f};
const Color BUTTON{0.16f, 0.18f, 0.22f, 0.92f};
const Color CONTROL{1, 1, 1, 0.18f};

// Looks at root objects alone, not their children, and returns the first match.
SceneObject* rootNamed(Scene& s, std::string_view name) {
    for (SceneObject* o : s.rootObjects())
        if (o->name() == name) return o;
    return nullptr;
}

void scaleCanvas(SceneObject* root, int order) {
    if (!root) return;
    rectTransformOf(*root);
    if (auto* canvas = root->getComponent<Canvas>()) {
        canvas->scaleMode = CanvasScaleMode::ScaleWithScreenSize;
        canvas->referenceResolution = REFERENCE;
        canvas->sortingOrder = order;
    }
}

/// Anchor and pivot at `anchor` (0..1 of the parent), `position` from it, `size` in canvas units.
SceneObject* put(SceneObject* parent, std::string_view path, Vec2 anchor, Vec2 position, Vec2 size) {
    SceneObject* o = parent ? parent->find(path) : nullptr;
    if (!o) return nullptr;
    // Since the pivot equals the anchor, offsets from a right or top edge are negative to go
    // inwards: anchor {1, 1} with {-24, -24} puts the object's top right corner 24 units inside
    // the parent's.
    rectTransformOf(*o).place(anchor, position, size);
    return o;
}

void stretch(SceneObject* o) {
    if (o) rectTransformOf(*o).stretchToParent();
}

void textStyle(SceneObject* o, int size, TextAnchor alignment, Color color = Color::white()) {
    if (!o) return;
    if (auto* t = o->getComponent<Text>()) {
        t->fontSize = size;
        t->alignment = alignment;
        t->color = color;
        // Text must not take the pointer, or a label filling its button would catch the press
        // meant for the button.
        t->raycastTarget = false;
    }
}

// Images let the pointer through unless asked otherwise; buttons, pedals and the pause and finish
// panels pass true, the panels so that a press does not reach what lies behind them.
void tint(SceneObject* o, Color color, bool takesPointer = false) {
    if (!o) return;
    if (auto* image = o->getComponent<Image>()) {
        image->color = color;
        image->raycastTarget = takesPointer;
    }
}

/// A button of `size` with its label filling it.
void styleButton(SceneObject* button, std::string_view label, int fontSize = 26) {
    if (!button) return;
    tint(button, BUTTON, true);
    if (SceneObject* text = button->find("Text")) {
        stretch(text);
        textStyle(text, fontSize, TextAnchor::MiddleCenter);
        // The label is a fallback: a text the scene already carries is kept.
        if (auto* t = text->getComponent<Text>(); t && t->text.empty()) t->text = std::string(label);
    }
}

void layOutRaceScreen(SceneObject* hud) {
    SceneObject* game = hud ? hud->find("panelGame") : nullptr;
    if (!game) return;
    stretch(game);
    textStyle(put(game, "points", {0, 1}, {24, -18}, {420, 56}), 40, TextAnchor::UpperLeft);
    // The window adds its own running clock at the top centre; the rules' time text sits top right.
    textStyle(put(game, "time", {1, 1}, {-24, -112}, {300, 48}), 36, TextAnchor::UpperRight);
    textStyle(put(game, "txtDistanceToGhost", {0.5f, 1}, {0, -82}, {300, 40}), 28, TextAnchor::UpperCenter);
    // Speed and engine speed at the bottom centre, between the two pedals.
    textStyle(put(game, "txtSpeed", {0.5f, 0}, {0, 22}, {300, 60}), 44, TextAnchor::LowerCenter);
    if (SceneObject* rpm = put(game, "imgRpm", {0.5f, 0}, {0, 88}, {300, 14})) {
        tint(rpm, Color{1, 0.55f, 0.1f, 0.9f});
        if (auto* image = rpm->getComponent<Image>()) {
            // A filled image draws just a part of its width, set by its fill amount, so the bar
            // can show a value without being resized.
            image->type = ImageType::Filled;
            image->fillMethod = FillMethod::Horizontal;
        }
    }
    if (SceneObject* bar = put(game, "damageBar", {1, 1}, {-24, -24}, {220, 18})) {
        tint(bar, Color{0, 0, 0, 0.5f});
        if (SceneObject* fill = bar->find("imgDamageBar")) {
            stretch(fill);
            tint(fill, Color{0.3f, 0.85f, 0.35f, 0.9f});
            if (auto* image = fill->getComponent<Image>()) {
                image->type = ImageType::Filled;
                image->fillMethod = FillMethod::Horizontal;
            }
        }
    }
    // The warning icons continue the damage bar's row to the left: the bar ends 244 units from the
    // right edge, the oil icon covers 252 to 278 and the engine icon 284 to 310.
    tint(put(game, "imgWarningOil", {1, 1}, {-252, -20}, {26, 26}), Color{1, 1, 1, 0.35f});
    tint(put(game, "imgWarningEngine", {1, 1}, {-284, -20}, {26, 26}), Color{1, 1, 1, 0.35f});
    if (SceneObject* box = put(game, "messageBox", {0.5f, 1}, {0, -132}, {640, 64})) {
        tint(box, PANEL);
        if (SceneObject* text = box->find("Text")) {
            stretch(text);
            textStyle(text, 30, TextAnchor::MiddleCenter, Color{1, 0.35f, 0.3f, 1});
        }
    }
    textStyle(put(game, "txtFinished", {0.5f, 0.5f}, {0, 120}, {800, 110}), 84, TextAnchor::MiddleCenter);
    styleButton(put(game, "btnRespawn", {0.5f, 0}, {0, 150}, {340, 64}), "Respawn");
    // Fits between its neighbours in the right corner: the damage bar covers 24 to 42 units from
    // the top, this button 54 to 102, and the time text starts at 112.
    styleButton(put(game, "btnChangeCamera", {1, 1}, {-24, -54}, {150, 48}), "Camera", 22);
    styleButton(put(game, "btnPause", {0, 1}, {24, -82}, {120, 48}), "Pause", 22);
}

void layOutPause(SceneObject* hud) {
    if (!hud) return;
    if (SceneObject* pause = put(hud, "panelPause", {0.5f, 0.5f}, {0, 0}, {520, 520})) {
        tint(pause, PANEL, true);
        textStyle(put(pause, "txtEventType", {0.5f, 1}, {0, -24}, {480, 40}), 30, TextAnchor::UpperCenter);
        textStyle(put(pause, "txtEventName", {0.5f, 1}, {0, -66}, {480, 36}), 24, TextAnchor::UpperCenter);
        const char* buttons[][2] = {{"btnResume", "Resume"},
                                    {"btnRestart", "Restart"},
                                    {"btnPauseFreeCam", "Free camera"},
                                    {"btnSettings", "Settings"},
                                    {"btnQuit", "Quit to menu"}};
        // Buttons 60 high at steps of 74 leave gaps of 14. The fifth starts at -424 and ends at
        // -484, inside the panel's 520; a sixth would not fit.
        float y = -128;
        for (const auto& [name, label] : buttons) {
            styleButton(put(pause, name, {0.5f, 1}, {0, y}, {360, 60}), label);
            y -= 74;
        }
    }
    if (SceneObject* freeCam = hud->find("panelPauseFreeCam")) {
        stretch(freeCam);
        styleButton(put(freeCam, "btnBackPauseFreeCam", {0, 1}, {24, -24}, {160, 56}), "Back");
    }
    // The settings panel is just stretched here; its contents are left as they are.
    stretch(hud->find("panelSettings"));
}

void layOutFinish(SceneObject* hud) {
    SceneObject* finish = hud ? put(hud, "panelFinish", {0.5f, 0.5f}, {0, 0}, {980, 600}) : nullptr;
    if (!finish) return;
    tint(finish, PANEL, true);
    textStyle(put(finish, "txtEventType", {0.5f, 1}, {0, -20}, {900, 44}), 34, TextAnchor::UpperCenter);
    textStyle(put(finish, "txtEventName", {0.5f, 1}, {0, -64}, {900, 34}), 24, TextAnchor::UpperCenter);
    tint(put(finish, "imgTrennlinie", {0.5f, 1}, {0, -104}, {900, 3}), Color{1, 1, 1, 0.4f});
    // Without a frame picture the border is the header's rule, which takes the medal colour.
    tint(put(finish, "imgEventBorder", {0.5f, 1}, {0, -96}, {920, 6}), Color{1, 1, 1, 0.4f});
    // Room for the longest summary, a competition's seven lines.
    textStyle(put(finish, "Points", {0, 1}, {40, -124}, {300, 210}), 24, TextAnchor::UpperLeft);
    // Same top, height and font size as "Points", so each value stays level with its caption. Both
    // end 334 units below the panel's top, and the medal begins at 600 - 165 - 90 = 345.
    textStyle(put(finish, "PointsValue", {0, 1}, {340, -124}, {200, 210}), 24, TextAnchor::UpperRight);
    // Ten rows of 32 at steps of 36: the last starts 448 below the top and ends at 480, above the
    // Continue button, whose upper edge is at 516.
    for (int place = 1; place <= 10; ++place) {
        SceneObject* box =
            put(finish, "Place" + std::to_string(place), {1, 1}, {-40, -124 - 36.0f * (place - 1)}, {330, 32});
        tint(box, Color{1, 1, 1, 0.07f});
        // tint above copes with null, but the lookups below should not run for a place box the
        // scene lacks.
        if (!box) continue;
        textStyle(put(box, "txtPosition", {0, 0.5f}, {10, 0}, {60, 30}), 22, TextAnchor::MiddleLeft);
        textStyle(put(box, "txtScore", {1, 0.5f}, {-10, 0}, {250, 30}), 22, TextAnchor::MiddleRight);
    }
    textStyle(put(finish, "txtPrice", {0, 0}, {40, 110}, {200, 44}), 30, TextAnchor::MiddleLeft);
    textStyle(put(finish, "price", {0, 0}, {240, 110}, {300, 44}), 34, TextAnchor::MiddleRight,
              Color{1, 0.85f, 0.3f, 1});
    // Above the price, clear of the summary's last line and of the place boxes.
    tint(put(finish, "imgMedal", {0, 0}, {450, 165}, {90, 90}), Color::white());
    // A place without a medal shows its number inside the medal's ring.
    textStyle(put(finish, "txtRanking", {0, 0}, {450, 165}, {90, 90}), 34, TextAnchor::MiddleCenter);
    styleButton(put(finish, "btnRestart", {0, 0}, {40, 24}, {260, 60}), "Restart");
    styleButton(put(finish, "btnContinue", {1, 0}, {-40, 24}, {260, 60}), "Continue");
    styleButton(put(finish, "btnSkip", {0.5f, 0}, {0, 24}, {200, 60}), "Skip");
}

void layOutPedals(SceneObject* controls) {
    if (!controls) return;
    // Brake under the left thumb, throttle under the right.
    const std::tuple<const char*, Vec2, Vec2> pedals[] = {{"pedalThrottle", {1, 0}, {-40, 40}},
                                                          {"pedalBrake", {0, 0}, {40, 40}}};
    for (const auto& [name, anchor, position] : pedals) {
        SceneObject* pedal = put(controls, name, anchor, position, {150, 190});
        // The pedal itself takes the pointer; its two state images, tinted below with the default,
        // let it through, so the press lands on the pedal whichever image is showing.
        tint(pedal, CONTROL, true);
        if (!pedal) continue;
        for (const char* state : {"Released", "Pressed"})
            if (SceneObject* o = pedal->find(state)) {
                stretch(o);
                // Told apart by the first letter: "Pressed" brightens the pedal with alpha 0.3,
                // "Released" is fully clear and leaves the pedal's own tint.
                tint(o, Color{1, 1, 1, state[0] == 'P' ? 0.3f : 0.0f});
            }
    }
}

} // namespace

void layOutRaceHud(Scene& scene) {
    SceneObject* hud = rootNamed(scene, "HUD");
    // Order 5 against the touch controls' 4 draws the HUD above them, so the pause and finish
    // panels cover the pedals.
    scaleCanvas(hud, 5);
    layOutRaceScreen(hud);
    layOutPause(hud);
    layOutFinish(hud);
    if (hud) {
        SceneObject* countdown = put(hud, "txtCountdown", {0.5f, 0.5f}, {0, 40}, {600, 200});
        textStyle(countdown, 150, TextAnchor::MiddleCenter, Color{1, 0.9f, 0.3f, 1});
        // Over the race screen but under the pause and finish panels, which a pause can open mid-count.
        if (SceneObject* game = hud->find("panelGame"); countdown && game)
            countdown->setSiblingIndex(game->siblingIndex() + 1);
    }
    SceneObject* controls = rootNamed(scene, "TouchControls");
    scaleCanvas(controls, 4);
    layOutPedals(controls);
}
