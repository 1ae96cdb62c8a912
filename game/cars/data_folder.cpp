/*
 * Settles on one content folder, recognised by its marker file: a folder named by the environment
 * is final, and the upward search from the executable runs only without one.
 */
#include "game/cars/data_folder.h"

#include "engine/core/log.h"

#include <cstdlib>
#include <system_error>

namespace fs = std::filesystem;

std::optional<fs::path> DataFolder::find(const std::function<const char*(const char*)>& environment,
                                         fs::path executable) {
    const char* override = environment ? environment(VARIABLE) : std::getenv(VARIABLE);
    std::error_code ec;
    if (override && *override) {
        // A wrong setting ends in an error rather than a quiet fallback to some other folder.
        const fs::path folder = override;
        if (fs::is_regular_file(folder / MARKER, ec)) return folder;
        engine::logError(std::string("[cars] ") + VARIABLE + " is set to " + folder.string() +
                         ", which holds no " + MARKER);
        return std::nullopt;
    }
    // With an error code a failed read gives an empty path instead of throwing.
    if (executable.empty()) executable = fs::read_symlink("/proc/self/exe", ec);
    if (executable.empty()) {
        engine::logError(
            std::string("[cars] the game's own file is unknown, so no data folder is found; set ") +
            VARIABLE);
        return std::nullopt;
    }
    for (fs::path dir = executable.parent_path(); !dir.empty(); dir = dir.parent_path()) {
        if (fs::is_regular_file(dir / FOLDER / MARKER, ec)) return dir / FOLDER;
        // The root is its own parent, so without this stop the loop would never end.
        if (dir == dir.root_path()) break;
    }
    engine::logError(std::string("[cars] no data folder with ") + MARKER + " beside " + executable.string() +
                     " or above it; set " + VARIABLE + " to the folder that holds it");
    return std::nullopt;
}
