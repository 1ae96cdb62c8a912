// game/online/online_settings.h — where the score server is and the secret its hashes share:
// "online.json" in the data folder ({"baseUrl": "...", "secret": "..."}, optional "worldBoard"
// and "experienceBoard"), overridden by $VAROK_SCORE_URL and $VAROK_SCORE_SECRET. Neither value is
// ever logged.
#pragma once
#include <filesystem>
#include <functional>
#include <string>

struct OnlineSettings {
    static constexpr const char* FILE_NAME = "online.json";
    static constexpr const char* URL_VARIABLE = "VAROK_SCORE_URL";
    static constexpr const char* SECRET_VARIABLE = "VAROK_SCORE_SECRET";

    std::string baseUrl; ///< ends in "/"
    std::string secret;
    std::string worldBoard = "world_ranking";
    std::string experienceBoard = "experience_ranking";

    /// Both the address and the secret are known.
    [[nodiscard]] bool configured() const { return !baseUrl.empty() && !secret.empty(); }

    /// Reads the file in `dataFolder` (a missing one is no error; a broken one gets an error line
    /// naming the file and field) and then the environment (`environment` answers a variable or
    /// null; by default the process's).
    [[nodiscard]] static OnlineSettings read(const std::filesystem::path& dataFolder,
                                             const std::function<const char*(const char*)>& environment = {});
    /// The settings of this run: those given to `set`, else read once from the app's data folder.
    [[nodiscard]] static const OnlineSettings& current();
    static void set(OnlineSettings settings);
};
