/*
 * Drives the garage view, where the list of all cars and the panel of a single car take turns.
 * Opening the screen refills the list; picking a car there selects it, loads its preview, swaps
 * the panels and refreshes the upgrade window. Back goes from the car panel to the list first, and
 * from the list out to the cup selection. The upgrade component is found on the screen's own
 * object, the camera components under the menu manager's garage scene.
 */
#include "game/menus/garage_screen.h"

#include "engine/core/log.h"
#include "engine/scene/scene_object.h"
#include "engine/ui/button.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"
#include "game/cameras/camera_rotation.h"
#include "game/cameras/vehicle_touch_camera_controller.h"
#include "game/cars/car_upgrade.h"
#include "game/cars/cardata.h"
#include "game/events/eventresources.h"
#include "game/framework/widget_binding.h"
#include "game/menus/menu_state_manager.h"

namespace {

void show(engine::SceneObject* o, bool on) {
    if (o) o->setActive(on);
}

} // namespace

void GarageScreen::OnEnable() {
    // Set before the base class's OnEnable, so the garage's stand is already in place for whatever
    // runs there.
    previewCarSpawnPoint = GarageSpawn;
    menu_carselect::OnEnable();
    setCarPanelButtons();
    // The garage opens on the list of all cars.
    show(pnlAllCars.get(), true);
    show(pnlCarInfo.get(), false);
    setHeaderText();
    updateUpgrades();
}

void GarageScreen::setupFreeView() {
    MenuStateManager* ms = MenuStateManager::Instance();
    engine::SceneObject* cameraObject = ms ? ms->sceneGarage.get() : nullptr;
    if (!cameraObject) return;
    if (auto* controller = cameraObject->getComponentInChildren<VehicleTouchCameraController>(true)) {
        controller->modeExtended = VehicleTouchCameraController::ModeExtended::SwipeOrbit;
        controller->setEnabled(true);
        // Without a preview car the controller is still enabled, but its target and orbit distance
        // stay as they were.
        if (engine::SceneObject* car = previewcar.get()) {
            controller->swipeOrbit.distance = 6.5f;
            controller->target = car;
        }
    }
    if (auto* rotation = cameraObject->getComponentInChildren<CameraRotation>(true))
        rotation->setEnabled(true);
    if (auto* look = cameraObject->getComponentInChildren<MenuLook>(true)) look->setEnabled(true);
}

// After a step to another car the camera is aimed at the current preview object again, and the
// upgrade window is refreshed to match.
void GarageScreen::afterArrow() {
    setupFreeView();
    updateUpgrades();
}

void GarageScreen::updateUpgrades() {
    if (auto* upgrades = getComponent<CarUpgrade>()) upgrades->updateUpgradeGUI();
}

void GarageScreen::closeAllCarsPanel() {
    show(pnlCarInfo.get(), true);
    show(pnlAllCars.get(), false);
    setHeaderText();
}

void GarageScreen::setCarPanelButtons() {
    if (!pnlAllCars) return;
    const int cars = static_cast<int>(cardata::getCars().size());
    std::vector<engine::Button*> buttons = pnlAllCars->getComponentsInChildren<engine::Button>(true);
    if (static_cast<int>(buttons.size()) != cars)
        engine::logWarning("Number of car buttons is not equal to the number of cars.");
    const Picture lockPicture = Eventresources::picture(&Eventresources::imgLocked);
    const engine::Ref<GarageScreen> self(this);
    // The loop stops at the shorter of the two counts, so a mismatch costs entries rather than
    // running past the end: with 5 cars and 4 buttons, car 4 gets no button.
    for (int i = 0; i < cars && i < static_cast<int>(buttons.size()); ++i) {
        const Car& car = *cardata::getCar(i);
        engine::SceneObject& o = buttons[static_cast<std::size_t>(i)]->sceneObject();
        if (auto* t = o.getComponentInChildren<engine::Text>(true)) t->text = car.getFullName();
        // The first child is the one CarScreens::build names "Picture"; the button's own
        // background is left alone.
        if (engine::SceneObject* first = o.child(0))
            if (auto* img = first->getComponent<engine::Image>())
                img->sprite.path = car.locked() ? lockPicture : car.previewImage;
        engine::Button* b = buttons[static_cast<std::size_t>(i)];
        b->onClick.removeAllListeners(); // the list is filled again each time the screen opens
        // The listener keeps its own copy of the index and a Ref that it tests before use. The
        // selection is set first, so the steps after it work on the clicked car.
        b->onClick.addListener([self, i] {
            if (!self) return;
            self->setSelectedCar(i);
            self->loadPreviewCar();
            self->closeAllCarsPanel();
            self->updateUpgrades();
        });
    }
}

void GarageScreen::actionSwitchScene() {
    if (MenuStateManager* ms = MenuStateManager::Instance())
        ms->switchToState(MenuStateManager::cupSelection);
}

void GarageScreen::OnBackButtonClicked() {
    if (pnlAllCars && !pnlAllCars->activeSelf()) {
        show(pnlAllCars.get(), true);
        show(pnlCarInfo.get(), false);
        setHeaderText();
        return;
    }
    previewcar.destroy();
    if (MenuStateManager* ms = MenuStateManager::Instance())
        ms->switchToState(MenuStateManager::cupSelection);
}

namespace {
constexpr WidgetBinding<GarageScreen> WIDGETS[] = {
    widget<&GarageScreen::GarageSpawn>("/sceneGarage/GarageSpawn"),
};
} // namespace

void GarageScreen::bindWidgets() {
    ::bindWidgets<menu_carselect>(*this, sceneObject(), sharedWidgets());
    ::bindWidgets<GarageScreen>(*this, WIDGETS);
}
