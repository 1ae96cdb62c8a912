// game/cars/carupgrade.h — upgrade levels per car and category: store, prices and purchase.
#pragma once
#include <string_view>

class Car;

class carupgrade {
public:
    carupgrade() = delete;

    static constexpr int MAX_UPGRADE_LEVEL = 10;
    static constexpr float PRICE_DIVIDER = 20.0f;

    enum class UpgradeResult { SUCCESS = 0, NOT_ENOUGH_MONEY = 1, ALREADY_FULLY_UPGRADED = 2 };

    /// The stored level (category + "LevelOf" + full name, absent 0), read as 0..10: a damaged
    /// value is reported and clamped, never written back.
    [[nodiscard]] static int getCurrentLevel(std::string_view category, const Car& car);
    /// Money for the next level: `carprize` / 20 × (level + 1) in single precision, truncated,
    /// whatever the car's price unit; 0 when all ten levels are installed.
    [[nodiscard]] static int getPriceForNextLevel(std::string_view category, const Car& car);
    /// Debits the price from money and stores one level more; nothing changes on a failure.
    static UpgradeResult buyUpgrade(std::string_view category, const Car& car);

    /// 4 categories × 10 levels.
    [[nodiscard]] static int getNrOfUpgradesPerCar();
    /// Cars in the catalogue × 40; 0 without a catalogue.
    [[nodiscard]] static int getTotalNrOfUpgrades();
    /// Sum of every category's level over every car of the catalogue.
    [[nodiscard]] static int getNrOfInstalledUpgrades();
};
