// game/cars/selected_car.h — the car used for races, as the garage and the camp chose it.
#pragma once
#include "game/progression/persistent_keys.h"
#include "game/progression/storage.h"

class Car;

class SelectedCar {
public:
    SelectedCar() = delete;
    static constexpr int FIRST_CAR_AT_GAME_START_INDEX = 0;
    static inline const Storage::StoredInt selectedOwnedCarStorage{PersistentKeys::LAST_SELECTED_CAR,
                                                                   FIRST_CAR_AT_GAME_START_INDEX};
    /// The stored index; one outside the catalogue is replaced by 0 and written back.
    [[nodiscard]] static int index();
    static void setIndex(int index);
    /// The catalogue entry at `index()`; null without a catalogue.
    [[nodiscard]] static Car* car();
};
