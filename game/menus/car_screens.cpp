/*
 * Builds the widget trees of the car, garage and new-car canvases in code, then attaches and binds
 * the components that drive them. Small helpers make the repeated rows and buttons, placed mostly
 * by fractions of their parent, with y growing upwards. GarageScreen, CampScreen, GhostChoiceUI
 * and CarUpgrade sit on one object, so one can reach another with getComponent. The order matters:
 * widgets are created first, then bound, and the canvases are hidden last.
 */
#include "game/menus/car_screens.h"

#include "engine/scene/scene.h"
#include "engine/ui/shadow.h"
#include "game/cars/car_upgrade.h"
#include "game/cars/cardata.h"
#include "game/cars/upgrade_category.h"
#include "game/framework/text_plate.h"
#include "game/framework/ui_build.h"
#include "game/menus/camp_screen.h"
#include "game/menus/device_prompt.h"
#include "game/menus/garage_screen.h"
#include "game/menus/ghost_choice.h"
#include "game/menus/header_ui.h"
#include "game/menus/main_menu.h"
#include "game/menus/menu_carselect.h"
#include "game/menus/menu_state_manager.h"
#include "game/menus/new_car.h"

#include <algorithm>
#include <cmath>

using namespace engine;
using namespace ui_build;

namespace {

Button& simpleButton(SceneObject& parent, const std::string& name, const std::string& text, Vec2 anchor,
                     Vec2 pos, Vec2 size, Color color = BUTTON, int font = 22) {
    return button(box(parent, name, anchor, pos, size), text, font, color);
}

// The row takes 0.22 of the panel's height down from `top`, so the callers step by 0.22: 1, 0.78,
// 0.56, 0.34. The last row ends at 0.12, where the price line begins.
Image& statBar(SceneObject& parent, const char* name, const char* caption, float top) {
    SceneObject& row = area(parent, name, Vec2(0, top - 0.22f), Vec2(1, top));
    textIn(area(row, "Caption", Vec2(0, 0.5f), Vec2(1, 1), Vec2(16, 0), Vec2(-16, 0)), "Text", caption, 16,
           TextAnchor::MiddleLeft, MUTED);
    SceneObject& track = area(row, "Bar", Vec2(0, 0.1f), Vec2(1, 0.5f), Vec2(16, 0), Vec2(-16, 0));
    Image& filled = bar(track, ACCENT);
    // Over the bar's right end, on the caption's row: on the bar it would lose to the fill.
    label(area(track, "Value", Vec2(0.5f, 1), Vec2(1, 2.25f), Vec2(0), Vec2(-48, 0)), "", 16, TextAnchor::MiddleRight);
    // The row and its fill now both carry `name`, so a lookup by name has two candidates; the
    // returned Image belongs to the fill.
    filled.sceneObject().setName(name);
    return filled;
}

// Rows start a quarter of the window apart and are 0.24 high, leaving a gap of 0.01. Index 1 spans
// 0.51 to 0.75, and index 3, the last that fits, 0.01 to 0.25.
void upgradeRow(SceneObject& window, const char* name, const char* caption, int index) {
    const float top = 1 - static_cast<float>(index) * 0.25f;
    SceneObject& row = area(window, name, Vec2(0, top - 0.24f), Vec2(1, top), Vec2(12, 0), Vec2(-12, 0));
    textIn(area(row, "Caption", Vec2(0, 0.72f), Vec2(0.6f, 1)), "Text", caption, 17, TextAnchor::MiddleLeft,
           MUTED);
    fill(area(row, "Level", Vec2(0.62f, 0.74f), Vec2(1, 0.98f)), Color(1, 1, 1, 0.15f), false);
    SceneObject& b = area(row, std::string("btn") + name, Vec2(0, 0), Vec2(1, 0.7f));
    fill(b, BUTTON);
    b.addComponent<Button>();
    label(area(b, CarUpgrade::NOT_A_MARKER_NAME, Vec2(0, 0), Vec2(0.5f, 1), Vec2(10, 0), Vec2(0)), "", 16,
          TextAnchor::MiddleLeft);
    for (int m = 0; m < CarUpgrade::NR_LEVEL_MARKERS; ++m) {
        // Only the current level's marker shows its gain ("+0.02\ng"), so each box reaches over
        // its neighbours' steps to hold it; the last stays within the row's margin.
        const float x0 = 0.5f + 0.045f * static_cast<float>(m);
        // Marker 2 has x0 = 0.5 + 0.09 = 0.59 and so spans 0.59 to 0.635 before the 12-unit
        // overhang on each side.
        label(area(b, "Level" + std::to_string(m), Vec2(x0, 0), Vec2(x0 + 0.045f, 1), Vec2(-12, 0),
                   Vec2(12, 0)),
              "", 11, TextAnchor::MiddleCenter, ACCENT);
    }
}

// The camp's ghosts choice, above START: a toggle per ghost the event offers.
GhostChoiceUI& buildGhostChoice(SceneObject& screenObject) {
    // The component goes on the screen object rather than the panel, so hiding the panel does not
    // deactivate the object that holds it.
    auto& choice = screenObject.addComponent<GhostChoiceUI>();
    SceneObject& panel = area(screenObject, "pnlGhosts", Vec2(0.72f, 0.2f), Vec2(0.98f, 0.62f));
    fill(panel, Color(0.07f, 0.08f, 0.11f, 0.85f), false);
    textIn(area(panel, "txtGhostsTitle", Vec2(0, 0.84f), Vec2(1, 1), Vec2(14, 0), Vec2(-14, 0)), "Text",
           "GHOSTS", 22, TextAnchor::MiddleLeft, ACCENT);
    for (std::size_t row = 0; row < GhostChoice::MAX_CHOSEN; ++row) {
        // Rows begin under the title at 0.84, 0.165 apart and 0.155 high: row 0 spans 0.685 to
        // 0.84, row 1 0.52 to 0.675. Row 4 ends at 0.025, so five rows fit; a larger
        // GhostChoice::MAX_CHOSEN needs a smaller step.
        const float top = 0.84f - static_cast<float>(row) * 0.165f;
        SceneObject& b = area(panel, "btnGhost" + std::to_string(row), Vec2(0, top - 0.155f), Vec2(1, top),
                              Vec2(10, 0), Vec2(-10, 0));
        fill(b, BUTTON);
        textIn(b, "Text", "", 18, TextAnchor::MiddleLeft);
        rectTransformOf(*b.find("Text")).setOffsetMin(Vec2(12, 0));
        b.addComponent<Button>();
    }
    // The notice covers the same space as the first rows, so it and they must not be shown
    // together.
    textIn(area(panel, "txtNoGhosts", Vec2(0, 0.5f), Vec2(1, 0.84f), Vec2(14, 0), Vec2(-14, 0)), "Text",
           "No ghost run yet", 18, TextAnchor::MiddleLeft, MUTED);
    panel.setActive(false);
    return choice;
}

} // namespace

void CarScreens::build(Scene& s) {
    // The page dots and the list buttons are made once, one per car, so the catalogue has to be
    // complete before this call. GarageScreen::setCarPanelButtons warns if the count has changed
    // since.
    const int cars = static_cast<int>(cardata::getCars().size());

    SceneObject& camp = canvas(s, "canvasCamp", 2);
    SceneObject& screenObject = area(camp, "CarSelect", Vec2(0), Vec2(1), Vec2(0), Vec2(0, -140));
    // The garage's and the camp's screens share this object's widgets; the menu's state enables one.
    auto& garageScreen = screenObject.addComponent<GarageScreen>();
    auto& campScreen = screenObject.addComponent<CampScreen>();
    SceneObject& title = box(screenObject, "txtCarHeader", Vec2(0.5f, 1), Vec2(0, -10), Vec2(700, 50));
    TextPlate::under(label(title, "", 32));
    rectTransformOf(title).setPivot(Vec2(0.5f, 1));

    SceneObject& info = area(screenObject, "pnlCarInfo", Vec2(0.02f, 0.16f), Vec2(0.3f, 0.9f));
    fill(info, PANEL, false);
    statBar(info, "imgTopSpeed", "TOP SPEED", 1);
    statBar(info, "imgAcceleration", "DRIVE", 0.78f);
    statBar(info, "imgWeight", "WEIGHT", 0.56f);
    statBar(info, "imgTraction", "TRACTION", 0.34f);
    label(area(info, "txtPriceValue", Vec2(0, 0), Vec2(0.6f, 0.12f), Vec2(16, 0), Vec2(0)), "", 22,
          TextAnchor::MiddleLeft, ACCENT);
    SceneObject& buy = area(info, "BuyCar", Vec2(0.6f, 0), Vec2(1, 0.12f));
    textIn(buy, "Text", "LOCKED", 20, TextAnchor::MiddleCenter, Color(1, 0.45f, 0.35f, 1));
    simpleButton(info, "btnColor", "", Vec2(1, 1), Vec2(-14, -10), Vec2(40, 40));

    SceneObject& colors = area(screenObject, "pnlColors", Vec2(0.02f, 0.02f), Vec2(0.3f, 0.14f));
    for (int k = 0; k < 8; ++k) {
        const float x0 = static_cast<float>(k) / 8;
        SceneObject& c = area(colors, "btnColor" + std::to_string(k), Vec2(x0, 0.1f), Vec2(x0 + 0.11f, 0.9f));
        fill(c, Color::white());
        c.addComponent<Button>();
    }

    SceneObject& dots = area(screenObject, "pnlDots", Vec2(0.4f, 0.02f), Vec2(0.6f, 0.06f));
    for (int i = 0; i < cars; ++i) {
        // Dots start 0.12 apart around the middle of the strip: four cars give 0.26, 0.38, 0.5 and
        // 0.62. Eight cars still fit, from 0.02 to 0.94; a ninth would put the first dot at -0.04.
        const float x0 = 0.5f + (static_cast<float>(i) - static_cast<float>(cars) / 2) * 0.12f;
        fill(area(dots, "Dot" + std::to_string(i), Vec2(x0, 0), Vec2(x0 + 0.08f, 1)), Color(1, 1, 1, 0.7f),
             false);
    }

    SceneObject& list = area(screenObject, "pnlAllCars", Vec2(0.33f, 0.15f), Vec2(0.67f, 0.85f));
    fill(list, Color(0.07f, 0.08f, 0.11f, 0.92f));
    for (int i = 0; i < cars; ++i) {
        // The cars share the list's height equally from the top down: with four cars, car 1 spans
        // 0.5 to 0.75. An empty catalogue skips the loop, so neither division meets a zero.
        const float top = 1 - static_cast<float>(i) / static_cast<float>(std::max(cars, 1));
        SceneObject& b =
            area(list, "btnCar" + std::to_string(i), Vec2(0, top - 1.0f / static_cast<float>(cars)),
                 Vec2(1, top), Vec2(14, 6), Vec2(-14, -6));
        fill(b, BUTTON);
        // The picture has to stay the button's first child, because
        // GarageScreen::setCarPanelButtons finds it with child(0) to set the car's preview or the
        // lock.
        fill(area(b, "Picture", Vec2(0, 0), Vec2(0.25f, 1), Vec2(4, 2), Vec2(-4, -2)), Color::white(), false)
            .preserveAspect = true;
        textIn(area(b, "Name", Vec2(0.28f, 0), Vec2(1, 1)), "Text", "", 24, TextAnchor::MiddleLeft);
        b.addComponent<Button>();
    }
    list.setActive(false);

    // Below the car, either side of the page dots, clear of the list and the car's panels.
    simpleButton(screenObject, "btnArrowL", "<", Vec2(0.36f, 0), Vec2(0, 30), Vec2(80, 48), BUTTON, 30);
    simpleButton(screenObject, "btnArrowR", ">", Vec2(0.64f, 0), Vec2(0, 30), Vec2(80, 48), BUTTON, 30);
    simpleButton(screenObject, "btnAction", "START", Vec2(1, 0), Vec2(-30, 30), Vec2(260, 80), ACCENT, 30)
        .sceneObject()
        .find("Text")
        ->setName("txtAction");
    GhostChoiceUI& ghosts = buildGhostChoice(screenObject);

    // The upgrade window of the garage works on the car screen's object.
    SceneObject& garage = canvas(s, "canvasGarage", 3);
    SceneObject& window = area(garage, "pnlUpgradeWindow", Vec2(0.7f, 0.2f), Vec2(0.98f, 0.78f));
    fill(window, Color(0.07f, 0.08f, 0.11f, 0.85f), false);
    // GarageScreen::updateUpgrades finds this component with getComponent on its own object, so it
    // cannot move to the window's canvas.
    auto& upgrades = screenObject.addComponent<CarUpgrade>();
    upgradeRow(window, "UpgradeEngine", "ENGINE", 0);
    upgradeRow(window, "UpgradePowertrain", "POWERTRAIN", 1);
    upgradeRow(window, "UpgradeChassis", "CHASSIS", 2);
    upgradeRow(window, "UpgradeWheels", "TYRES", 3);
    for (int level = 0; level <= 10; ++level)
        upgrades.imgUpgradeLevels.push_back("ui/upgrade_level_" + std::to_string(level));
    // These hooks connect the upgrade logic to the menu. Those that need the header or the car
    // screen look up the instance at each call and do nothing if there is none; in that case a
    // dialog is not shown and its `confirm` is not run.
    upgrades.getSelectedOwnedCar = [] {
        return static_cast<const Car*>(menu_carselect::getSelectedOwnedCar());
    };
    upgrades.showMessage = [](const std::string& text) {
        if (HeaderUI* h = HeaderUI::Instance()) h->showMessage(text);
    };
    upgrades.showDialogBox = [](const std::string& text, std::function<void()> confirm) {
        if (HeaderUI* h = HeaderUI::Instance()) h->showDialogBox(text, std::move(confirm));
    };
    upgrades.printCarInformation = [] {
        if (menu_carselect* c = menu_carselect::Instance()) c->printCarInformation();
    };

    SceneObject& stage = canvas(s, "canvasNewCar", 2);
    auto& presentation = stage.addComponent<newcar>();
    textIn(box(stage, "Congratulations", Vec2(0.5f, 1), Vec2(0, -60), Vec2(900, 50)), "Text", "NEW CAR", 30,
           TextAnchor::MiddleCenter, ACCENT);
    label(box(stage, "txtCarTitle", Vec2(0.5f, 1), Vec2(0, -120), Vec2(900, 60)), "", 44);
    // The view's only way on: "Press Enter to go on" means one press.
    simpleButton(stage, "btnNext", "CONTINUE", Vec2(0.5f, 0), Vec2(0, 40), Vec2(300, 80), ACCENT, 28).defaultChoice =
        true;
    Text& next = label(box(stage, "txtNext", Vec2(0.5f, 0), Vec2(0, 130), Vec2(600, 40)), "Press Enter to go on",
                       22, TextAnchor::MiddleCenter, Color::white());
    // White with a dark edge reads over whatever the stage shows behind it.
    auto& edge = next.sceneObject().addComponent<Shadow>();
    edge.effectColor = Color(0, 0, 0, 0.85f);
    edge.effectDistance = Vec2(2, -2);
    // The prompt has to sit on the same object as the text, since DevicePrompt::apply looks for
    // the Text beside itself and replaces the words given above.
    auto& words = next.sceneObject().addComponent<DevicePrompt>();
    words.touch = "Tap CONTINUE to go on";
    words.pointer = "Click CONTINUE to go on";
    words.keyboard = "Press Enter to go on";
    words.gamepad = "Press A to go on";

    // Binding waits until the widgets of all three canvases exist, and runs while the canvases
    // have not yet been hidden.
    garageScreen.bindWidgets();
    campScreen.bindWidgets();
    ghosts.bindWidgets();
    upgrades.bindWidgets();
    presentation.bindWidgets();
    for (SceneObject* hidden : {&camp, &garage, &stage})
        hidden->setActive(false);
}
