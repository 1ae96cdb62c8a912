// tests/fuzz/map/fuzz.cpp — any map file reads through the game's own read path without a fault, and
// a map that comes back has terrain and a layout that can be raced.
#include "game/scenes/map_file.h"
#include "tests/fuzz/input_file.h"

#include <algorithm>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fuzz::quietLog();
    const MapFile::Result result = MapFile::read(fuzz::writeInput("Fuzz.json", data, size));
    if (result.errors < 0) std::abort();
    if (result.map) {
        const bool raceable = std::any_of(result.map->layouts.begin(), result.map->layouts.end(),
                                          [](const MapLayout& l) { return l.usable; });
        if (!raceable) std::abort();
    }
    return 0;
}
