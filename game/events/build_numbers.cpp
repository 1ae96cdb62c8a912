/*
 * Converts maps to scene names and back through one table indexed by enum value, so the table and
 * the enum must keep the same order.
 */
#include "game/events/build_numbers.h"

#include <array>

namespace {
constexpr std::array<std::string_view, 12> MAP_NAMES{"Alps",       "Desert", "DesertValley", "Ice",
                                                     "Island",     "Jungle", "Mountains",    "Racetrack",
                                                     "Saltdesert", "Stone",  "Woods",        "NONE"};
} // namespace

std::string_view BuildNumbers::mapName(Map map) {
    const auto i = static_cast<std::size_t>(map);
    // A negative value becomes a huge index, so it yields "NONE" just as 12 does.
    return i < MAP_NAMES.size() ? MAP_NAMES[i] : MAP_NAMES.back();
}

std::optional<BuildNumbers::Map> BuildNumbers::mapFromName(std::string_view name) {
    for (std::size_t i = 0; i < MAP_NAMES.size(); ++i)
        if (MAP_NAMES[i] == name) return static_cast<Map>(i);
    return std::nullopt;
}
