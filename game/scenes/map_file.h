// game/scenes/map_file.h — reads data/maps/<Map>.json. Every problem is one error line naming the
// file and the field ("Desert.json: layouts[1].gates[0].number ..."); what is broken is left out
// and the rest of the map is kept, so the race still loads.
#pragma once
#include "game/scenes/map_data.h"

#include <filesystem>
#include <optional>
#include <string_view>

class MapFile {
public:
    MapFile() = delete;

    static constexpr const char* FOLDER = "maps";

    struct Result {
        std::optional<MapData> map; ///< none when the file cannot be read or has no usable layout
        int errors = 0;             ///< error lines written
    };

    /// `fileName` names the source in error lines.
    [[nodiscard]] static Result parse(std::string_view text, std::string_view fileName);
    [[nodiscard]] static Result read(const std::filesystem::path& file);
    /// `<dataFolder>/maps/<mapName>.json`.
    [[nodiscard]] static std::filesystem::path pathFor(const std::filesystem::path& dataFolder,
                                                       std::string_view mapName);
};
