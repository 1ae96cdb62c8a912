// game/cars/upgrade_category.h — the four upgrade categories; the names are also key and message texts.
#pragma once
#include <array>

class upgradeCategory {
public:
    upgradeCategory() = delete;

    static constexpr const char* engine = "engine";             ///< maximum forward speed
    static constexpr const char* transmission = "transmission"; ///< maximum drive force
    static constexpr const char* chassis = "chassis";           ///< mass
    static constexpr const char* tyre = "tyre";                 ///< tyre friction

    static constexpr int NR_CATEGORIES = 4;
    static constexpr std::array<const char*, NR_CATEGORIES> UpgradeCategories{engine, transmission, chassis,
                                                                              tyre};
};
