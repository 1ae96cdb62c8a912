// game/menus/menu_carselect.h — the car screen of the garage (browse, buy, paint, upgrade) and of
// the camp (choose the car for the event about to start, among the cars its cup allows).
#pragma once
#include "engine/core/routine.h"
#include "engine/scene/object.h"
#include "game/driving/touch_gesture.h"
#include "game/framework/light_singleton.h"

#include <vector>

class Car;
class CameraRotation;
namespace engine {
class Button;
class Image;
class SceneObject;
class Text;
} // namespace engine

class menu_carselect : public LightSingleton<menu_carselect> {
public:
    static constexpr int FIRST_CAR_AT_GAME_START_INDEX = 0;

    engine::Ref<engine::Image> imgTopSpeed, imgAcceleration, imgWeight, imgTraction;
    engine::Ref<engine::Text> txtPriceValue, txtTitle, txtAction;
    engine::Ref<engine::Button> btnColor, btnArrowL, btnArrowR, btnAction;
    std::vector<engine::Ref<engine::Button>> colorButtons;
    engine::Ref<engine::SceneObject> pnlDots, pnlAllCars, pnlCarInfo, BuyCar;
    std::string imgDotFilled, imgDotBase;
    engine::Ref<CameraRotation> Cameraposition;
    engine::Ref<engine::SceneObject> previewCarSpawnPoint, GarageSpawn, CampSpawn;

    std::vector<engine::Ref<engine::Image>> dotPictures;
    engine::Ref<engine::SceneObject> previewcar;
    TouchGesture touchGesture;
    bool driverInvisible = false;

    /// The car used for races (the stored selection).
    [[nodiscard]] static Car* getSelectedOwnedCar();
    [[nodiscard]] static int selectedOwnedCar();
    static void setSelectedOwnedCar(int index);

    [[nodiscard]] int selectedCar() const { return selectedCar_; }
    /// Browses to `index`; an owned car also becomes the race car.
    void setSelectedCar(int index);
    void printCarInformation();
    void OnBackButtonClicked();
    /// Garage mode exactly when the menu's state is the garage.
    [[nodiscard]] static bool isGarageMode();
    [[nodiscard]] bool isCarAvailableInCup(const Car& car) const;
    [[nodiscard]] int getNumberOfAllowedCars() const;
    /// One browse step (−1 left, 1 right), skipping cars the cup does not allow.
    void changeCurrentCar(int step);
    void askToBuyCar();
    void actionSwitchScene();
    /// Fills the widget fields from the screen's tree (see `WIDGETS` in menu_carselect.cpp).
    void bindWidgets();
    /// The bars' values and texts of a car: speed, drive, weight, traction.
    struct CarInformation {
        float topSpeed, acceleration, weight, traction;
        std::string topSpeedText, accelerationText, weightText, tractionText;
    };
    [[nodiscard]] static CarInformation carInformation(const Car& car, float maxSpeedForward,
                                                       float maxDriveForce, float mass, float tireFriction);

    static constexpr const char* NOT_ENOUGH_MONEY = "You do not have enough money to buy this car.";
    static constexpr const char* DEV_MODE_BUY =
        "Car will be locked again after the next app restart - you did not have enough money to buy this car "
        "(Dev Mode)";

protected:
    void Awake() override;
    void Start() override;
    void OnEnable() override;
    void OnDisable() override;
    void Update() override;
    void OnDestroy() override;

private:
    void loadPreviewCar();
    void setupFreeView();
    void setupSwipeGesture();
    void setCarPanelButtons();
    void closeAllCarsPanel();
    void setDotPictures();
    void setHeaderText();
    void onArrow(int step);
    int selectedCar_ = 0;
    engine::RoutineId swipeRoutine_;
};
