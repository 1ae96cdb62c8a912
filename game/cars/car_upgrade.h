// game/cars/car_upgrade.h — the rules of the garage's upgrade screen apart from its widgets:
// unit conversions, level markers, panel and dialog texts, and the purchase steps.
#pragma once
#include "game/cars/upgrade_category.h"

#include <array>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

class Car;

class CarUpgrade {
public:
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

    /// "Upgrade\n" and the money text of the next level, or "All Upgrades\nInstalled" at price 0.
    [[nodiscard]] static std::string categoryPanelText(int priceForNextLevel);
    /// The upgrade button's background stays visible only while a level is left to buy.
    [[nodiscard]] static bool showsButtonBackground(int priceForNextLevel) { return priceForNextLevel > 0; }
    /// "Buy engine upgrade for 1.500,-?"
    [[nodiscard]] static std::string confirmationText(std::string_view category, int price);

    /// What tapping a category's upgrade button leads to, checked in this order.
    enum class PurchaseStep { showNotEnoughMoney, nothingToBuy, askForConfirmation };
    [[nodiscard]] static PurchaseStep purchaseStep(std::string_view category, const Car& car);
};
