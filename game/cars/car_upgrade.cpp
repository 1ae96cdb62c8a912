/*
 * Produces the texts of the upgrade screen and decides which step follows a purchase request. It
 * changes neither balance nor level; those are read through `Money` and `carupgrade`. The button
 * background, panel text and purchase step share one test for the highest level, so they agree on
 * when nothing is left to buy.
 */
#include "game/cars/car_upgrade.h"

#include "game/cars/carupgrade.h"
#include "game/progression/money.h"
#include "game/progression/xplayer_prefs.h"

std::string CarUpgrade::levelMarkerText(const LevelMarker& marker) {
    // The shortest text that reads back as the float: "3.6", not "3.5999999".
    return std::string(marker.sign) + XPlayerPrefs::floatToText(marker.increase) + "\n" + marker.unit;
}

// The result lines up with `widgetNames` by position: nullopt for a widget that is no marker, an
// empty string for a marker of another level.
std::vector<std::optional<std::string>>
CarUpgrade::levelMarkerTexts(int level, const std::vector<std::string>& widgetNames,
                             const LevelMarker& marker) {
    std::vector<std::optional<std::string>> texts;
    texts.reserve(widgetNames.size());
    int number = 0;
    for (const std::string& name : widgetNames) {
        if (name == NOT_A_MARKER_NAME) {
            texts.emplace_back(std::nullopt);
            continue;
        }
        texts.emplace_back(number == level ? levelMarkerText(marker) : std::string());
        // Only markers are counted, and the count restarts after each full group, so every group
        // shows the text at its own `level` position.
        number = (number + 1) % NR_LEVEL_MARKERS;
    }
    return texts;
}

bool CarUpgrade::isComplete(int level) {
    return level >= carupgrade::MAX_UPGRADE_LEVEL;
}

bool CarUpgrade::showsButtonBackground(int level) {
    return !isComplete(level);
}

std::string CarUpgrade::categoryPanelText(int level, int priceForNextLevel) {
    if (isComplete(level)) return ALL_INSTALLED_TEXT;
    return "Upgrade\n" + Money::moneyToString(priceForNextLevel);
}

std::string CarUpgrade::confirmationText(std::string_view category, int price) {
    return "Buy " + std::string(category) + " upgrade for " + Money::moneyToString(price) + "?";
}

CarUpgrade::PurchaseStep CarUpgrade::purchaseStep(std::string_view category, const Car& car) {
    // Must come first, so that no next price is requested at the highest level. A balance equal to
    // the price is enough to go on.
    if (isComplete(carupgrade::getCurrentLevel(category, car))) return PurchaseStep::nothingToBuy;
    if (Money::CurrentBalance() < carupgrade::getPriceForNextLevel(category, car))
        return PurchaseStep::showNotEnoughMoney;
    return PurchaseStep::askForConfirmation;
}
