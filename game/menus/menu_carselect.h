// game/menus/menu_carselect.h — what the garage's and the camp's car screens share: the browsed car
// and its preview, its data bars, price, paint, page dots, the arrows and the action button, and
// buying. The two screens (`GarageScreen`, `CampScreen`) are components of one screen object; the
// menu's state enables the one it shows.
#pragma once
#include "engine/core/static_state.h"
#include "engine/scene/component.h"
#include "engine/scene/object.h"
#include "game/menus/preview_car.h"

#include <span>
#include <string>
#include <vector>

class Car;
class CameraRotation;
template <class C> struct WidgetBinding;
namespace engine {
class Button;
class Image;
class SceneObject;
class Text;
} // namespace engine

class menu_carselect : public engine::Component {
public:
    static constexpr int FIRST_CAR_AT_GAME_START_INDEX = 0;

    engine::Ref<engine::Image> imgTopSpeed, imgAcceleration, imgWeight, imgTraction;
    engine::Ref<engine::Text> txtPriceValue, txtTitle, txtAction;
    engine::Ref<engine::Button> btnColor, btnArrowL, btnArrowR, btnAction;
    std::vector<engine::Ref<engine::Button>> colorButtons;
    engine::Ref<engine::SceneObject> pnlDots, pnlAllCars, pnlCarInfo, BuyCar;
    std::string imgDotFilled = "ui/dot_filled", imgDotBase = "ui/dot_base";
    engine::Ref<CameraRotation> Cameraposition;
    /// Where the preview car stands; each screen sets its own stand when it opens.
    engine::Ref<engine::SceneObject> previewCarSpawnPoint;

    std::vector<engine::Ref<engine::Image>> dotPictures;
    PreviewCar previewcar;

    /// The car screen shown now (garage or camp); none while neither is open.
    [[nodiscard]] static menu_carselect* Instance() { return open_.get(); }
    /// The car used for races (the stored selection).
    [[nodiscard]] static Car* getSelectedOwnedCar();
    [[nodiscard]] static int selectedOwnedCar();
    static void setSelectedOwnedCar(int index);

    [[nodiscard]] int selectedCar() const { return selectedCar_; }
    /// Browses to `index`; an owned car also becomes the race car.
    void setSelectedCar(int index);
    void printCarInformation();
    /// The screen's answer to the menu's back button.
    virtual void OnBackButtonClicked() = 0;
    [[nodiscard]] virtual bool isCarAvailableInCup(const Car& car) const;
    [[nodiscard]] virtual int getNumberOfAllowedCars() const;
    /// One browse step (−1 left, 1 right), skipping cars the screen does not offer.
    void changeCurrentCar(int step);
    void askToBuyCar();
    /// The action button on a car the player owns.
    virtual void actionSwitchScene() = 0;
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
    /// The shared part's widgets (see `WIDGETS` in menu_carselect.cpp).
    static std::span<const WidgetBinding<menu_carselect>> sharedWidgets();

    void Start() override;
    void OnEnable() override;
    void OnDisable() override;
    void Update() override;
    void OnDestroy() override;

    /// The action button's text on an owned car.
    [[nodiscard]] virtual const char* actionText() const = 0;
    /// Runs after each new preview car (the garage points its camera at it).
    virtual void setupFreeView() {}
    /// Runs after an arrow's browse step.
    virtual void afterArrow() {}
    /// Replaces the preview car with the browsed car and refreshes the panel.
    void loadPreviewCar();
    void setDotPictures();
    void setHeaderText();
    /// Whether a click reaches this screen: both screens listen to the same buttons.
    [[nodiscard]] bool isOpen() const { return open_.get() == this; }

private:
    void onArrow(int step);
    int selectedCar_ = 0;

    static inline engine::Ref<menu_carselect> open_;
    static inline engine::StaticReset reset_{[] { open_.reset(); }};
};
