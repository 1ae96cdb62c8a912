// game/scenes/map_file.h — reads data/maps/<Map>.json. Every problem is one error line naming the
// file and the field ("Desert.json: layouts[1].gates[0].number ..."); what is broken is left out
// and the rest of the map is kept, so the race still loads.
#pragma once
#include "game/scenes/map_data.h"

#include <cstddef>
#include <filesystem>
#include <optional>
#include <string_view>

class DataFileErrors;

class MapFile {
public:
    MapFile() = delete;

    static constexpr const char* FOLDER = "maps";
    /// Larger files are refused unread; a full 1025 × 1025 height list is well below it.
    static constexpr std::size_t MAX_FILE_SIZE = 16u << 20;

    struct Result {
        std::optional<MapData> map; ///< none when the file cannot be read or has no usable layout
        int errors = 0;             ///< error lines written
    };

    /// The fields of a map file, each finite and in its range. `fileName` names the source in
    /// error lines.
    [[nodiscard]] static Result parse(std::string_view text, std::string_view fileName);
    /// Marks every layout that cannot be raced unusable, one error line each naming the field: no
    /// gate, no finish line, a start point not over the terrain. A map without terrain, or with no
    /// layout left, is dropped.
    static void refuseUnraceable(Result& result, std::string_view fileName);
    /// `parse` of the file, then `refuseUnraceable`: the map as the game races it.
    [[nodiscard]] static Result read(const std::filesystem::path& file);
    /// `<dataFolder>/maps/<mapName>.json`.
    [[nodiscard]] static std::filesystem::path pathFor(const std::filesystem::path& dataFolder,
                                                       std::string_view mapName);

private:
    static Result parseFields(std::string_view text, DataFileErrors& errors);
};
