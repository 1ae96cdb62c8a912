// tests/e2e/window_play_test.cpp — the game in its window on a fresh data folder, played by a
// script whose keys and clicks go through the window system's queue as the keyboard and mouse
// would: drive, stop, stand, drive again, every camera mode, pause, respawn, the computer to the
// finish, back to the menu. Checks what the telemetry says and what the saved frames show.
#include "engine/render/bitmap.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

struct Sample {
    double t = 0;
    std::string state;
    double speed = 0;
    double x = 0, z = 0;
    int gate = 0;
};

std::vector<Sample> readTelemetry(const fs::path& file) {
    std::vector<Sample> out;
    std::ifstream in(file);
    std::string text;
    while (std::getline(in, text)) {
        const nlohmann::json j = nlohmann::json::parse(text, nullptr, false);
        if (j.is_discarded()) continue;
        out.push_back({j.value("t", 0.0), j.value("state", ""), j.value("speed_kmh", 0.0),
                       j["pos"].at(0).get<double>(), j["pos"].at(2).get<double>(), j.value("gate", 0)});
    }
    return out;
}

/// The fastest the car went between race-clock times `from` and `to`.
double topSpeed(const std::vector<Sample>& samples, double from, double to) {
    double top = 0;
    for (const Sample& s : samples)
        if (s.state == "racing" && s.t >= from && s.t <= to) top = std::max(top, s.speed);
    return top;
}

/// The race clock at each finish, in the order the races were run.
std::vector<double> finishTimes(const std::vector<Sample>& samples) {
    std::vector<double> out;
    std::string last;
    for (const Sample& s : samples) {
        if (s.state == "finished" && last != "finished") out.push_back(s.t);
        last = s.state;
    }
    return out;
}

/// Mean difference of two frames' pixels, 0..255.
double difference(const engine::Bitmap& a, const engine::Bitmap& b) {
    if (a.width != b.width || a.height != b.height) return 255;
    double sum = 0;
    for (std::size_t i = 0; i < a.pixels.size(); i += 4)
        for (int c = 0; c < 3; ++c)
            sum += std::abs(int(a.pixels[i + c]) - int(b.pixels[i + c]));
    return sum / (3.0 * a.width * a.height);
}

class WindowPlay : public ::testing::Test {
protected:
    void SetUp() override {
        const char* display = std::getenv("DISPLAY");
        if (!display || !*display) GTEST_SKIP() << "no display to open the game window on";
        dir = fs::temp_directory_path() / ("varok-window-play-" + std::to_string(::getpid()));
        fs::remove_all(dir);
        fs::create_directories(dir);
    }

    /// Runs the game on `script` with its own data folder and telemetry file under `dir`; answers
    /// the exit status (-1 when it did not exit).
    int play(const std::string& name, const std::string& script, const std::string& flags) const {
        const std::string command = "cd '" + dir.string() + "' && SDL_AUDIODRIVER=dummy VAROK_CONTENT_DIR='" +
                                    VAROK_SOURCE_DIR + "/data' '" + VAROK_BINARY + "' --data-dir '" +
                                    (dir / name).string() + "' --frame-time " + FRAME_TIME + " --telemetry " +
                                    name + ".jsonl --script '" + VAROK_SOURCE_DIR + "/tests/e2e/" + script +
                                    "' " + flags + " >" + name + ".txt 2>&1";
        const int status = std::system(command.c_str());
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }

    static constexpr const char* FRAME_TIME = "0.016666667";
    fs::path dir;
};

TEST_F(WindowPlay, APlayerAtTheKeyboardDrivesStopsDrivesAgainAndFinishes) {
    // A fixed frame time: the same run however fast this machine draws.
    const std::string command = "cd '" + dir.string() + "' && SDL_AUDIODRIVER=dummy VAROK_CONTENT_DIR='" +
                                VAROK_SOURCE_DIR + "/data' '" + VAROK_BINARY + "' --data-dir '" +
                                (dir / "data").string() + "' --frame-time 0.0166667 --telemetry t.jsonl" +
                                " --script '" + VAROK_SOURCE_DIR +
                                "/tests/e2e/window_play.script' >out.txt 2>&1";
    const int status = std::system(command.c_str());
    ASSERT_TRUE(WIFEXITED(status)) << "see " << dir / "out.txt";
    if (WEXITSTATUS(status) == 4 /* no OpenGL 3.3 */) GTEST_SKIP() << "no OpenGL 3.3 core context here";
    ASSERT_EQ(WEXITSTATUS(status), 0) << "see " << dir / "out.txt";

    const std::vector<Sample> samples = readTelemetry(dir / "t.jsonl");
    ASSERT_FALSE(samples.empty());
    // The first run of five seconds from the start, and five seconds after standing twelve.
    const auto started =
        std::find_if(samples.begin(), samples.end(), [](const Sample& s) { return s.state == "racing"; });
    ASSERT_NE(started, samples.end());
    const double fresh = topSpeed(samples, 0, 5.2);
    EXPECT_GT(fresh, 15) << "the car barely moved from the start";
    double standingFrom = -1;
    for (const Sample& s : samples)
        if (s.state == "racing" && s.t > 8 && s.speed < 0.5) {
            standingFrom = s.t;
            break;
        }
    ASSERT_GT(standingFrom, 0) << "the car never stood still";
    const double again = topSpeed(samples, standingFrom + 11, standingFrom + 17.5);
    EXPECT_GE(again, 0.8 * fresh) << "after standing the car pulls away at " << again << " km/h, fresh at "
                                  << fresh;

    bool paused = false, finished = false;
    for (const Sample& s : samples) {
        paused = paused || s.state == "paused";
        finished = finished || s.state == "finished";
    }
    EXPECT_TRUE(paused) << "Escape did not pause";
    // The respawn button puts the car back at its last gate: one jump, not a drive.
    bool respawned = false;
    for (std::size_t i = 1; i < samples.size(); ++i)
        respawned =
            respawned || std::hypot(samples[i].x - samples[i - 1].x, samples[i].z - samples[i - 1].z) > 3;
    EXPECT_TRUE(respawned) << "the car was not put back";
    EXPECT_TRUE(finished) << "the race did not finish";

    // Every camera mode shows its own picture; pause, respawn and the finish screen were drawn.
    std::vector<engine::Bitmap> cameras;
    for (int mode = 0; mode < 6; ++mode) {
        std::optional<engine::Bitmap> frame =
            engine::readPng((dir / ("play-camera-" + std::to_string(mode) + ".png")).string());
        ASSERT_TRUE(frame) << "camera " << mode;
        cameras.push_back(std::move(*frame));
    }
    for (int a = 0; a < 6; ++a)
        for (int b = a + 1; b < 6; ++b)
            EXPECT_GT(difference(cameras[a], cameras[b]), 4.0)
                << "camera modes " << a << " and " << b << " look alike";
    const std::optional<engine::Bitmap> driving = engine::readPng((dir / "play-driving.png").string());
    ASSERT_TRUE(driving);
    for (const char* name : {"play-pause.png", "play-finish.png", "play-menu.png"}) {
        const std::optional<engine::Bitmap> frame = engine::readPng((dir / name).string());
        ASSERT_TRUE(frame) << name;
        EXPECT_GT(difference(*frame, *driving), 2.0) << name << " looks like the race";
    }
}

TEST_F(WindowPlay, TheCareerScriptPlaysInTheWindowAsItDoesHeadless) {
    // The script checks its own pinned results (best time, money, stores) in both runs.
    ASSERT_EQ(play("headless", "career.script", "--headless"), 0) << "see " << dir / "headless.txt";
    const int window = play("window", "career.script", "");
    if (window == 4 /* no OpenGL 3.3 */) GTEST_SKIP() << "no OpenGL 3.3 core context here";
    ASSERT_EQ(window, 0) << "see " << dir / "window.txt";

    const std::vector<double> headless = finishTimes(readTelemetry(dir / "headless.jsonl"));
    const std::vector<double> drawn = finishTimes(readTelemetry(dir / "window.jsonl"));
    ASSERT_EQ(headless.size(), 3u) << "the tutorial and two cup events";
    ASSERT_EQ(drawn.size(), headless.size());
    for (std::size_t i = 0; i < headless.size(); ++i)
        EXPECT_NEAR(drawn[i], headless[i], 1.0 / 60) << "race " << i + 1;
}

} // namespace
