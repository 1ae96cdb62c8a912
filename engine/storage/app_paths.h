// engine/storage/app_paths.h — where the app keeps its data and cache files.
#pragma once
#include <filesystem>
#include <functional>
#include <string_view>

namespace engine {

struct AppPaths {
    std::filesystem::path data;  ///< stores, ghost files, the log
    std::filesystem::path cache; ///< files that may be lost at any time

    static constexpr const char* APP_FOLDER = "varok-offroad";
    static constexpr const char* DATA_DIR_VARIABLE = "VAROK_DATA_DIR";

    /// An override (`dataDirFlag`, else $VAROK_DATA_DIR) becomes the data folder with the cache in
    /// its "cache" subfolder; otherwise $XDG_DATA_HOME and $XDG_CACHE_HOME (absolute ones only),
    /// falling back to ~/.local/share and ~/.cache, each plus "varok-offroad".
    /// `environment` answers a variable's value or null; by default the process environment.
    [[nodiscard]] static AppPaths resolve(std::string_view dataDirFlag = {},
                                          const std::function<const char*(const char*)>& environment = {});

    /// The paths of this run: those given to `setCurrent`, else resolved from the environment.
    [[nodiscard]] static const AppPaths& current();
    static void setCurrent(AppPaths paths);
};

} // namespace engine
