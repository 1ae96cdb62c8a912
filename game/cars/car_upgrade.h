// game/cars/car_upgrade.h — the garage's upgrade screen: its widgets, the purchase with its
// header dialogs, and its rules (unit conversions, level markers, panel and dialog texts).
#pragma once
#include "engine/scene/component.h"
#include "engine/scene/object.h"
#include "game/cars/upgrade_category.h"

#include <array>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

class Car;
namespace engine {
class Button;
class Image;
class SceneObject;
class Text;
} // namespace engine

/// A component of the garage screen object. The screen holds no state of its own: every refresh
/// reads the store.
class CarUpgrade : public engine::Component {
public:
    // Widgets, configured in the scene; any of them may be missing. Each text widget sits beside
    // the category's eleven level markers under one parent.
    engine::Ref<engine::Button> btnUpgradeEngine, btnUpgradePowertrain, btnUpgradeChassis, btnUpgradeWheels;
    engine::Ref<engine::Image> imgLevelEngine, imgLevelPowertrain, imgLevelChassis, imgLevelWheels;
    engine::Ref<engine::Text> txtUpgradeEngine, txtUpgradePowertrain, txtUpgradeChassis, txtUpgradeWheels;
    engine::Ref<engine::SceneObject> pnlUpgradeWindow;
    /// The shared level pictures (the display resources' list, one per level 0 to 10), wired by
    /// the scene that builds the garage.
    std::vector<std::string> imgUpgradeLevels;

    // What the garage and the menu header provide; the menu scene connects them.
    /// The selected owned car of the garage; null when none.
    std::function<const Car*()> getSelectedOwnedCar;
    /// The header's message panel.
    std::function<void(const std::string&)> showMessage;
    /// The header's confirmation panel: `onConfirm` runs when the player says yes.
    std::function<void(const std::string& text, std::function<void()> onConfirm)> showDialogBox;
    /// The garage's car information panel refresh.
    std::function<void()> printCarInformation;

    /// Refreshes the whole screen for the selected owned car: markers, panels, car information.
    void updateUpgradeGUI();
    /// A tap on a category's upgrade button: warns, does nothing, or asks and then buys.
    void purchase(std::string_view category);

    /// m/s to km/h.
    [[nodiscard]] static float calcKmHFromMaxSpeed(float maxSpeed) { return maxSpeed * 3.6f; }
    /// Drive force as the Nm figure shown.
    [[nodiscard]] static float calcNewtonMeterFromDriveForce(float maxDriveForce) {
        return maxDriveForce / 10;
    }
    /// Tyre friction as the g figure shown.
    [[nodiscard]] static float calcShownFrictionFromFriction(float friction) { return friction - 0.7f; }
    /// Mass as the kg figure shown.
    [[nodiscard]] static float calcKgFromWeight(float weight) { return weight * 2; }

    static constexpr const char* NOT_ENOUGH_MONEY_MESSAGE = "Not enough money to buy this upgrade.";
    static constexpr const char* ALL_INSTALLED_TEXT = "All Upgrades\nInstalled";
    /// Text widgets of this name beside the markers are not markers.
    static constexpr const char* NOT_A_MARKER_NAME = "txtUpgrade";
    /// One marker per level 0 to 10.
    static constexpr int NR_LEVEL_MARKERS = 11;

    /// What one level adds, as the marker beside the category shows it.
    struct LevelMarker {
        const char* category;
        float increase;
        const char* sign;
        const char* unit;
    };
    /// In the order the screen refreshes them.
    static constexpr std::array<LevelMarker, upgradeCategory::NR_CATEGORIES> LEVEL_MARKERS{{
        {upgradeCategory::engine, 3.6f, "+", "km/h"},
        {upgradeCategory::tyre, 0.02f, "+", "g"},
        {upgradeCategory::transmission, 4.5f, "+", "Nm"},
        {upgradeCategory::chassis, 7.5f, "-", "kg"},
    }};

    /// Sign, the increase as decimal text, a line break, the unit ("+3.6\nkm/h").
    [[nodiscard]] static std::string levelMarkerText(const LevelMarker& marker);
    /// Texts for the marker widgets named `widgetNames` (hierarchy order): widgets named
    /// "txtUpgrade" are skipped (none), the rest are numbered 0 to 10 and again from 0; the one
    /// numbered `level` shows the marker text and every other one is emptied.
    [[nodiscard]] static std::vector<std::optional<std::string>>
    levelMarkerTexts(int level, const std::vector<std::string>& widgetNames, const LevelMarker& marker);

    /// "Upgrade\n" and the money text of the next level (also a free one, "Upgrade\n00,-"), or
    /// "All Upgrades\nInstalled" once all ten levels are in.
    [[nodiscard]] static std::string categoryPanelText(int level, int priceForNextLevel);
    /// The upgrade button's background stays visible only while a level is left to buy.
    [[nodiscard]] static bool showsButtonBackground(int level);
    /// All ten levels are installed; decided by the level, not the price: a free car's levels cost 0.
    [[nodiscard]] static bool isComplete(int level);
    /// "Buy engine upgrade for 1.500,-?"
    [[nodiscard]] static std::string confirmationText(std::string_view category, int price);

    /// What tapping a category's upgrade button leads to, checked in this order.
    enum class PurchaseStep { showNotEnoughMoney, nothingToBuy, askForConfirmation };
    [[nodiscard]] static PurchaseStep purchaseStep(std::string_view category, const Car& car);

    /// Fills the widget fields from the upgrade window (see `WIDGETS` in car_upgrade_screen.cpp).
    void bindWidgets();

protected:
    /// Shows the window and binds the four upgrade buttons.
    void Start() override;

private:
    void updateLevelMarkers(const LevelMarker& marker, const engine::Ref<engine::Text>& text, const Car& car);
    void updateCategoryPanel(const engine::Ref<engine::Text>& text, const engine::Ref<engine::Button>& button,
                             std::string_view category, const engine::Ref<engine::Image>& levelImage,
                             const Car& car);
};
