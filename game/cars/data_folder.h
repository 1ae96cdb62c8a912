// game/cars/data_folder.h — where the game's content files (cars, palette, maps) are found.
#pragma once
#include <filesystem>
#include <functional>
#include <optional>

class DataFolder {
public:
    DataFolder() = delete;

    /// Names the content folder itself; apart from VAROK_DATA_DIR, which holds saved data.
    static constexpr const char* VARIABLE = "VAROK_CONTENT_DIR";
    static constexpr const char* FOLDER = "data";
    /// A folder counts as the content folder only when it holds this file.
    static constexpr const char* MARKER = "cars.json";

    /// $VAROK_CONTENT_DIR when set and non-empty; otherwise the nearest "data" folder holding
    /// cars.json in the executable's folder or one of its parents (the project root for a build
    /// tree, the install folder for an installed game). None after an error line.
    /// `environment` answers a variable or null; `executable` defaults to this process's file.
    [[nodiscard]] static std::optional<std::filesystem::path>
    find(const std::function<const char*(const char*)>& environment = {},
         std::filesystem::path executable = {});
};
