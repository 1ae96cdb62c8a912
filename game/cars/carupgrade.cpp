/*
 * Keeps one upgrade level per category and car in persistent storage and sells the next one for
 * money. Every read goes through `getCurrentLevel`, so prices, purchases and totals work with a
 * level inside 0..10 even when the stored number is not. `buyUpgrade` is the one writer here.
 */
#include "game/cars/carupgrade.h"

#include "engine/core/log.h"
#include "game/cars/cardata.h"
#include "game/cars/upgrade_category.h"
#include "game/progression/money.h"
#include "game/progression/persistent_keys.h"
#include "game/progression/storage.h"

#include <algorithm>

namespace {

Storage::StoredInt levelCell(std::string_view category, const Car& car) {
    return {PersistentKeys::upgradeLevel(category, car.getFullName()), 0};
}

} // namespace

int carupgrade::getCurrentLevel(std::string_view category, const Car& car) {
    const Storage::StoredInt cell = levelCell(category, car);
    const int stored = cell.value();
    // A stored -3 counts as 0 and a stored 14 as 10; the cell keeps its number until a purchase
    // overwrites it.
    const int level = std::clamp(stored, 0, MAX_UPGRADE_LEVEL);
    if (level != stored)
        engine::logWarning("[carupgrade] stored level " + std::to_string(stored) + " under \"" + cell.KEY +
                           "\" is outside 0.." + std::to_string(MAX_UPGRADE_LEVEL) + "; read as " +
                           std::to_string(level));
    return level;
}

int carupgrade::getPriceForNextLevel(std::string_view category, const Car& car) {
    const int level = getCurrentLevel(category, car);
    if (level > MAX_UPGRADE_LEVEL - 1) return 0;
    // A `carprize` of 50000 at level 3 gives 50000 / 20 × 4 = 10000.
    return static_cast<int>(static_cast<float>(car.carprize) / PRICE_DIVIDER * static_cast<float>(level + 1));
}

carupgrade::UpgradeResult carupgrade::buyUpgrade(std::string_view category, const Car& car) {
    const int level = getCurrentLevel(category, car);
    if (level > MAX_UPGRADE_LEVEL - 1) return UpgradeResult::ALREADY_FULLY_UPGRADED;
    // The debit comes before the store, so a refused payment leaves the level as it was.
    if (!Money::Debit(getPriceForNextLevel(category, car))) return UpgradeResult::NOT_ENOUGH_MONEY;
    // The level is at most 9 here, so the stored value cannot pass `MAX_UPGRADE_LEVEL`.
    levelCell(category, car).setValue(level + 1);
    return UpgradeResult::SUCCESS;
}

int carupgrade::getNrOfUpgradesPerCar() {
    return upgradeCategory::NR_CATEGORIES * MAX_UPGRADE_LEVEL;
}

int carupgrade::getTotalNrOfUpgrades() {
    return static_cast<int>(cardata::getCars().size()) * getNrOfUpgradesPerCar();
}

int carupgrade::getNrOfInstalledUpgrades() {
    int total = 0;
    for (const Car& car : cardata::getCars())
        for (const char* category : upgradeCategory::UpgradeCategories)
            total += getCurrentLevel(category, car);
    return total;
}
