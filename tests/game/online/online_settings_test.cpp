/*
 * Checks how the online settings are put together from a JSON file in a directory and a lookup
 * function standing in for the environment. Each read gets both sources as arguments, so the tests
 * need not change the real environment. The results are compared field by field, and the log is
 * searched for broken fields and for a leaked secret.
 */
#include "game/online/online_settings.h"

#include "tests/support/harness.h"
#include "tests/support/temp_dir.h"

#include <gtest/gtest.h>

#include <fstream>
#include <map>

namespace {

// The temporary stream closes at the end of the statement, so the text is in the file before the
// settings are read.
void write(const std::filesystem::path& file, const std::string& text) {
    std::ofstream(file) << text;
}

} // namespace

// A server counts as configured when both address and secret are present. A missing final slash is
// added to the address, and a value of the wrong type, such as the number 5, leaves that field
// empty without losing the other one.
TEST(OnlineSettings, TheFileGivesTheServerAndTheEnvironmentOverridesIt) {
    testing_storage::TempDir dir;
    engine::Harness h;
    const struct {
        const char* file; // null: no file
        std::map<std::string, std::string> env;
        std::string url, secret;
        bool configured;
    } cases[] = {
        {nullptr, {}, "", "", false},
        {R"({"baseUrl": "https://s.example.org/", "secret": "k1"})",
         {},
         "https://s.example.org/",
         "k1",
         true},
        {R"({"baseUrl": "https://s.example.org", "secret": "k1"})", {}, "https://s.example.org/", "k1", true},
        {R"({"baseUrl": "https://s.example.org/"})", {}, "https://s.example.org/", "", false},
        {R"({"baseUrl": "https://s.example.org/", "secret": "k1"})",
         {{"VAROK_SCORE_URL", "http://127.0.0.1:9/"}, {"VAROK_SCORE_SECRET", "k2"}},
         "http://127.0.0.1:9/",
         "k2",
         true},
        {nullptr,
         {{"VAROK_SCORE_URL", "http://127.0.0.1:9/"}, {"VAROK_SCORE_SECRET", "k2"}},
         "http://127.0.0.1:9/",
         "k2",
         true},
        {R"({"baseUrl": 5, "secret": "k1"})", {}, "", "k1", false},
        {"not json", {}, "", "", false},
    };
    for (const auto& c : cases) {
        // The cases share one directory, so the previous file has to go; removing a file that does
        // not exist is no error.
        std::filesystem::remove(dir.path() / OnlineSettings::FILE_NAME);
        if (c.file) write(dir.path() / OnlineSettings::FILE_NAME, c.file);
        h.log().clear();
        // A null result means the variable is not set. The returned text belongs to the case's
        // map, which outlives the read.
        const OnlineSettings s = OnlineSettings::read(dir.path(), [&](const char* name) -> const char* {
            const auto it = c.env.find(name);
            return it == c.env.end() ? nullptr : it->second.c_str();
        });
        EXPECT_EQ(s.baseUrl, c.url) << (c.file ? c.file : "(no file)");
        EXPECT_EQ(s.secret, c.secret) << (c.file ? c.file : "(no file)");
        EXPECT_EQ(s.configured(), c.configured) << (c.file ? c.file : "(no file)");
        EXPECT_FALSE(h.log().contains("k1")); // the secret is never logged
    }
}

TEST(OnlineSettings, ABrokenFieldIsReportedWithTheFileAndField) {
    testing_storage::TempDir dir;
    engine::Harness h;
    // The two broken fields differ in kind: a number where text is expected, and an empty board
    // name. The second falls back to its default, as does the experience board, which is absent.
    write(dir.path() / OnlineSettings::FILE_NAME, R"({"baseUrl": 5, "secret": "k1", "worldBoard": ""})");
    const OnlineSettings s =
        OnlineSettings::read(dir.path(), [](const char*) -> const char* { return nullptr; });
    EXPECT_TRUE(h.log().contains(engine::LogLevel::Error, "[online] online.json: baseUrl"));
    EXPECT_TRUE(h.log().contains(engine::LogLevel::Error, "[online] online.json: worldBoard"));
    EXPECT_EQ(s.worldBoard, "world_ranking");
    EXPECT_EQ(s.experienceBoard, "experience_ranking");
}
