/*
 * Keeps the race-car choice in storage: reading it repairs an index outside the current catalogue,
 * while writing stores the number unchecked.
 */
#include "game/cars/selected_car.h"

#include "game/cars/cardata.h"

int SelectedCar::index() {
    const int stored = selectedOwnedCarStorage.value();
    const int count = static_cast<int>(cardata::getCars().size());
    if (stored >= 0 && stored < count) return stored;
    if (count > 0) selectedOwnedCarStorage.setValue(0);
    return 0;
}

void SelectedCar::setIndex(int index) {
    selectedOwnedCarStorage.setValue(index);
}

Car* SelectedCar::car() {
    return cardata::getCar(index());
}
