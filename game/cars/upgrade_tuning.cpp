/*
 * Reads a car's stored upgrade levels and applies them, with a drive-force multiplier, to a copy
 * of its configured values.
 */
#include "game/cars/upgrade_tuning.h"

#include "game/cars/carupgrade.h"
#include "game/cars/upgrade_category.h"

UpgradeLevels UpgradeLevels::of(const Car& car) {
    return {carupgrade::getCurrentLevel(upgradeCategory::engine, car),
            carupgrade::getCurrentLevel(upgradeCategory::transmission, car),
            carupgrade::getCurrentLevel(upgradeCategory::chassis, car),
            carupgrade::getCurrentLevel(upgradeCategory::tyre, car)};
}

PerformanceValues UpgradeTuning::tuned(const PerformanceValues& configured, const UpgradeLevels& levels,
                                       float driveForceMultiplier) {
    const float multiplier = driveForceMultiplier == 0 ? 1.0f : driveForceMultiplier;
    PerformanceValues v = configured;
    // Levels are added before the scaling below, so the multiplier also enlarges the upgrade gain:
    // 50 m/s at engine level 4 with multiplier 1.5 gives (50 + 4) * 1.5 = 81 m/s.
    v.maxSpeedForward += static_cast<float>(levels.engine) * ENGINE_MULTIPLIER;
    v.maxDriveForce += static_cast<float>(levels.transmission) * POWERTRAIN_MULTIPLIER;
    v.mass += static_cast<float>(levels.chassis) * -MASS_NEGATIVE_MULTIPLIER;
    v.tireFriction += static_cast<float>(levels.tyre) * FRICTION_MULTIPLIER;
    v.maxSpeedForward *= multiplier;
    v.maxSpeedReverse *= multiplier;
    v.maxDriveForce *= multiplier;
    return v;
}
