// tests/fuzz/cars/fuzz.cpp — any car catalogue reads through the game's own read path without a fault.
#include "game/cars/car_data_files.h"
#include "tests/fuzz/input_file.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fuzz::quietLog();
    const CarDataFiles::Catalogue catalogue =
        CarDataFiles::readCars(fuzz::writeInput(CarDataFiles::CARS_FILE, data, size));
    if (catalogue.errors < 0) std::abort();
    return 0;
}
