#include "game/menus/menu_carselect.h"

#include "engine/core/log.h"
#include "engine/core/time.h"
#include "engine/physics/rigidbody.h"
#include "engine/scene/scene_manager.h"
#include "engine/scene/scene_object.h"
#include "engine/storage/culture.h"
#include "engine/ui/button.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"
#include "engine/vehicle/vehicle_controller.h"
#include "game/cameras/camera_rotation.h"
#include "game/cameras/vehicle_touch_camera_controller.h"
#include "game/cars/car_upgrade.h"
#include "game/cars/cardata.h"
#include "game/cars/carupgrade.h"
#include "game/cars/custom_car_colors.h"
#include "game/cars/selected_car.h"
#include "game/events/eventresources.h"
#include "game/events/scene_switch.h"
#include "game/events/select_event.h"
#include "game/framework/widget_binding.h"
#include "game/menus/header_ui.h"
#include "game/menus/menu_state_manager.h"
#include "game/menus/select_cup.h"
#include "game/progression/dev_mode.h"
#include "game/progression/gold.h"
#include "game/progression/money.h"
#include "game/race/carloader.h"

#include <algorithm>
#include <cstdio>

namespace {

void show(engine::SceneObject* o, bool on) {
    if (o) o->setActive(on);
}

int carCount() {
    return static_cast<int>(cardata::getCars().size());
}

/// In the device's number format ("0,40" on a German device), as every other text of the game.
std::string fixed(float value, int decimals) {
    return engine::Culture::current().fixed(static_cast<double>(value), decimals);
}

void setBar(const engine::Ref<engine::Image>& bar, float fill, const std::string& text) {
    engine::Image* image = bar.get();
    if (!image) return;
    image->setFillAmount(fill);
    if (engine::SceneObject* parent = image->sceneObject().parent())
        if (auto* t = parent->getComponentInChildren<engine::Text>(true)) t->text = text;
}

} // namespace

Car* menu_carselect::getSelectedOwnedCar() {
    return SelectedCar::car();
}

int menu_carselect::selectedOwnedCar() {
    return SelectedCar::index();
}

void menu_carselect::setSelectedOwnedCar(int index) {
    SelectedCar::setIndex(index);
}

void menu_carselect::setSelectedCar(int index) {
    selectedCar_ = index;
    if (const Car* car = cardata::getCar(index); car && !car->locked()) setSelectedOwnedCar(index);
}

bool menu_carselect::isGarageMode() {
    const MenuStateManager* ms = MenuStateManager::Instance();
    const MenuStateManager::MenuState* state = ms ? ms->currentState() : nullptr;
    if (state == &MenuStateManager::garage) return true;
    if (state != &MenuStateManager::camp) engine::logError("MenuStateManager: Illegal state");
    return false;
}

bool menu_carselect::isCarAvailableInCup(const Car& car) const {
    if (isGarageMode()) return true;
    MenuStateManager* ms = MenuStateManager::Instance();
    const selectCup* cup = ms ? ms->getCurrentCup() : nullptr;
    if (!cup || cup->allowedCars.empty()) return true;
    return car.carprize == 0 || std::find(cup->allowedCars.begin(), cup->allowedCars.end(), car.carModel) !=
                                    cup->allowedCars.end();
}

int menu_carselect::getNumberOfAllowedCars() const {
    if (isGarageMode()) return carCount();
    int n = 0;
    for (const Car& car : cardata::getCars())
        n += isCarAvailableInCup(car);
    if (n == 0) {
        engine::logWarning("There are no valid cars assigned to cup " +
                           selectCup::currentCupName.value_or("") + "!");
        return carCount();
    }
    return n;
}

void menu_carselect::changeCurrentCar(int step) {
    const int count = carCount();
    if (count == 0) return;
    const int remembered = selectedCar_;
    int index = selectedCar_;
    bool found = false;
    for (int tries = 0; tries < count; ++tries) {
        index = ((index + step) % count + count) % count;
        if (isCarAvailableInCup(*cardata::getCar(index))) {
            found = true;
            break;
        }
    }
    if (!found) {
        engine::logWarning("There are no valid cars assigned to cup " +
                           selectCup::currentCupName.value_or("") + " - fallback to pre-selected car!");
        index = remembered;
    }
    setSelectedCar(index);
    if (CameraRotation* rotation = Cameraposition.get()) rotation->CameraReset();
    loadPreviewCar();
}

void menu_carselect::loadPreviewCar() {
    engine::SceneManager* scenes = engine::SceneManager::current();
    if (engine::SceneObject* old = previewcar.get(); old && scenes) scenes->destroy(*old);
    previewcar.reset();
    Car* car = cardata::getCar(selectedCar_);
    if (!car) return;
    if (previewCarSpawnPoint)
        previewcar = carloader::spawnPreviewCar(*car, previewCarSpawnPoint->transform());
    driverInvisible = false;
    setupFreeView();
    if (engine::Button* b = btnColor.get())
        if (auto* g = b->targetGraphic()) {
            engine::Color c = car->getSelectedColor();
            c.a = 1;
            g->color = c;
        }
    setDotPictures();
    show(BuyCar.get(), car->locked());
    printCarInformation();
}

menu_carselect::CarInformation menu_carselect::carInformation(const Car& car, float maxSpeedForward,
                                                              float maxDriveForce, float mass,
                                                              float tireFriction) {
    const auto level = [&car](const char* category) {
        return static_cast<float>(carupgrade::getCurrentLevel(category, car));
    };
    CarInformation info{};
    info.topSpeed = (maxSpeedForward + level(upgradeCategory::engine)) * 3.6f;
    info.acceleration = (maxDriveForce + 45.0f * level(upgradeCategory::transmission)) / 10.0f;
    info.weight = (mass - 7.5f * level(upgradeCategory::chassis)) * 2.0f;
    info.traction = tireFriction + 0.02f * level(upgradeCategory::tyre) - 0.7f;
    info.topSpeedText = fixed(info.topSpeed, 0) + " km/h";
    info.accelerationText = std::to_string(static_cast<int>(info.acceleration)) + " Nm";
    info.weightText = std::to_string(static_cast<int>(info.weight)) + " kg";
    info.tractionText = fixed(info.traction, 2) + " g";
    return info;
}

void menu_carselect::printCarInformation() {
    setHeaderText();
    const Car* car = cardata::getCar(selectedCar_);
    if (!car) return;
    if (engine::Text* t = txtPriceValue.get()) t->text = car->carprizeAsString();
    engine::SceneObject* preview = previewcar.get();
    const auto* vehicle =
        preview ? preview->getComponentInChildren<engine::VehicleController>(true) : nullptr;
    const auto* body = preview ? preview->getComponentInChildren<engine::Rigidbody>(true) : nullptr;
    if (vehicle && body) {
        const CarInformation info = carInformation(*car, vehicle->maxSpeedForward, vehicle->maxDriveForce,
                                                   body->mass(), vehicle->tireFriction);
        setBar(imgTopSpeed, info.topSpeed / 350.0f, info.topSpeedText);
        setBar(imgAcceleration, info.acceleration / 1100.0f, info.accelerationText);
        setBar(imgWeight, info.weight / 3000.0f, info.weightText);
        setBar(imgTraction, info.traction * 0.5f, info.tractionText);
    }
    if (engine::Text* t = txtAction.get())
        t->text = car->locked() ? "BUY" : (isGarageMode() ? "SELECT" : "START");
}

void menu_carselect::setHeaderText() {
    engine::Text* t = txtTitle.get();
    if (!t) return;
    if (pnlAllCars && pnlAllCars->activeSelf()) {
        t->text = "All Cars";
        return;
    }
    if (const Car* car = cardata::getCar(selectedCar_)) t->text = car->manufacturer + " " + car->type;
}

void menu_carselect::setupFreeView() {
    if (!isGarageMode()) return;
    MenuStateManager* ms = MenuStateManager::Instance();
    engine::SceneObject* cameraObject = ms ? ms->sceneGarage.get() : nullptr;
    if (!cameraObject) return;
    if (auto* controller = cameraObject->getComponentInChildren<VehicleTouchCameraController>(true)) {
        controller->modeExtended = VehicleTouchCameraController::ModeExtended::SwipeOrbit;
        controller->setEnabled(true);
        if (engine::SceneObject* car = previewcar.get()) {
            controller->swipeOrbit.distance = 6.5f;
            controller->target = car;
        }
    }
    if (auto* rotation = cameraObject->getComponentInChildren<CameraRotation>(true))
        rotation->setEnabled(true);
    if (auto* look = cameraObject->getComponentInChildren<MenuLook>(true)) look->setEnabled(true);
}

void menu_carselect::setupSwipeGesture() {
    stopRoutine(swipeRoutine_);
    swipeRoutine_ = {};
    if (isGarageMode()) return;
    touchGesture.settings.minSwipeDist = 100;
    touchGesture.settings.maxSwipeTime = 10;
    const engine::Ref<menu_carselect> self(this);
    swipeRoutine_ = startRoutine(touchGesture.CheckHorizontalSwipes(
        [self] {
            if (self) self->changeCurrentCar(1);
        },
        [self] {
            if (self) self->changeCurrentCar(-1);
        }));
}

void menu_carselect::closeAllCarsPanel() {
    show(pnlCarInfo.get(), true);
    show(pnlAllCars.get(), false);
    setHeaderText();
}

void menu_carselect::setDotPictures() {
    for (std::size_t i = 0; i < dotPictures.size(); ++i)
        if (engine::Image* dot = dotPictures[i].get())
            dot->sprite.path = static_cast<int>(i) == selectedCar_ ? imgDotFilled : imgDotBase;
}

void menu_carselect::setCarPanelButtons() {
    if (!pnlAllCars) return;
    std::vector<engine::Button*> buttons = pnlAllCars->getComponentsInChildren<engine::Button>(true);
    if (static_cast<int>(buttons.size()) != carCount())
        engine::logWarning("Number of car buttons is not equal to the number of cars.");
    const Picture lockPicture = Eventresources::picture(&Eventresources::imgLocked);
    const engine::Ref<menu_carselect> self(this);
    for (int i = 0; i < carCount() && i < static_cast<int>(buttons.size()); ++i) {
        const Car& car = *cardata::getCar(i);
        engine::SceneObject& o = buttons[static_cast<std::size_t>(i)]->sceneObject();
        if (auto* t = o.getComponentInChildren<engine::Text>(true)) t->text = car.getFullName();
        if (engine::SceneObject* first = o.child(0))
            if (auto* img = first->getComponent<engine::Image>())
                img->sprite.path = car.locked() ? lockPicture : car.previewImage;
        engine::Button* b = buttons[static_cast<std::size_t>(i)];
        b->onClick.removeAllListeners(); // the list is filled again each time the screen opens
        b->onClick.addListener([self, i] {
            if (!self) return;
            self->setSelectedCar(i);
            self->loadPreviewCar();
            self->closeAllCarsPanel();
            if (auto* upgrades = self->getComponent<CarUpgrade>()) upgrades->updateUpgradeGUI();
        });
    }
}

void menu_carselect::Awake() {
    LightSingleton::Awake();
    MenuStateManager::carScreenBack = [self = engine::Ref<menu_carselect>(this)] {
        if (self) self->OnBackButtonClicked();
    };
}

void menu_carselect::OnEnable() {
    selectedCar_ = std::clamp(selectedOwnedCar(), 0, std::max(carCount() - 1, 0));
    setSelectedCar(selectedCar_);
    setCarPanelButtons();
    setDotPictures();
    setHeaderText();
    const bool arrows = getNumberOfAllowedCars() > 1;
    if (btnArrowL) show(&btnArrowL->sceneObject(), arrows);
    if (btnArrowR) show(&btnArrowR->sceneObject(), arrows);
    const bool garage = isGarageMode();
    previewCarSpawnPoint = garage ? GarageSpawn : CampSpawn;
    if (garage) {
        // The garage opens on the list of all cars.
        show(pnlAllCars.get(), true);
        show(pnlCarInfo.get(), false);
        setHeaderText();
        if (auto* upgrades = getComponent<CarUpgrade>()) upgrades->updateUpgradeGUI();
    } else {
        show(pnlAllCars.get(), false);
        show(pnlCarInfo.get(), true);
        const Car* car = cardata::getCar(selectedCar_);
        if (car && isCarAvailableInCup(*car))
            loadPreviewCar();
        else
            changeCurrentCar(1);
    }
    setupSwipeGesture();
}

void menu_carselect::OnDisable() {
    if (engine::SceneObject* car = previewcar.get())
        if (engine::SceneManager* scenes = engine::SceneManager::current()) scenes->destroy(*car);
    previewcar.reset();
}

void menu_carselect::onArrow(int step) {
    changeCurrentCar(step);
    if (isGarageMode()) {
        setupSwipeGesture();
        setupFreeView();
    }
    if (auto* upgrades = getComponent<CarUpgrade>()) upgrades->updateUpgradeGUI();
}

void menu_carselect::Start() {
    if (carCount() == 0)
        engine::logError("Fatal error: First car of game does not exist. Fix the value of "
                         "FIRST_CAR_AT_GAME_START_INDEX.");
    dotPictures.clear();
    if (pnlDots)
        for (engine::Image* img : pnlDots->getComponentsInChildren<engine::Image>(true))
            if (&img->sceneObject() != pnlDots.get()) dotPictures.emplace_back(img);
    const engine::Ref<menu_carselect> self(this);
    if (engine::Button* b = btnArrowL.get())
        b->onClick.addListener([self] {
            if (self) self->onArrow(-1);
        });
    if (engine::Button* b = btnArrowR.get())
        b->onClick.addListener([self] {
            if (self) self->onArrow(1);
        });
    const std::vector<engine::Color> palette = customCarColors::getCarColors();
    for (std::size_t k = 0; k < colorButtons.size() && !palette.empty(); ++k) {
        engine::Button* b = colorButtons[k].get();
        if (!b) continue;
        const int colour = static_cast<int>(k % palette.size());
        engine::Color shown = palette[static_cast<std::size_t>(colour)];
        shown.a = 1;
        if (auto* g = b->targetGraphic()) g->color = shown;
        b->onClick.addListener([self, colour] {
            if (!self) return;
            const Car* car = cardata::getCar(self->selectedCar_);
            if (!car) return;
            car->setCurrentColor(colour);
            engine::Color paint = car->getSelectedColor();
            paint.a = 1;
            if (engine::Button* swatch = self->btnColor.get())
                if (auto* g = swatch->targetGraphic()) g->color = paint;
        });
    }
    if (engine::Button* b = btnAction.get())
        b->onClick.addListener([self] {
            if (!self) return;
            const Car* car = cardata::getCar(self->selectedCar_);
            if (car && car->locked())
                self->askToBuyCar();
            else
                self->actionSwitchScene();
        });
}

void menu_carselect::Update() {
    engine::SceneObject* car = previewcar.get();
    if (!car || driverInvisible) return;
    if (engine::SceneObject* driver = car->findDeep("driver")) {
        driver->setActive(false);
        driverInvisible = true;
    }
}

void menu_carselect::askToBuyCar() {
    Car* car = cardata::getCar(selectedCar_);
    HeaderUI* header = HeaderUI::Instance();
    if (!car || !header) {
        engine::logError("[menu_carselect] No car or header to buy with");
        return;
    }
    if (!DevMode::isEnabled()) {
        const int balance =
            car->carpriceUnit == Car::carpriceUnits::Gold ? Gold::CurrentBalance() : Money::CurrentBalance();
        if (balance < car->carprize) {
            header->showMessage(NOT_ENOUGH_MONEY);
            return;
        }
    }
    const int index = selectedCar_;
    header->showDialogBox("Are you sure you want to buy " + car->getFullName() + " for " +
                              car->carprizeAsString() + "?",
                          [self = engine::Ref<menu_carselect>(this), index] {
                              Car* bought = cardata::getCar(index);
                              HeaderUI* h = HeaderUI::Instance();
                              if (!self || !bought) return;
                              if (!bought->BuyCar()) {
                                  // The balance may have changed since the question: only developer
                                  // mode may try a car it cannot pay for.
                                  if (!DevMode::isEnabled()) {
                                      if (h) h->showMessage(NOT_ENOUGH_MONEY);
                                      return;
                                  }
                                  bought->unlockTemporary();
                                  if (h) h->showMessage(DEV_MODE_BUY);
                              }
                              self->setSelectedCar(index);
                              self->loadPreviewCar();
                              if (MenuStateManager* ms = MenuStateManager::Instance())
                                  ms->switchToState(MenuStateManager::newCar);
                          });
}

void menu_carselect::actionSwitchScene() {
    if (isGarageMode()) {
        if (MenuStateManager* ms = MenuStateManager::Instance())
            ms->switchToState(MenuStateManager::cupSelection);
        return;
    }
    scene_switch::toCurrentEvent();
}

void menu_carselect::OnBackButtonClicked() {
    if (isGarageMode() && pnlAllCars && !pnlAllCars->activeSelf()) {
        show(pnlAllCars.get(), true);
        show(pnlCarInfo.get(), false);
        setHeaderText();
        return;
    }
    const bool garage = isGarageMode();
    if (engine::SceneObject* car = previewcar.get())
        if (engine::SceneManager* scenes = engine::SceneManager::current()) scenes->destroy(*car);
    previewcar.reset();
    if (MenuStateManager* ms = MenuStateManager::Instance())
        ms->switchToState(garage
                              ? static_cast<MenuStateManager::MenuState&>(MenuStateManager::cupSelection)
                              : static_cast<MenuStateManager::MenuState&>(MenuStateManager::eventSelection));
}

void menu_carselect::OnDestroy() {
    LightSingleton::OnDestroy();
    if (!Instance()) MenuStateManager::carScreenBack = nullptr;
}

namespace {
constexpr WidgetBinding<menu_carselect> WIDGETS[] = {
    widget<&menu_carselect::txtTitle>("txtCarHeader"),
    widget<&menu_carselect::pnlCarInfo>("pnlCarInfo"),
    widget<&menu_carselect::imgTopSpeed>("pnlCarInfo/imgTopSpeed/Bar/imgTopSpeed"),
    widget<&menu_carselect::imgAcceleration>("pnlCarInfo/imgAcceleration/Bar/imgAcceleration"),
    widget<&menu_carselect::imgWeight>("pnlCarInfo/imgWeight/Bar/imgWeight"),
    widget<&menu_carselect::imgTraction>("pnlCarInfo/imgTraction/Bar/imgTraction"),
    widget<&menu_carselect::txtPriceValue>("pnlCarInfo/txtPriceValue"),
    widget<&menu_carselect::BuyCar>("pnlCarInfo/BuyCar"),
    widget<&menu_carselect::btnColor>("pnlCarInfo/btnColor"),
    widgetList<&menu_carselect::colorButtons>("pnlColors"),
    widget<&menu_carselect::pnlDots>("pnlDots"),
    widget<&menu_carselect::pnlAllCars>("pnlAllCars"),
    widget<&menu_carselect::btnArrowL>("btnArrowL"),
    widget<&menu_carselect::btnArrowR>("btnArrowR"),
    widget<&menu_carselect::btnAction>("btnAction"),
    widget<&menu_carselect::txtAction>("btnAction/txtAction"),
};
} // namespace

void menu_carselect::bindWidgets() {
    ::bindWidgets<menu_carselect>(*this, WIDGETS);
}
