// The upgrade screen's widgets; the rules they show live in car_upgrade.cpp.
#include "engine/core/log.h"
#include "engine/scene/scene_object.h"
#include "engine/ui/button.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"
#include "game/cars/car.h"
#include "game/cars/car_upgrade.h"
#include "game/cars/carupgrade.h"
#include "game/framework/widget_binding.h"

#include <string>

// Wires each button that is set to purchase with its category; Powertrain sells transmission and
// Wheels sells tyre. The widget fields must be filled before this runs, as a button set later gets
// no listener here. Levels and prices are not written here but by updateUpgradeGUI.
void CarUpgrade::Start() {
    if (engine::SceneObject* window = pnlUpgradeWindow.get()) window->setActive(true);
    const engine::Ref<CarUpgrade> self(this);
    const std::pair<const engine::Ref<engine::Button>*, const char*> bindings[] = {
        {&btnUpgradeEngine, upgradeCategory::engine},
        {&btnUpgradePowertrain, upgradeCategory::transmission},
        {&btnUpgradeChassis, upgradeCategory::chassis},
        {&btnUpgradeWheels, upgradeCategory::tyre},
    };
    for (const auto& [button, category] : bindings)
        if (engine::Button* b = button->get())
            b->onClick.addListener([self, category = category] {
                if (self) self->purchase(category);
            });
}

// Takes a tap as far as the question: purchaseStep picks the outcome, and money and level change
// only in the callback handed to showDialogBox. Without a selected car or a confirmation panel the
// tap ends in an error line.
void CarUpgrade::purchase(std::string_view category) {
    const Car* selected = getSelectedOwnedCar ? getSelectedOwnedCar() : nullptr;
    if (!selected) {
        engine::logError("[CarUpgrade] No selected car: nothing to upgrade");
        return;
    }
    const Car car = *selected; // the purchase after the dialog is for the car asked about
    switch (purchaseStep(category, car)) {
    case PurchaseStep::showNotEnoughMoney:
        if (showMessage)
            showMessage(NOT_ENOUGH_MONEY_MESSAGE);
        else
            engine::logError(std::string("[CarUpgrade] No header for the message: ") +
                             NOT_ENOUGH_MONEY_MESSAGE);
        return;
    case PurchaseStep::nothingToBuy:
        return;
    case PurchaseStep::askForConfirmation:
        break;
    }
    // With a carprize of 30000 and engine level 0 the price is 30000 / 20 × 1 = 1500, so the text
    // reads "Buy engine upgrade for 1.500,-?".
    const std::string text = confirmationText(category, carupgrade::getPriceForNextLevel(category, car));
    if (!showDialogBox) {
        engine::logError("[CarUpgrade] No header to confirm \"" + text + "\": nothing bought");
        return;
    }
    // The callback may run after this method has returned, so it keeps its own string instead of
    // the caller's view, its own car and a Ref that is tested before use. Buying comes before the
    // refresh because the screen reads the new level from the store.
    showDialogBox(text, [self = engine::Ref<CarUpgrade>(this), category = std::string(category), car] {
        // The result shows through the refreshed screen.
        (void)carupgrade::buyUpgrade(category, car);
        if (self) self->updateUpgradeGUI();
    });
}

// Has to be called after a change of car or level, since the widgets keep what was last written to
// them; purchase does so itself after the dialog.
void CarUpgrade::updateUpgradeGUI() {
    const Car* car = getSelectedOwnedCar ? getSelectedOwnedCar() : nullptr;
    if (!car) {
        engine::logError("[CarUpgrade] No selected car: the upgrade screen stays as it is");
        return;
    }
    // Paired by index with LEVEL_MARKERS, so the order must stay engine, tyre, transmission,
    // chassis. Another order would show one category's figure and level beside another.
    const engine::Ref<engine::Text>* markerTexts[] = {&txtUpgradeEngine, &txtUpgradeWheels,
                                                      &txtUpgradePowertrain, &txtUpgradeChassis};
    for (std::size_t i = 0; i < LEVEL_MARKERS.size(); ++i)
        updateLevelMarkers(LEVEL_MARKERS[i], *markerTexts[i], *car);
    updateCategoryPanel(txtUpgradeEngine, btnUpgradeEngine, upgradeCategory::engine, imgLevelEngine, *car);
    updateCategoryPanel(txtUpgradePowertrain, btnUpgradePowertrain, upgradeCategory::transmission,
                        imgLevelPowertrain, *car);
    updateCategoryPanel(txtUpgradeChassis, btnUpgradeChassis, upgradeCategory::chassis, imgLevelChassis,
                        *car);
    updateCategoryPanel(txtUpgradeWheels, btnUpgradeWheels, upgradeCategory::tyre, imgLevelWheels, *car);
    if (printCarInformation) printCarInformation();
}

void CarUpgrade::updateLevelMarkers(const LevelMarker& marker, const engine::Ref<engine::Text>& text,
                                    const Car& car) {
    const engine::Text* widget = text.get();
    engine::SceneObject* parent = widget ? widget->sceneObject().parent() : nullptr;
    if (!parent) return;
    std::vector<engine::Text*> widgets;
    // A text on the parent itself is left out, as it would take a number and shift the markers
    // after it.
    for (engine::Text* t : parent->getComponentsInChildren<engine::Text>(true))
        if (&t->sceneObject() != parent) widgets.push_back(t);
    std::vector<std::string> names;
    names.reserve(widgets.size());
    for (const engine::Text* t : widgets)
        names.push_back(t->sceneObject().name());
    // The names keep the order of the widgets, so texts[i] belongs to widgets[i]. With
    // "txtUpgrade" first and eleven markers after it, engine level 3 gives none at index 0,
    // "+3.6\nkm/h" at index 4 and empty strings elsewhere.
    const auto texts = levelMarkerTexts(carupgrade::getCurrentLevel(marker.category, car), names, marker);
    // None leaves a widget untouched, while an empty string clears a marker that showed an earlier
    // level.
    for (std::size_t i = 0; i < widgets.size(); ++i)
        if (texts[i]) widgets[i]->text = *texts[i];
}

void CarUpgrade::updateCategoryPanel(const engine::Ref<engine::Text>& text,
                                     const engine::Ref<engine::Button>& button, std::string_view category,
                                     const engine::Ref<engine::Image>& levelImage, const Car& car) {
    const int level = carupgrade::getCurrentLevel(category, car);
    if (engine::Image* image = levelImage.get()) {
        // Levels run from 0 to 10, so the list needs eleven pictures. With only ten, level 10 is
        // logged and the previous picture stays.
        if (static_cast<std::size_t>(level) < imgUpgradeLevels.size())
            image->sprite.path = imgUpgradeLevels[static_cast<std::size_t>(level)];
        else
            engine::logError("[CarUpgrade] No level picture " + std::to_string(level) + " (" +
                             std::to_string(imgUpgradeLevels.size()) + " configured)");
    }
    // The price alone cannot tell a complete category from a free car's next level, as both are 0,
    // so the text is chosen from the level as well.
    const int price = carupgrade::getPriceForNextLevel(category, car);
    if (engine::Text* t = text.get()) t->text = categoryPanelText(level, price);
    // A complete category's button background disappears and stays hidden while the screen lives.
    if (!showsButtonBackground(level))
        if (engine::Button* b = button.get())
            if (auto* background = b->sceneObject().getComponent<engine::Image>()) background->color.a = 0;
}

namespace {
// The window sits on the garage's own canvas, outside the car screen's object the component is on.
constexpr WidgetBinding<CarUpgrade> WIDGETS[] = {
    widget<&CarUpgrade::pnlUpgradeWindow>("/canvasGarage/pnlUpgradeWindow"),
    widget<&CarUpgrade::btnUpgradeEngine>("/canvasGarage/pnlUpgradeWindow/UpgradeEngine/btnUpgradeEngine"),
    widget<&CarUpgrade::imgLevelEngine>("/canvasGarage/pnlUpgradeWindow/UpgradeEngine/Level"),
    widget<&CarUpgrade::txtUpgradeEngine>(
        "/canvasGarage/pnlUpgradeWindow/UpgradeEngine/btnUpgradeEngine/txtUpgrade"),
    widget<&CarUpgrade::btnUpgradePowertrain>(
        "/canvasGarage/pnlUpgradeWindow/UpgradePowertrain/btnUpgradePowertrain"),
    widget<&CarUpgrade::imgLevelPowertrain>("/canvasGarage/pnlUpgradeWindow/UpgradePowertrain/Level"),
    widget<&CarUpgrade::txtUpgradePowertrain>(
        "/canvasGarage/pnlUpgradeWindow/UpgradePowertrain/btnUpgradePowertrain/txtUpgrade"),
    widget<&CarUpgrade::btnUpgradeChassis>("/canvasGarage/pnlUpgradeWindow/UpgradeChassis/btnUpgradeChassis"),
    widget<&CarUpgrade::imgLevelChassis>("/canvasGarage/pnlUpgradeWindow/UpgradeChassis/Level"),
    widget<&CarUpgrade::txtUpgradeChassis>(
        "/canvasGarage/pnlUpgradeWindow/UpgradeChassis/btnUpgradeChassis/txtUpgrade"),
    widget<&CarUpgrade::btnUpgradeWheels>("/canvasGarage/pnlUpgradeWindow/UpgradeWheels/btnUpgradeWheels"),
    widget<&CarUpgrade::imgLevelWheels>("/canvasGarage/pnlUpgradeWindow/UpgradeWheels/Level"),
    widget<&CarUpgrade::txtUpgradeWheels>(
        "/canvasGarage/pnlUpgradeWindow/UpgradeWheels/btnUpgradeWheels/txtUpgrade"),
};
} // namespace

// The leading :: selects the free template; the plain name would find this member function
// instead.
void CarUpgrade::bindWidgets() {
    ::bindWidgets<CarUpgrade>(*this, WIDGETS);
}
