// game/cars/upgrade_tuning.h — a car's driving values with its upgrade levels and a track
// layout's drive-force multiplier applied, as the car is tuned when spawned for a race.
#pragma once
#include "game/cars/car_model_setup.h"

class Car;

struct UpgradeLevels {
    int engine = 0;
    int transmission = 0;
    int chassis = 0;
    int tyre = 0;

    /// The car's stored levels, each read as 0..10.
    [[nodiscard]] static UpgradeLevels of(const Car& car);
};

class UpgradeTuning {
public:
    UpgradeTuning() = delete;

    static constexpr float ENGINE_MULTIPLIER = 1;           ///< m/s of forward speed per level
    static constexpr float POWERTRAIN_MULTIPLIER = 45;      ///< drive force per level
    static constexpr float MASS_NEGATIVE_MULTIPLIER = 7.5f; ///< kg less per level
    static constexpr float FRICTION_MULTIPLIER = 0.02f;     ///< tyre friction per level

    /// Upgrades first, then both top speeds and the drive force times the multiplier (0 counts
    /// as 1); mass and friction are not multiplied. The reverse speed gets no upgrade.
    [[nodiscard]] static PerformanceValues tuned(const PerformanceValues& configured,
                                                 const UpgradeLevels& levels, float driveForceMultiplier);
};
