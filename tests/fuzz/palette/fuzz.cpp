// tests/fuzz/palette/fuzz.cpp — any palette reads through the game's own read path without a fault,
// and every colour it keeps is finite.
#include "game/cars/car_data_files.h"
#include "tests/fuzz/input_file.h"

#include <cmath>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fuzz::quietLog();
    const CarDataFiles::Palette palette =
        CarDataFiles::readPalette(fuzz::writeInput(CarDataFiles::PALETTE_FILE, data, size));
    if (palette.errors < 0) std::abort();
    for (const engine::Color& c : palette.carColors)
        if (!std::isfinite(c.r) || !std::isfinite(c.g) || !std::isfinite(c.b) || !std::isfinite(c.a))
            std::abort();
    return 0;
}
