/*
 * Works out the data and cache folders from an override or the environment and keeps the answer
 * for the run. `current` resolves on first use, so later changes to the environment have no
 * effect, while `setCurrent` replaces the answer at any point. The folders are only named here,
 * not created.
 */
#include "engine/storage/app_paths.h"

#include <cstdlib>
#include <optional>

namespace engine {

namespace fs = std::filesystem;

namespace {
std::optional<AppPaths>& currentPaths() {
    static std::optional<AppPaths> paths;
    return paths;
}
} // namespace

AppPaths AppPaths::resolve(std::string_view dataDirFlag,
                           const std::function<const char*(const char*)>& environment) {
    auto env = [&](const char* name) -> std::string_view {
        const char* value = environment ? environment(name) : std::getenv(name);
        return value ? std::string_view(value) : std::string_view();
    };
    std::string_view override = dataDirFlag.empty() ? env(DATA_DIR_VARIABLE) : dataDirFlag;
    if (!override.empty()) {
        const fs::path data(override);
        return {data, data / "cache"};
    }
    const std::string_view home = env("HOME");
    // Relative XDG values are invalid by the base-directory rules and are ignored.
    auto base = [&](const char* variable, const char* fallback) {
        const fs::path given(env(variable));
        // An unset variable gives an empty path, which is not absolute either, so with
        // HOME=/home/u the data folder becomes /home/u/.local/share/varok-offroad.
        if (given.is_absolute()) return given;
        return (home.empty() ? fs::current_path() : fs::path(home)) / fallback;
    };
    return {base("XDG_DATA_HOME", ".local/share") / APP_FOLDER,
            base("XDG_CACHE_HOME", ".cache") / APP_FOLDER};
}

const AppPaths& AppPaths::current() {
    auto& paths = currentPaths();
    if (!paths) paths = resolve();
    return *paths;
}

void AppPaths::setCurrent(AppPaths paths) {
    currentPaths() = std::move(paths);
}

} // namespace engine
