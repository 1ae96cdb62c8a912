// game/cars/car_data_files.h — the catalogue and the palette read from the data folder.
#pragma once
#include "engine/core/math.h"
#include "game/cars/car.h"
#include "game/cars/car_database.h"

#include <filesystem>
#include <string_view>
#include <vector>

namespace engine {
class SceneObject;
}

/// Broken entries are reported (file and field) and left out, so the rest of the game goes on;
/// a broken palette colour keeps its place as white so stored colour indices keep their meaning.
class CarDataFiles {
public:
    CarDataFiles() = delete;

    static constexpr const char* CARS_FILE = "cars.json";
    static constexpr const char* PALETTE_FILE = "palette.json";
    /// Larger files are refused unread: parsed, a file takes many times its size in memory.
    static constexpr std::size_t MAX_CARS_FILE_SIZE = 4u << 20;
    static constexpr std::size_t MAX_PALETTE_FILE_SIZE = 1u << 20;

    struct Catalogue {
        std::vector<Car> cars;
        Cars database;
        int errors = 0; ///< error lines written while reading
    };
    struct Palette {
        std::vector<engine::Color> carColors;
        int errors = 0;
    };

    /// `fileName` names the source in error lines.
    [[nodiscard]] static Catalogue parseCars(std::string_view text, std::string_view fileName);
    [[nodiscard]] static Palette parsePalette(std::string_view text, std::string_view fileName);
    [[nodiscard]] static Catalogue readCars(const std::filesystem::path& file);
    [[nodiscard]] static Palette readPalette(const std::filesystem::path& file);

    /// Puts `cardata` and `customCarColors`, filled from the folder's two files, on the app-wide
    /// object. True when both read without an error line.
    static bool addTo(engine::SceneObject& appWideObject, const std::filesystem::path& dataFolder);
};
