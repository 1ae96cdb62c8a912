// tests/engine/core/log_test.cpp
#include "engine/core/log.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>

namespace {

TEST(Log, CaptureSeesEveryLevelAndStopsWhenRemoved) {
    auto sink = std::make_shared<engine::CaptureSink>();
    // The log is one shared instance, so a sink left in it would go on receiving the messages of
    // later tests.
    engine::Log::instance().addSink(sink);
    engine::logInfo("first");
    engine::logWarning("second");
    engine::logError("third");
    engine::Log::instance().removeSink(sink);
    engine::logError("not captured");

    const auto lines = sink->lines();
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_EQ(lines[0].level, engine::LogLevel::Info);
    EXPECT_EQ(lines[1].level, engine::LogLevel::Warning);
    EXPECT_EQ(lines[2].level, engine::LogLevel::Error);
    // contains looks for a part of the text: "thi" finds "third".
    EXPECT_TRUE(sink->contains(engine::LogLevel::Error, "thi"));
    EXPECT_FALSE(sink->contains("not captured"));
}

TEST(Log, FileSinkAppendsLinesWithTheirLevel) {
    // The process id keeps test runs going on side by side from sharing a file. The remove matters
    // because the sink appends: old lines would break the exact comparison below.
    const auto path = std::filesystem::temp_directory_path() / ("varok_log_test_" + std::to_string(::getpid()));
    std::filesystem::remove(path);
    {
        auto sink = std::make_shared<engine::FileSink>(path.string());
        ASSERT_TRUE(sink->isOpen());
        engine::Log::instance().addSink(sink);
        engine::logWarning("disk says hello");
        // With the log's reference dropped here, the sink ends at the closing brace, before the
        // file is read.
        engine::Log::instance().removeSink(sink);
    }
    std::ifstream in(path);
    std::stringstream text;
    text << in.rdbuf();
    EXPECT_EQ(text.str(), "[warning] disk says hello\n");
    std::filesystem::remove(path);
}

} // namespace
