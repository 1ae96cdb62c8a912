/*
 * Checks how the data and cache folders are chosen from a command line flag and environment
 * variables. Each table row holds a flag, a complete environment and the two expected paths, and a
 * single loop resolves and compares them. The environment is passed in as a lookup function, so
 * the rows do not depend on the variables of the machine running the test.
 */
#include "engine/storage/app_paths.h"

#include <gtest/gtest.h>

#include <map>
#include <string>

using engine::AppPaths;

namespace {

struct PathCase {
    const char* what;
    std::string flag;
    std::map<std::string, std::string> env;
    std::string data;
    std::string cache;
};

} // namespace

TEST(AppPaths, OverridesComeBeforeTheBaseDirectoriesAndTheHomeFallback) {
    const std::map<std::string, std::string> xdg{
        {"HOME", "/home/p"}, {"XDG_DATA_HOME", "/x/data"}, {"XDG_CACHE_HOME", "/x/cache"}};
    // Overlays `extra` on a copy of the XDG environment, so a row shows that an override wins even
    // though the base directories are set.
    auto with = [&](std::map<std::string, std::string> extra) {
        auto env = xdg;
        for (auto& [k, v] : extra)
            env[k] = v;
        return env;
    };
    const PathCase cases[] = {
        {"home fallback",
         "",
         {{"HOME", "/home/p"}},
         "/home/p/.local/share/varok-offroad",
         "/home/p/.cache/varok-offroad"},
        {"xdg folders", "", xdg, "/x/data/varok-offroad", "/x/cache/varok-offroad"},
        {"relative xdg ignored",
         "",
         {{"HOME", "/home/p"}, {"XDG_DATA_HOME", "rel"}, {"XDG_CACHE_HOME", "rel"}},
         "/home/p/.local/share/varok-offroad",
         "/home/p/.cache/varok-offroad"},
        {"environment override", "", with({{"VAROK_DATA_DIR", "/tmp/t1"}}), "/tmp/t1", "/tmp/t1/cache"},
        {"flag beats environment", "/tmp/flag", with({{"VAROK_DATA_DIR", "/tmp/t1"}}), "/tmp/flag",
         "/tmp/flag/cache"},
        {"empty override ignored", "", with({{"VAROK_DATA_DIR", ""}}), "/x/data/varok-offroad",
         "/x/cache/varok-offroad"},
    };
    for (const PathCase& c : cases) {
        // Answers like getenv: null for an unset name, but an empty string for one set to nothing.
        // The row with the empty VAROK_DATA_DIR needs that difference. The returned pointers
        // belong to `c.env`, which outlives the call.
        const AppPaths paths = AppPaths::resolve(c.flag, [&](const char* name) -> const char* {
            auto it = c.env.find(name);
            return it == c.env.end() ? nullptr : it->second.c_str();
        });
        EXPECT_EQ(paths.data.string(), c.data) << c.what;
        EXPECT_EQ(paths.cache.string(), c.cache) << c.what;
    }
}
