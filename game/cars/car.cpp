/*
 * Answers what the player owns, what a car costs and how it is painted, by joining catalogue
 * fields with values in the store. Lock state and colour are not cached in the object: the methods
 * build a `StoredInt` from the full name when called, which is why const methods can change them.
 * Buying ties the parts together, from the lock test through the debit to the stored unlock.
 */
#include "game/cars/car.h"

#include "engine/core/log.h"
#include "engine/scene/scene_manager.h"
#include "game/cars/custom_car_colors.h"
#include "game/progression/gold.h"
#include "game/progression/money.h"
#include "game/progression/storage.h"

bool Car::locked() const {
    // Tested before the store, so a temporary unlock wins over a stored lock and leaves it intact
    // for the next run.
    if (temporaryUnlockedInDevMode_) return false;
    const Storage::StoredInt state(PersistentKeys::lockstate(getFullName()),
                                   lockedatfirststart ? CAR_LOCKED : CAR_UNLOCKED);
    return state.value() == CAR_LOCKED;
}

void Car::setLocked(bool value) const {
    const Storage::StoredInt state(PersistentKeys::lockstate(getFullName()), CAR_LOCKED);
    state.setValue(value ? CAR_LOCKED : CAR_UNLOCKED);
}

int Car::currentColor() const {
    return Storage::StoredInt(PersistentKeys::color(getFullName()), defaultColor).value();
}

void Car::setCurrentColor(int value) const {
    Storage::StoredInt(PersistentKeys::color(getFullName()), defaultColor).setValue(value);
}

bool Car::BuyCar() const {
    if (!locked()) return true;
    // The debit doubles as the balance check and must come before the unlock; the other way round,
    // a refused payment would still hand over the car.
    const bool paid = carpriceUnit == carpriceUnits::Gold ? Gold::Debit(carprize) : Money::Debit(carprize);
    if (!paid) return false;
    setLocked(false);
    return true;
}

engine::Color Car::getSelectedColor() const {
    const std::vector<engine::Color> colors = customCarColors::getCarColors();
    const int size = static_cast<int>(colors.size());
    // Not fatal: the car is shown all the same, in a colour the palette has (white without one).
    if (colors.empty()) {
        engine::logError("[cars] The palette holds no colours: default color " + std::to_string(defaultColor) +
                         " for car " + getFullName() + " does not exist; the car is shown white");
        return engine::Color::white();
    }
    if (defaultColor >= size)
        engine::logError("[cars] Default color " + std::to_string(defaultColor) + " for car " + getFullName() +
                         " does not exist (the palette holds " + std::to_string(size) +
                         "); its stored or first colour is shown");
    // With nothing stored this is `defaultColor`, so a default of 9 in a palette of 8 is logged
    // above and then falls back to 0. The stored value itself is not corrected.
    int index = currentColor();
    if (index < 0 || index >= size) index = 0;
    return colors[static_cast<std::size_t>(index)];
}

// Callers must expect null: it is returned without a current scene manager, for an unregistered
// name and for a template that is not valid.
const engine::ObjectTemplate* Car::loadCarModel() const {
    const engine::SceneManager* scenes = engine::SceneManager::current();
    if (!scenes) return nullptr;
    const engine::ObjectTemplate* model = scenes->findTemplate(MODEL_RESOURCE_PREFIX + carModel);
    return model && model->valid() ? model : nullptr;
}

std::string Car::carprizeAsString() const {
    if (carpriceUnit == carpriceUnits::Gold) return std::to_string(carprize) + " G";
    return Money::moneyToString(carprize);
}
