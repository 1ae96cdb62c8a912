// game/events/build_numbers.h — the fixed scene indices of the build and the maps of the race scenes.
#pragma once
#include <optional>
#include <string_view>

class BuildNumbers {
public:
    BuildNumbers() = delete;

    static constexpr int BUILD_NUMBER_LOADING_SCREEN = 0;
    static constexpr int BUILD_NUMBER_IOS_ADS = 1;
    static constexpr int BUILD_NUMBER_MAIN_MENU = 2;
    static constexpr int BUILD_NUMBER_TUTORIAL = 3;

    /// Every member but NONE names one race scene, loaded by exactly that name.
    enum class Map {
        Alps = 0,
        Desert = 1,
        DesertValley = 2,
        Ice = 3,
        Island = 4,
        Jungle = 5,
        Mountains = 6,
        Racetrack = 7,
        Saltdesert = 8,
        Stone = 9,
        Woods = 10,
        NONE = 11,
    };

    /// The member's name ("DesertValley"); "NONE" for NONE and for values outside the list.
    [[nodiscard]] static std::string_view mapName(Map map);
    /// The member named exactly `name`; none for other texts.
    [[nodiscard]] static std::optional<Map> mapFromName(std::string_view name);
};
