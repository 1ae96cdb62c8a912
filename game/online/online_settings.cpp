/*
 * Loads the score server settings once and keeps them for the run. read starts from the defaults,
 * applies the file, then the environment, and finally normalises the address, so later sources
 * win. current calls it on first use unless set has already supplied settings.
 */
#include "game/online/online_settings.h"

#include "engine/core/static_state.h"
#include "engine/storage/app_paths.h"
#include "game/data/data_file.h"
#include "game/data/field_reader.h"

#include <cstdlib>
#include <optional>

namespace {

constexpr std::size_t MAX_FILE = 64 * 1024;

const DataFileStyle STYLE = [] {
    DataFileStyle style;
    style.prefix = "[online]";
    return style;
}();

// Function-local statics are built on first use, so other static initialisers may call this. After
// a reset the next current() reads the sources again.
std::optional<OnlineSettings>& stored() {
    static std::optional<OnlineSettings> settings;
    static engine::StaticReset reset{[] { settings.reset(); }};
    return settings;
}

} // namespace

OnlineSettings OnlineSettings::read(const std::filesystem::path& dataFolder,
                                    const std::function<const char*(const char*)>& environment) {
    OnlineSettings s;
    const std::filesystem::path path = dataFolder / FILE_NAME;
    std::error_code ec;
    // The error_code overload does not throw: a path that cannot be examined counts as a missing
    // file.
    if (std::filesystem::exists(path, ec)) {
        DataFileErrors errors(STYLE, FILE_NAME, path.string());
        if (auto text = readDataFile(path.string(), errors, MAX_FILE))
            if (auto json = parseDataFile(*text, errors))
                guardedRead(
                    errors,
                    [&] {
                        FieldReader fields(*json, "", errors);
                        s.baseUrl = fields.text("baseUrl");
                        s.secret = fields.text("secret");
                        s.worldBoard = fields.text("worldBoard", s.worldBoard, Need::Optional, true);
                        s.experienceBoard =
                            fields.text("experienceBoard", s.experienceBoard, Need::Optional, true);
                        return 0;
                    },
                    [] { return 0; });
    }
    const auto env = [&](const char* name) -> const char* {
        return environment ? environment(name) : std::getenv(name);
    };
    // An empty variable counts as unset. The two are independent, so the address can come from the
    // file and the secret from the environment.
    if (const char* url = env(URL_VARIABLE); url && *url) s.baseUrl = url;
    if (const char* secret = env(SECRET_VARIABLE); secret && *secret) s.secret = secret;
    // Done last so that it covers both sources: an address ending in "/game" becomes "/game/". An
    // empty one stays empty, otherwise configured() would take "/" for an address.
    if (!s.baseUrl.empty() && !s.baseUrl.ends_with('/')) s.baseUrl += '/';
    return s;
}

const OnlineSettings& OnlineSettings::current() {
    auto& s = stored();
    if (!s) s = read(engine::AppPaths::current().data);
    return *s;
}

void OnlineSettings::set(OnlineSettings settings) {
    stored() = std::move(settings);
}
