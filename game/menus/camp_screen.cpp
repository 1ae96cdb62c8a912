/*
 * Runs the car choice before an event, narrowing the shared car-selection base to what the current
 * cup accepts. Enabling the screen sets the camp's spawn point, runs the base set-up, shows a car
 * and starts a swipe routine that steps through the cars. Disabling stops that routine before the
 * base class shuts down.
 */
#include "game/menus/camp_screen.h"

#include "engine/core/log.h"
#include "engine/scene/scene_object.h"
#include "game/cars/cardata.h"
#include "game/events/scene_switch.h"
#include "game/framework/widget_binding.h"
#include "game/menus/menu_state_manager.h"
#include "game/menus/select_cup.h"

#include <algorithm>

// Without a menu manager, a cup or a list of allowed cars, nothing is restricted. Otherwise a car
// passes if its carprize is 0 or its carModel is on the list.
bool CampScreen::isCarAvailableInCup(const Car& car) const {
    MenuStateManager* ms = MenuStateManager::Instance();
    const selectCup* cup = ms ? ms->getCurrentCup() : nullptr;
    if (!cup || cup->allowedCars.empty()) return true;
    return car.carprize == 0 || std::find(cup->allowedCars.begin(), cup->allowedCars.end(), car.carModel) !=
                                    cup->allowedCars.end();
}

int CampScreen::getNumberOfAllowedCars() const {
    int n = 0;
    for (const Car& car : cardata::getCars())
        n += isCarAvailableInCup(car);
    // If no car qualifies, the full catalogue count is returned, so the result is 0 just for an
    // empty catalogue.
    if (n == 0) {
        engine::logWarning("There are no valid cars assigned to cup " +
                           selectCup::currentCupName.value_or("") + "!");
        return static_cast<int>(cardata::getCars().size());
    }
    return n;
}

void CampScreen::OnEnable() {
    previewCarSpawnPoint = CampSpawn;
    menu_carselect::OnEnable();
    if (pnlAllCars) pnlAllCars->setActive(false);
    if (pnlCarInfo) pnlCarInfo->setActive(true);
    // The selected car may be barred by this cup, or the index may give no car; either way the
    // selection steps forward by one.
    const Car* car = cardata::getCar(selectedCar());
    if (car && isCarAvailableInCup(*car))
        loadPreviewCar();
    else
        changeCurrentCar(1);
    setupSwipeGesture();
}

void CampScreen::OnDisable() {
    stopRoutine(swipeRoutine_);
    swipeRoutine_ = {};
    menu_carselect::OnDisable();
}

void CampScreen::setupSwipeGesture() {
    // Stopping the previous routine first keeps a repeated call from leaving two running.
    stopRoutine(swipeRoutine_);
    touchGesture.settings.minSwipeDist = 100;
    touchGesture.settings.maxSwipeTime = 10;
    const engine::Ref<CampScreen> self(this);
    swipeRoutine_ = startRoutine(touchGesture.CheckHorizontalSwipes(
        [self] {
            if (self) self->changeCurrentCar(1);
        },
        [self] {
            if (self) self->changeCurrentCar(-1);
        }));
}

void CampScreen::actionSwitchScene() {
    scene_switch::toCurrentEvent();
}

void CampScreen::OnBackButtonClicked() {
    previewcar.destroy();
    if (MenuStateManager* ms = MenuStateManager::Instance())
        ms->switchToState(MenuStateManager::eventSelection);
}

namespace {
constexpr WidgetBinding<CampScreen> WIDGETS[] = {
    widget<&CampScreen::CampSpawn>("/sceneCamp/CampSpawn"),
};
} // namespace

void CampScreen::bindWidgets() {
    ::bindWidgets<menu_carselect>(*this, sceneObject(), sharedWidgets());
    ::bindWidgets<CampScreen>(*this, WIDGETS);
}
