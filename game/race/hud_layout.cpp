#include "game/race/hud_layout.h"

#include "engine/core/contrast.h"
#include "engine/scene/scene.h"
#include "engine/scene/scene_object.h"
#include "engine/ui/button.h"
#include "engine/ui/canvas.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/shadow.h"
#include "engine/ui/text.h"
#include "game/framework/text_plate.h"
#include "game/race/hud_pictures.h"

#include <string>
#include <string_view>
#include <tuple>

using namespace engine;
using hud_pictures::PlateKind;

namespace {

constexpr Vec2 REFERENCE{1280, 720};
/// The touch areas take the finger where they lie; their pictures are their children.
const Color TOUCH_AREA{1, 1, 1, 0};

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
        // The whole reference stays on screen at every aspect, so the layout below, made for
        // 1280 × 720, only spreads out on wider or taller screens.
        canvas->expandToFitReference = true;
        canvas->sortingOrder = order;
    }
}

/// Anchor and pivot at `anchor` (0..1 of the parent), `position` from it, `size` in canvas units.
SceneObject* put(SceneObject* parent, std::string_view path, Vec2 anchor, Vec2 position, Vec2 size) {
    SceneObject* o = parent ? parent->find(path) : nullptr;
    if (!o) return nullptr;
    rectTransformOf(*o).place(anchor, position, size);
    return o;
}

void stretch(SceneObject* o, float inset = 0) {
    if (!o) return;
    RectTransform& rt = rectTransformOf(*o);
    rt.stretchToParent();
    rt.setOffsetMin(Vec2(inset));
    rt.setOffsetMax(Vec2(-inset));
}

void textStyle(SceneObject* o, int size, TextAnchor alignment, Color color = Color::white()) {
    if (!o) return;
    if (auto* t = o->getComponent<Text>()) {
        t->fontSize = size;
        t->alignment = alignment;
        t->color = color;
        t->raycastTarget = false;
        // Light words over the race view get a dark edge, so they read on snow and salt too;
        // the dark ones sit on their own plates.
        if (relativeLuminance(color) > 0.4f && !o->getComponent<Shadow>()) {
            auto& edge = o->addComponent<Shadow>();
            edge.effectColor = Color(0, 0, 0, 0.85f);
            edge.effectDistance = Vec2(2, -2);
        }
    }
}

/// The object's picture (added when it has none).
Image* imageOn(SceneObject* o, bool takesPointer = false) {
    if (!o) return nullptr;
    Image* image = o->getComponent<Image>();
    if (!image) {
        image = &o->addComponent<Image>();
        image->raycastTarget = takesPointer;
    }
    return image;
}

void picture(SceneObject* o, const std::string& sprite, Color color = Color::white(),
             bool takesPointer = false) {
    if (Image* image = imageOn(o, takesPointer)) {
        image->sprite.path = sprite;
        image->color = color;
        image->raycastTarget = takesPointer;
    }
}

void plate(SceneObject* o, PlateKind kind, Vec2 size, bool takesPointer) {
    picture(o, hud_pictures::plate(kind, size), Color::white(), takesPointer);
}

/// A picture child named "Icon" (made when missing) over the part of `button` it is placed on.
SceneObject* icon(SceneObject* button, const char* sprite) {
    if (!button) return nullptr;
    SceneObject* o = button->find("Icon");
    if (!o) o = &createUiObject(*button, "Icon");
    picture(o, sprite);
    return o;
}

/// A button of `size` on a plate with its label filling it.
void styleButton(SceneObject* button, Vec2 size, std::string_view label, int fontSize = 26) {
    if (!button) return;
    plate(button, PlateKind::Button, size, true);
    if (SceneObject* text = button->find("Text")) {
        stretch(text);
        textStyle(text, fontSize, TextAnchor::MiddleCenter);
        if (auto* t = text->getComponent<Text>(); t && t->text.empty()) t->text = std::string(label);
    }
}

/// A square button that shows only its icon.
void iconButton(SceneObject* button, Vec2 size, const char* sprite) {
    if (!button) return;
    plate(button, PlateKind::Button, size, true);
    // No label: the icon says it.
    if (SceneObject* text = button->find("Text")) {
        stretch(text);
        if (auto* t = text->getComponent<Text>()) {
            t->text.clear();
            t->setEnabled(false);
        }
    }
    stretch(icon(button, sprite), size.x * 0.16f);
}

void filled(SceneObject* o, const char* sprite, Color color) {
    picture(o, sprite, color);
    if (Image* image = o ? o->getComponent<Image>() : nullptr) {
        image->type = ImageType::Filled;
        image->fillMethod = FillMethod::Horizontal;
    }
}

void layOutRaceScreen(SceneObject* hud) {
    SceneObject* game = hud ? hud->find("panelGame") : nullptr;
    if (!game) return;
    stretch(game);
    if (SceneObject* cut = game->find("imgRespawnCut")) {
        stretch(cut);
        if (auto* image = cut->getComponent<Image>()) image->color = Color::black();
        if (SceneObject* caption = cut->find("Text")) {
            put(cut, "Text", {0.5f, 0.5f}, {0, -20}, {900, 90});
            textStyle(caption, 56, TextAnchor::MiddleCenter);
        }
    }
    // Top left: points, with the pause button under them.
    textStyle(put(game, "points", {0, 1}, {24, -18}, {420, 56}), 40, TextAnchor::UpperLeft);
    iconButton(put(game, "btnPause", {0, 1}, {24, -86}, {64, 64}), {64, 64}, hud_pictures::ICON_PAUSE);
    // Beside the pause button: the arrow to the next gate and the gates passed of all.
    picture(put(game, "imgNextGate", {0, 1}, {104, -86}, {64, 64}), {});
    textStyle(put(game, "txtGates", {0, 1}, {180, -90}, {124, 56}), 36, TextAnchor::MiddleLeft);
    // Top centre: the race clock, the live split under it (laid out with its component), the gap
    // to the ghost, then the messages.
    textStyle(put(game, "time", {0.5f, 1}, {0, -14}, {360, 64}), 52, TextAnchor::UpperCenter);
    textStyle(put(game, "txtDistanceToGhost", {0.5f, 1}, {0, -115}, {300, 34}), 28, TextAnchor::UpperCenter);
    if (SceneObject* box = put(game, "messageBox", {0.5f, 1}, {0, -152}, {640, 64})) {
        plate(box, PlateKind::Message, {640, 64}, false);
        // The message colours the box; the race screen picks the text colour that reads on it.
        if (SceneObject* text = box->find("Text")) {
            stretch(text, 6);
            textStyle(text, 30, TextAnchor::MiddleCenter, Color::black());
        }
    }
    // Top right: the warning lamps beside the damage bar, the camera button under them.
    if (SceneObject* bar = put(game, "damageBar", {1, 1}, {-24, -24}, {240, 22})) {
        picture(bar, hud_pictures::DAMAGE_FRAME);
        if (SceneObject* fill = bar->find("imgDamageBar")) {
            stretch(fill);
            filled(fill, hud_pictures::DAMAGE_FILL, Color::white());
        }
    }
    picture(put(game, "imgWarningOil", {1, 1}, {-276, -14}, {42, 42}), hud_pictures::WARNING_OIL);
    picture(put(game, "imgWarningEngine", {1, 1}, {-326, -14}, {42, 42}), hud_pictures::WARNING_ENGINE);
    iconButton(put(game, "btnChangeCamera", {1, 1}, {-24, -64}, {64, 64}), {64, 64},
               hud_pictures::ICON_CAMERA);
    // Bottom centre, between the driving controls: speed, engine speed, the respawn button.
    textStyle(put(game, "txtSpeed", {0.5f, 0}, {0, 22}, {300, 60}), 44, TextAnchor::LowerCenter);
    filled(put(game, "imgRpm", {0.5f, 0}, {0, 88}, {300, 16}), hud_pictures::RPM_FILL,
           Color{1, 0.55f, 0.1f, 0.95f});
    textStyle(put(game, "txtGear", {0.5f, 0}, {184, 74}, {48, 44}), 36, TextAnchor::MiddleCenter,
              Color{1, 0.8f, 0.45f, 1});
    if (SceneObject* respawn = put(game, "btnRespawn", {0.5f, 0}, {0, 124}, {420, 64})) {
        plate(respawn, PlateKind::Button, {420, 64}, true);
        if (SceneObject* i = icon(respawn, hud_pictures::ICON_RESPAWN))
            rectTransformOf(*i).place({0, 0.5f}, {12, 0}, {44, 44});
        if (SceneObject* text = respawn->find("Text")) {
            stretch(text);
            rectTransformOf(*text).setOffsetMin({64, 0});
            rectTransformOf(*text).setOffsetMax({-64, 0});
            textStyle(text, 26, TextAnchor::MiddleCenter);
        }
        // A light key cap with the key's letter in dark, at the button's right end.
        if (SceneObject* cap = put(respawn, "keyCap", {1, 0.5f}, {-12, 0}, {48, 44})) {
            plate(cap, PlateKind::Message, {48, 44}, false);
            if (SceneObject* letter = cap->find("Text")) {
                stretch(letter, 2);
                textStyle(letter, 22, TextAnchor::MiddleCenter, Color{0.08f, 0.08f, 0.1f, 1});
            }
        }
    }
    textStyle(put(game, "txtFinished", {0.5f, 0.5f}, {0, 60}, {800, 110}), 84, TextAnchor::MiddleCenter);
    // Left, between the pause button and the pedals: why this run saves nothing.
    if (SceneObject* saved = put(game, "panelSavedData", {0, 0.5f}, {24, 40}, {204, 210})) {
        plate(saved, PlateKind::Panel, {204, 210}, false);
        if (SceneObject* text = saved->find("Text")) {
            stretch(text, 12);
            textStyle(text, 17, TextAnchor::MiddleLeft, Color{1, 0.82f, 0.35f, 1});
        }
    }
    // The words straight over the race view: their dark edge alone loses to snow and salt.
    for (const char* name : {"points", "time", "txtGates", "txtDistanceToGhost", "txtSpeed", "txtGear", "txtFinished"})
        if (SceneObject* o = game->find(name); o && !game->find(std::string(name) + "Plate"))
            if (auto* t = o->getComponent<Text>()) TextPlate::under(*t);
}

void layOutPause(SceneObject* hud) {
    if (!hud) return;
    if (SceneObject* pause = put(hud, "panelPause", {0.5f, 0.5f}, {0, 0}, {520, 520})) {
        plate(pause, PlateKind::Panel, {520, 520}, true);
        textStyle(put(pause, "txtEventType", {0.5f, 1}, {0, -24}, {480, 40}), 30, TextAnchor::UpperCenter);
        textStyle(put(pause, "txtEventName", {0.5f, 1}, {0, -66}, {480, 36}), 24, TextAnchor::UpperCenter);
        const char* buttons[][2] = {{"btnResume", "Resume"},
                                    {"btnRestart", "Restart"},
                                    {"btnPauseFreeCam", "Free camera"},
                                    {"btnSettings", "Settings"},
                                    {"btnQuit", "Quit to menu"}};
        float y = -128;
        for (const auto& [name, label] : buttons) {
            styleButton(put(pause, name, {0.5f, 1}, {0, y}, {360, 60}), {360, 60}, label);
            y -= 74;
        }
    }
    if (SceneObject* freeCam = hud->find("panelPauseFreeCam")) {
        stretch(freeCam);
        styleButton(put(freeCam, "btnBackPauseFreeCam", {0, 1}, {24, -24}, {160, 56}), {160, 56}, "Back");
    }
    stretch(hud->find("panelSettings"));
}

// 880 wide, so on a 16:9 screen it stays clear of the pedals in the lower corners.
void layOutFinish(SceneObject* hud) {
    constexpr Vec2 SIZE{880, 600};
    SceneObject* finish = hud ? put(hud, "panelFinish", {0.5f, 0.5f}, {0, 0}, SIZE) : nullptr;
    if (!finish) return;
    plate(finish, PlateKind::Panel, SIZE, true);
    textStyle(put(finish, "txtEventType", {0.5f, 1}, {0, -20}, {820, 44}), 34, TextAnchor::UpperCenter);
    textStyle(put(finish, "txtEventName", {0.5f, 1}, {0, -64}, {820, 34}), 24, TextAnchor::UpperCenter);
    // Without a frame picture the border is the header's rule, which takes the medal colour.
    picture(put(finish, "imgEventBorder", {0.5f, 1}, {0, -100}, {840, 6}), {}, Color{1, 1, 1, 0.4f});
    picture(put(finish, "imgTrennlinie", {0.5f, 1}, {0, -108}, {820, 3}), {}, Color{1, 1, 1, 0.4f});
    // Room for the longest summary, a competition's seven lines.
    textStyle(put(finish, "Points", {0, 1}, {32, -124}, {250, 210}), 24, TextAnchor::UpperLeft);
    textStyle(put(finish, "PointsValue", {0, 1}, {290, -124}, {170, 210}), 24, TextAnchor::UpperRight);
    for (int place = 1; place <= 10; ++place) {
        SceneObject* box = put(finish, "Place" + std::to_string(place), {1, 1},
                               {-32, -124 - 36.0f * (place - 1)}, {330, 32});
        picture(box, {}, Color{1, 1, 1, 0.07f});
        if (!box) continue;
        textStyle(put(box, "txtPosition", {0, 0.5f}, {10, 0}, {60, 30}), 22, TextAnchor::MiddleLeft);
        textStyle(put(box, "txtScore", {1, 0.5f}, {-10, 0}, {250, 30}), 22, TextAnchor::MiddleRight);
    }
    textStyle(put(finish, "txtPrice", {0, 0}, {32, 110}, {180, 44}), 30, TextAnchor::MiddleLeft);
    textStyle(put(finish, "price", {0, 0}, {220, 110}, {240, 44}), 34, TextAnchor::MiddleRight,
              Color{1, 0.85f, 0.3f, 1});
    // Above the price, clear of the summary's last line and of the place boxes.
    if (SceneObject* medal = put(finish, "imgMedal", {0, 0}, {370, 165}, {90, 90}))
        if (auto* image = medal->getComponent<Image>()) image->color = Color::white();
    // A place without a medal shows its number inside the medal's ring.
    textStyle(put(finish, "txtRanking", {0, 0}, {370, 165}, {90, 90}), 34, TextAnchor::MiddleCenter);
    styleButton(put(finish, "btnRestart", {0, 0}, {32, 24}, {240, 60}), {240, 60}, "Restart");
    SceneObject* next = put(finish, "btnContinue", {1, 0}, {-32, 24}, {240, 60});
    styleButton(next, {240, 60}, "Continue");
    // Enter goes on; without a default the first focus fell on Restart, the first of equals.
    if (auto* b = next ? next->getComponent<Button>() : nullptr) b->defaultChoice = true;
    styleButton(put(finish, "btnSkip", {0.5f, 0}, {0, 24}, {200, 60}), {200, 60}, "Skip");
    // Where the skip button was: it shows once skip has gone.
    styleButton(put(finish, "btnSplits", {0.5f, 0}, {0, 24}, {240, 60}), {240, 60}, "Splits");
}

// The splits page takes the finish panel's place and size; its rows and plot lay themselves out.
void layOutSplits(SceneObject* hud) {
    constexpr Vec2 SIZE{880, 600};
    SceneObject* page = hud ? put(hud, "panelSplits", {0.5f, 0.5f}, {0, 0}, SIZE) : nullptr;
    if (!page) return;
    plate(page, PlateKind::Panel, SIZE, true);
    styleButton(put(page, "btnBack", {0.5f, 0}, {0, 24}, {240, 60}), {240, 60}, "Back");
    styleButton(put(page, "btnShareGhost", {1, 0}, {-24, 24}, {240, 60}), {240, 60}, "Share ghost", 24);
    // Under the ideal time, clear of the longest layout's rows.
    textStyle(put(page, "txtShareGhost", {0, 1}, {500, -458}, {356, 52}), 13, TextAnchor::UpperLeft,
              Color{0.8f, 0.84f, 0.9f, 1});
}

void layOutPedals(SceneObject* controls) {
    // Brake under the left thumb, throttle under the right.
    const std::tuple<const char*, Vec2, Vec2, const char*, const char*> pedals[] = {
        {"pedalThrottle",
         {1, 0},
         {-40, 40},
         hud_pictures::PEDAL_THROTTLE,
         hud_pictures::PEDAL_THROTTLE_PRESSED},
        {"pedalBrake", {0, 0}, {40, 40}, hud_pictures::PEDAL_BRAKE, hud_pictures::PEDAL_BRAKE_PRESSED}};
    for (const auto& [name, anchor, position, released, pressed] : pedals) {
        SceneObject* pedal = put(controls, name, anchor, position, {150, 190});
        picture(pedal, {}, TOUCH_AREA, true);
        if (!pedal) continue;
        if (SceneObject* o = pedal->find("Released")) {
            stretch(o);
            picture(o, released);
        }
        if (SceneObject* o = pedal->find("Pressed")) {
            stretch(o);
            picture(o, pressed);
        }
    }
}

// The joystick mode: throttle and brake under the left thumb, steering under the right. Their
// backgrounds keep the pivot at the lower right corner, which the joystick reads from.
void layOutJoysticks(SceneObject* set) {
    constexpr Vec2 SIZE{220, 220};
    const std::tuple<const char*, Vec2, Vec2> sticks[] = {{"leftJoystick", {0, 0}, {40, 40}},
                                                          {"rightJoystick", {1, 0}, {-40 - SIZE.x, 40}}};
    for (const auto& [name, anchor, corner] : sticks) {
        SceneObject* stick = set ? set->find(name) : nullptr;
        if (!stick) continue;
        RectTransform& rt = rectTransformOf(*stick);
        rt.place(anchor, corner, SIZE);
        rt.setAnchors(anchor, anchor);
        rt.setPivot({1, 0});
        rt.setAnchoredPosition(corner + Vec2(SIZE.x, 0));
        picture(stick, hud_pictures::JOYSTICK_RING, Color::white(), true);
        if (stick->childCount() > 0) {
            SceneObject& knob = *stick->child(0);
            rectTransformOf(knob).place({0.5f, 0.5f}, {0, 0}, {96, 96});
            picture(&knob, hud_pictures::JOYSTICK_KNOB);
        }
    }
}

// The buttons mode: left and right under the left thumb, throttle and brake under the right.
void layOutButtons(SceneObject* set) {
    constexpr Vec2 SIZE{120, 120};
    const std::tuple<const char*, Vec2, Vec2, const char*> buttons[] = {
        {"btnLeft", {0, 0}, {40, 40}, hud_pictures::BUTTON_LEFT},
        {"btnRight", {0, 0}, {184, 40}, hud_pictures::BUTTON_RIGHT},
        {"btnBrake", {1, 0}, {-184, 40}, hud_pictures::BUTTON_BRAKE},
        {"btnGas", {1, 0}, {-40, 40}, hud_pictures::BUTTON_GAS}};
    for (const auto& [name, anchor, position, sprite] : buttons)
        picture(put(set, name, anchor, position, SIZE), sprite, Color::white(), true);
}

} // namespace

void layOutRaceHud(Scene& scene) {
    hud_pictures::registerPictures();
    SceneObject* hud = rootNamed(scene, "HUD");
    scaleCanvas(hud, 5);
    layOutRaceScreen(hud);
    layOutPause(hud);
    layOutSplits(hud);
    layOutFinish(hud);
    if (hud) {
        SceneObject* countdown = put(hud, "txtCountdown", {0.5f, 0.5f}, {0, 40}, {600, 200});
        textStyle(countdown, 150, TextAnchor::MiddleCenter, Color{1, 0.9f, 0.3f, 1});
        // Over the race screen but under the pause and finish panels, which a pause can open mid-count.
        if (SceneObject* game = hud->find("panelGame"); countdown && game)
            countdown->setSiblingIndex(game->siblingIndex() + 1);
    }
    SceneObject* controls = rootNamed(scene, "TouchControls");
    if (!controls) return;
    scaleCanvas(controls, 4);
    layOutTouchControls(*controls);
}

void layOutTouchControls(SceneObject& controls) {
    hud_pictures::registerPictures();
    layOutPedals(controls.find("accelerometerUI") ? controls.find("accelerometerUI") : &controls);
    if (SceneObject* set = controls.find("joystickUI")) {
        stretch(set);
        layOutJoysticks(set);
    }
    if (SceneObject* set = controls.find("ButtonsUI")) {
        stretch(set);
        layOutButtons(set);
    }
}
