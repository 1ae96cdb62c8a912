// game/cars/car.h — one entry of the car catalogue and the player's state of that car.
#pragma once
#include "engine/core/math.h"
#include "game/cars/car_model_setup.h"
#include "game/progression/persistent_keys.h"

#include <string>

namespace engine {
class ObjectTemplate;
}

/// The catalogue fields come from the data file; lock state and colour live in the secure store
/// under keys made from the full name, so two cars must never share one.
class Car {
public:
    enum class carpriceUnits { Money = 0, Gold = 1 };

    static constexpr const char* LOCK_STATE_KEY = "lockstate";
    static constexpr int CAR_LOCKED = PersistentKeys::LOCKSTATE_LOCKED;
    static constexpr int CAR_UNLOCKED = PersistentKeys::LOCKSTATE_UNLOCKED;
    /// Where model templates are registered: this prefix + `carModel`.
    static constexpr const char* MODEL_RESOURCE_PREFIX = "CarPrefabs/";

    std::string carModel;     ///< model resource name; cups list their allowed cars by it
    std::string manufacturer; ///< first part of the full name
    std::string type;         ///< second part of the full name
    int carprize = 0;         ///< price in `carpriceUnit`; also the base of the upgrade prices
    carpriceUnits carpriceUnit = carpriceUnits::Money;
    bool lockedatfirststart = true;           ///< locked until bought while no lock state is stored
    std::string mainColorMaterial;            ///< name of the shared paint material of the model
    std::string previewImage;                 ///< picture by resource path; empty for none
    int defaultColor = 0;                     ///< palette index while the player has chosen none
    bool assignedToCup_ = false;              ///< set by the cups' consistency check; memory only
    bool temporaryUnlockedInDevMode_ = false; ///< owned for this app run only; never stored
    CarModelSetup modelSetup;                 ///< what the model template is built from

    /// Unlocked for this run, else the stored state: only 1 reads as locked.
    [[nodiscard]] bool locked() const;
    /// Stores 1 for true, 2 for false.
    void setLocked(bool value) const;
    /// Palette index, stored per car; the default colour while none is stored.
    [[nodiscard]] int currentColor() const;
    void setCurrentColor(int value) const;
    [[nodiscard]] bool assignedToCup() const { return assignedToCup_; }
    void setAssignedToCup(bool value) { assignedToCup_ = value; }

    /// Owned until the app ends, without paying or storing anything.
    void unlockTemporary() { temporaryUnlockedInDevMode_ = true; }

    /// `manufacturer` + " " + `type`: the car's identity in persistent keys.
    [[nodiscard]] std::string getFullName() const { return manufacturer + " " + type; }
    [[nodiscard]] std::string memName() const { return getFullName(); }

    /// True at once for an owned car. Otherwise debits the price from gold or money; true and
    /// stored as owned when the balance sufficed, false with nothing changed when not.
    bool BuyCar() const;

    /// The palette colour to paint; palette entry 0 for a stored choice outside the palette, and
    /// plain white (after the error line) when there is no palette at all.
    [[nodiscard]] engine::Color getSelectedColor() const;

    /// The template registered as "CarPrefabs/" + `carModel`, or null when there is none.
    [[nodiscard]] const engine::ObjectTemplate* loadCarModel() const;

    /// "250 G" for gold, the money text for money ("45.000,-").
    [[nodiscard]] std::string carprizeAsString() const;
};
