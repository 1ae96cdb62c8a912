// tests/fuzz/menu/fuzz.cpp — any menu file reads through the game's own read path without a fault.
#include "game/scenes/menu_data.h"
#include "tests/fuzz/input_file.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fuzz::quietLog();
    fuzz::writeInput(MenuData::FILE_NAME, data, size);
    const MenuData menu = MenuData::read(fuzz::workFolder());
    (void)menu;
    return 0;
}
