// tests/e2e/telemetry_test.cpp — the JSON lines a headless race writes with --telemetry, read as
// a tool outside the game would read them.
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

// Runs the game once through the shell, then judges the telemetry file it leaves behind. The first
// pass checks each line's keys and types and keeps the values compared later; the following passes
// cut the list at the last finish and check the order of states, the progress and the density of
// lines.
struct Line {
    double t = 0;
    long long frame = 0;
    std::string state;
    int gate = 0;
    int points = 0;
};

TEST(Telemetry, AHeadlessRaceWritesItsLinesInOrder) {
    // The process id keeps simultaneous runs apart, and clearing the folder first removes what an
    // earlier process with the same id left.
    const fs::path dir = fs::temp_directory_path() / ("varok-telemetry-" + std::to_string(::getpid()));
    fs::remove_all(dir);
    fs::create_directories(dir);
    const fs::path file = dir / "t.jsonl";
    const std::string command = std::string("VAROK_CONTENT_DIR='") + VAROK_SOURCE_DIR + "/data' '" +
                                VAROK_BINARY + "' --race Desert --type section --telemetry '" +
                                file.string() + "' --data-dir '" + (dir / "data").string() + "' >'" +
                                (dir / "out.txt").string() + "' 2>&1";
    ASSERT_EQ(std::system(command.c_str()), 0) << "see " << (dir / "out.txt");

    std::ifstream in(file);
    ASSERT_TRUE(in) << file;
    std::vector<Line> lines;
    std::string text;
    while (std::getline(in, text)) {
        // With exceptions off, broken JSON gives a discarded value, which the object check below
        // reports with its text.
        const nlohmann::json j = nlohmann::json::parse(text, nullptr, false);
        ASSERT_TRUE(j.is_object()) << "not a JSON object: " << text;
        for (const char* key : {"t", "frame", "speed_kmh", "gear", "rpm", "gate", "points"})
            ASSERT_TRUE(j.contains(key) && j[key].is_number()) << key << " in " << text;
        ASSERT_TRUE(j["pos"].is_array() && j["pos"].size() == 3) << text;
        for (const auto& p : j["pos"]) {
            ASSERT_TRUE(p.is_number()) << text;
        }
        ASSERT_TRUE(j["state"].is_string()) << text;
        Line l{j["t"].get<double>(), j["frame"].get<long long>(), j["state"].get<std::string>(),
               j["gate"].get<int>(), j["points"].get<int>()};
        ASSERT_TRUE(l.state == "countdown" || l.state == "racing" || l.state == "paused" ||
                    l.state == "finished")
            << text;
        // Frame numbers may skip but never repeat.
        if (!lines.empty()) {
            EXPECT_GT(l.frame, lines.back().frame) << text;
        }
        lines.push_back(l);
    }
    ASSERT_FALSE(lines.empty());

    // The race up to its finish; the finish screen's restart at the end starts a new countdown.
    std::size_t end = lines.size();
    // Ends one past the last finished line: countdown, racing, finished, countdown gives 3.
    while (end > 0 && lines[end - 1].state != "finished")
        --end;
    ASSERT_GT(end, 0u) << "no finished line";
    std::vector<std::string> phases;
    // Runs of equal states collapse to one entry, so a pause during the race would fail the
    // comparison.
    for (std::size_t i = 0; i < end; ++i)
        if (phases.empty() || phases.back() != lines[i].state) phases.push_back(lines[i].state);
    EXPECT_EQ(phases, (std::vector<std::string>{"countdown", "racing", "finished"}));

    // Minus one marks that no racing line has been seen yet.
    double firstRacing = -1, lastRacing = -1;
    int racingLines = 0;
    for (std::size_t i = 0; i < end; ++i) {
        if (i > 0) {
            EXPECT_GE(lines[i].gate, lines[i - 1].gate) << "frame " << lines[i].frame;
            EXPECT_GE(lines[i].t, lines[i - 1].t) << "frame " << lines[i].frame;
        }
        if (lines[i].state != "racing") continue;
        if (firstRacing < 0) firstRacing = lines[i].t;
        lastRacing = lines[i].t;
        ++racingLines;
    }
    const double raceSeconds = lastRacing - firstRacing;
    ASSERT_GT(raceSeconds, 5.0);
    // At least ten lines per second of race clock on average: 20 s need 200.
    EXPECT_GE(racingLines, 10 * raceSeconds) << racingLines << " lines over " << raceSeconds << " s";
    EXPECT_EQ(lines.front().gate, 1);
    EXPECT_GT(lines[end - 1].gate, 1) << "the gates passed show";
    EXPECT_GT(lines[end - 1].points, lines.front().points)
        << "a section challenge's points grow at its gates";
    // A failed ASSERT returns earlier and leaves the folder, with the game's output, for reading.
    fs::remove_all(dir);
}

} // namespace
