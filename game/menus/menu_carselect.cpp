/*
 * Shows one car at a time with its figures, price and paint, and lets the player step through the
 * cars, repaint them or buy a locked one. selectedCar_ is the car on view, while SelectedCar holds
 * the car to be used and follows only to unlocked ones. After an arrow click or a purchase,
 * setSelectedCar runs first and loadPreviewCar second; the latter spawns the preview and then
 * reads the figures from it. OnEnable records the screen in open_, and the button listeners answer
 * only if isOpen() holds.
 */
#include "game/menus/menu_carselect.h"

#include "engine/core/log.h"
#include "engine/physics/rigidbody.h"
#include "engine/scene/scene_object.h"
#include "engine/storage/culture.h"
#include "engine/ui/button.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"
#include "engine/vehicle/vehicle_controller.h"
#include "game/cameras/camera_rotation.h"
#include "game/cars/cardata.h"
#include "game/cars/carupgrade.h"
#include "game/cars/custom_car_colors.h"
#include "game/cars/upgrade_category.h"
#include "game/cars/selected_car.h"
#include "game/framework/widget_binding.h"
#include "game/menus/header_ui.h"
#include "game/menus/menu_state_manager.h"
#include "game/menus/select_cup.h"
#include "game/progression/dev_mode.h"
#include "game/progression/gold.h"
#include "game/progression/money.h"

#include <algorithm>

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

// The caption is looked up from the bar's parent, so it has to sit beside the bar or below that
// parent. If the bar is missing the caption is not written either.
void setBar(const engine::Ref<engine::Image>& bar, float fill, const std::string& text) {
    engine::Image* image = bar.get();
    if (!image) return;
    image->setFillAmount(fill);
    if (engine::SceneObject* parent = image->sceneObject().parent())
        if (auto* t = parent->getComponentInChildren<engine::Text>(true)) t->text = text;
}

} // namespace

// The selection lives in SelectedCar and not in a screen, so each car screen reads and writes the
// same one.
Car* menu_carselect::getSelectedOwnedCar() {
    return SelectedCar::car();
}

int menu_carselect::selectedOwnedCar() {
    return SelectedCar::index();
}

void menu_carselect::setSelectedOwnedCar(int index) {
    SelectedCar::setIndex(index);
}

// A locked car is only put on view: the stored selection stays at the last unlocked car, and
// OnEnable returns to that one. The index is kept without a range check, so callers must pass a
// valid one.
void menu_carselect::setSelectedCar(int index) {
    selectedCar_ = index;
    if (const Car* car = cardata::getCar(index); car && !car->locked()) setSelectedOwnedCar(index);
}

// Each car passes, which is why getNumberOfAllowedCars can return the full count. Change the two
// together: the arrows are shown by that count, while changeCurrentCar searches with this check.
bool menu_carselect::isCarAvailableInCup(const Car&) const {
    return true;
}

int menu_carselect::getNumberOfAllowedCars() const {
    return carCount();
}

void menu_carselect::changeCurrentCar(int step) {
    const int count = carCount();
    // With no cars the modulo below would divide by zero.
    if (count == 0) return;
    const int remembered = selectedCar_;
    int index = selectedCar_;
    bool found = false;
    // One try per car at most, so a list without a single allowed car ends in the warning and not
    // in an endless loop.
    for (int tries = 0; tries < count; ++tries) {
        // C++ keeps the sign in a modulo, hence the added count. With 5 cars, stepping -1 from car
        // 0 gives (-1 + 5) % 5 = 4, and stepping 1 from car 4 gives 0.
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
    // Has to come before loadPreviewCar, which takes the car to show from selectedCar_.
    setSelectedCar(index);
    if (CameraRotation* rotation = Cameraposition.get()) rotation->CameraReset();
    loadPreviewCar();
}

void menu_carselect::loadPreviewCar() {
    // The old preview goes first, so an index without a car leaves the place empty instead of
    // showing the previous car.
    previewcar.destroy();
    Car* car = cardata::getCar(selectedCar_);
    if (!car) return;
    if (previewCarSpawnPoint) previewcar.show(*car, previewCarSpawnPoint->transform());
    setupFreeView();
    if (engine::Button* b = btnColor.get())
        if (auto* g = b->targetGraphic()) {
            engine::Color c = car->getSelectedColor();
            // The swatch is drawn opaque whatever alpha the paint carries; the colour buttons do
            // the same.
            c.a = 1;
            g->color = c;
        }
    setDotPictures();
    show(BuyCar.get(), car->locked());
    // Must stay after the preview is shown, since the figures are read from the vehicle and body
    // of the spawned car.
    printCarInformation();
}

// Adds the upgrade levels to the car's base values and turns them into display units, without
// touching the car or the screen. Cars with the same base values therefore differ here by their
// upgrades alone.
menu_carselect::CarInformation menu_carselect::carInformation(const Car& car, float maxSpeedForward,
                                                              float maxDriveForce, float mass,
                                                              float tireFriction) {
    const auto level = [&car](const char* category) {
        return static_cast<float>(carupgrade::getCurrentLevel(category, car));
    };
    CarInformation info{};
    // 3.6 turns metres per second into km/h: a base of 50 with engine level 2 gives 52 * 3.6 =
    // 187.2, shown as "187 km/h".
    info.topSpeed = (maxSpeedForward + level(upgradeCategory::engine)) * 3.6f;
    // Each transmission level adds 45 before the division: 6000 at level 2 gives 6090 / 10 = 609.
    info.acceleration = (maxDriveForce + 45.0f * level(upgradeCategory::transmission)) / 10.0f;
    // Chassis levels take weight off: a mass of 700 at level 2 gives (700 - 15) * 2 = 1370.
    info.weight = (mass - 7.5f * level(upgradeCategory::chassis)) * 2.0f;
    // A friction of 1.5 with tyre level 3 gives 1.5 + 0.06 - 0.7 = 0.86.
    info.traction = tireFriction + 0.02f * level(upgradeCategory::tyre) - 0.7f;
    info.topSpeedText = fixed(info.topSpeed, 0) + " km/h";
    // The cast cuts the fraction off, so 609.9 reads "609 Nm"; the weight is cut in the same way.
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
    // Without a preview that has both parts, the bars keep their last values, while the title,
    // price and action texts still change to the new car.
    if (vehicle && body) {
        const CarInformation info = carInformation(*car, vehicle->maxSpeedForward, vehicle->maxDriveForce,
                                                   body->mass(), vehicle->tireFriction);
        // The divisors set where a bar is full: 350 km/h, 1100 Nm, 3000 kg and, with the factor
        // 0.5, 2 g. A top speed of 187.2 fills about 0.53 of its bar.
        setBar(imgTopSpeed, info.topSpeed / 350.0f, info.topSpeedText);
        setBar(imgAcceleration, info.acceleration / 1100.0f, info.accelerationText);
        setBar(imgWeight, info.weight / 3000.0f, info.weightText);
        setBar(imgTraction, info.traction * 0.5f, info.tractionText);
    }
    if (engine::Text* t = txtAction.get()) t->text = car->locked() ? "BUY" : actionText();
}

void menu_carselect::setHeaderText() {
    engine::Text* t = txtTitle.get();
    if (!t) return;
    // While the list of all cars is open its title stays, even if printCarInformation runs for
    // another car behind it.
    if (pnlAllCars && pnlAllCars->activeSelf()) {
        t->text = "All Cars";
        return;
    }
    if (const Car* car = cardata::getCar(selectedCar_)) t->text = car->manufacturer + " " + car->type;
}

void menu_carselect::setDotPictures() {
    // Dot i stands for car i, so if there are more cars than dots, the cars past the last dot fill
    // none.
    for (std::size_t i = 0; i < dotPictures.size(); ++i)
        if (engine::Image* dot = dotPictures[i].get())
            dot->sprite.path = static_cast<int>(i) == selectedCar_ ? imgDotFilled : imgDotBase;
}

void menu_carselect::OnEnable() {
    open_ = this;
    // The stored index may not fit the present list: with 5 cars a stored 7 becomes 4. The inner
    // max keeps the upper bound at 0 when there are no cars, as std::clamp needs a lower bound
    // that does not exceed the upper one.
    selectedCar_ = std::clamp(selectedOwnedCar(), 0, std::max(carCount() - 1, 0));
    // Writes the clamped index back to the stored selection, provided that car is unlocked.
    setSelectedCar(selectedCar_);
    setDotPictures();
    setHeaderText();
    // With a single car there is nothing to step to, so both arrows hide.
    const bool arrows = getNumberOfAllowedCars() > 1;
    if (btnArrowL) show(&btnArrowL->sceneObject(), arrows);
    if (btnArrowR) show(&btnArrowR->sceneObject(), arrows);
}

void menu_carselect::OnDisable() {
    previewcar.destroy();
    // Cleared only while it is still this screen's. If the other screen is enabled before this one
    // is disabled, open_ already belongs to that screen and must stay.
    if (isOpen()) open_.reset();
}

void menu_carselect::OnDestroy() {
    if (isOpen()) open_.reset();
}

void menu_carselect::onArrow(int step) {
    // The new car and its preview are in place before afterArrow runs.
    changeCurrentCar(step);
    afterArrow();
}

void menu_carselect::Start() {
    if (carCount() == 0)
        engine::logError("Fatal error: First car of game does not exist. Fix the value of "
                         "FIRST_CAR_AT_GAME_START_INDEX.");
    // Emptied first so that the dots are not listed twice. The panel's own image is left out
    // below, as it would take a place among the dots and shift those after it by one car.
    dotPictures.clear();
    if (pnlDots)
        for (engine::Image* img : pnlDots->getComponentsInChildren<engine::Image>(true))
            if (&img->sceneObject() != pnlDots.get()) dotPictures.emplace_back(img);
    // Both screens listen to the same buttons; only the open one answers.
    const engine::Ref<menu_carselect> self(this);
    if (engine::Button* b = btnArrowL.get())
        b->onClick.addListener([self] {
            if (self && self->isOpen()) self->onArrow(-1);
        });
    if (engine::Button* b = btnArrowR.get())
        b->onClick.addListener([self] {
            if (self && self->isOpen()) self->onArrow(1);
        });
    const std::vector<engine::Color> palette = customCarColors::getCarColors();
    // An empty palette ends the loop at once, which also keeps the modulo below from dividing by
    // zero.
    for (std::size_t k = 0; k < colorButtons.size() && !palette.empty(); ++k) {
        engine::Button* b = colorButtons[k].get();
        if (!b) continue;
        // Colours repeat when there are more buttons than colours: with 6 colours, buttons 6 and 7
        // get colours 0 and 1.
        const int colour = static_cast<int>(k % palette.size());
        engine::Color shown = palette[static_cast<std::size_t>(colour)];
        shown.a = 1;
        if (auto* g = b->targetGraphic()) g->color = shown;
        b->onClick.addListener([self, colour] {
            if (!self || !self->isOpen()) return;
            // Looked up at the click, because the listener is wired once while the car on view
            // keeps changing.
            const Car* car = cardata::getCar(self->selectedCar_);
            if (!car) return;
            car->setCurrentColor(colour);
            // Read back from the car and not from the palette, so the swatch shows the paint the
            // car now reports.
            engine::Color paint = car->getSelectedColor();
            paint.a = 1;
            if (engine::Button* swatch = self->btnColor.get())
                if (auto* g = swatch->targetGraphic()) g->color = paint;
        });
    }
    if (engine::Button* b = btnAction.get())
        b->onClick.addListener([self] {
            if (!self || !self->isOpen()) return;
            const Car* car = cardata::getCar(self->selectedCar_);
            // Decided at the click, so once a car is bought the same button goes on to the action
            // instead of asking again.
            if (car && car->locked())
                self->askToBuyCar();
            else
                self->actionSwitchScene();
        });
}

void menu_carselect::Update() {
    previewcar.hideDriver();
}

void menu_carselect::askToBuyCar() {
    Car* car = cardata::getCar(selectedCar_);
    HeaderUI* header = HeaderUI::Instance();
    if (!car || !header) {
        engine::logError("[menu_carselect] No car or header to buy with");
        return;
    }
    // Developer mode skips the balance check but still gets the question.
    if (!DevMode::isEnabled()) {
        // The price is compared with the balance in the car's own unit, gold or money. A balance
        // equal to the price is enough.
        const int balance =
            car->carpriceUnit == Car::carpriceUnits::Gold ? Gold::CurrentBalance() : Money::CurrentBalance();
        if (balance < car->carprize) {
            header->showMessage(NOT_ENOUGH_MONEY);
            return;
        }
    }
    // The answer comes later, when another car may be on view; the captured index makes sure the
    // car named in the question is the one bought.
    const int index = selectedCar_;
    header->showDialogBox("Are you sure you want to buy " + car->getFullName() + " for " +
                              car->carprizeAsString() + "?",
                          [self = engine::Ref<menu_carselect>(this), index] {
                              // Car and header are looked up again, because the pointers taken
                              // before the question need not be valid when it is answered.
                              Car* bought = cardata::getCar(index);
                              HeaderUI* h = HeaderUI::Instance();
                              if (!self || !bought) return;
                              // The purchase is tried in developer mode too, so the temporary
                              // unlock comes into play only when BuyCar fails.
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
                              // Has to follow the purchase: only now is the car unlocked, so that
                              // setSelectedCar also makes it the stored selection. The preview is
                              // then rebuilt to hide the buy mark and change the action text.
                              self->setSelectedCar(index);
                              self->loadPreviewCar();
                              if (MenuStateManager* ms = MenuStateManager::Instance())
                                  ms->switchToState(MenuStateManager::newCar);
                          });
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

// The table has static storage, so the span stays valid for the whole run and a screen can bind
// these common widgets next to its own.
std::span<const WidgetBinding<menu_carselect>> menu_carselect::sharedWidgets() {
    return WIDGETS;
}
