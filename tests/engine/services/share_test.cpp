// tests/engine/services/share_test.cpp
#include "engine/core/log.h"
#include "engine/services/share.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

namespace fs = std::filesystem;

namespace {

// The process id in the folder name keeps test processes running side by side out of each other's
// files. The opener and clipboard writer are static settings that outlive a test, so TearDown puts
// them back for the next one.
struct DesktopShare : ::testing::Test {
    fs::path dir = fs::temp_directory_path() / ("varok_share_" + std::to_string(::getpid()));
    void SetUp() override { fs::create_directories(dir); }
    void TearDown() override {
        engine::DesktopShareService::setOpener("xdg-open");
        engine::DesktopShareService::setClipboardWriter({});
        fs::remove_all(dir);
    }
    // A stand-in viewer that records the argument it was given.
    fs::path fakeOpener() {
        const fs::path script = dir / "viewer";
        // The temporary stream closes at the end of this statement, so the script is complete and
        // no longer open for writing when it is run. It prints only its first argument, without a
        // newline, so a path split at a space would show up as a shorter text.
        std::ofstream(script) << "#!/bin/sh\nprintf '%s' \"$1\" > \"" << (dir / "opened").string() << "\"\n";
        // A newly written file is not executable, and the viewer is started as a program.
        fs::permissions(script, fs::perms::owner_all);
        return script;
    }
};

TEST_F(DesktopShare, OpensTheFileAsOneArgumentEvenWithShellCharacters) {
    // If this name went through a shell unquoted, the part after the semicolon would run as a
    // command and create pwned.png in the current folder.
    const fs::path file = dir / "shared img; touch pwned.png";
    std::ofstream(file) << "png";
    engine::DesktopShareService::setOpener(fakeOpener().string());
    engine::DesktopShareService share;
    EXPECT_TRUE(share.shareFile(file.string(), ""));
    // Read without waiting, so this relies on the viewer having finished by the time shareFile
    // returns.
    std::ifstream opened(dir / "opened");
    std::string got((std::istreambuf_iterator<char>(opened)), {});
    EXPECT_EQ(got, file.string());
    EXPECT_FALSE(fs::exists(fs::current_path() / "pwned.png"));
}

TEST_F(DesktopShare, MissingFileFailsAndNoViewerStillKeepsTheFile) {
    engine::ScopedLogCapture log;
    engine::DesktopShareService share;
    EXPECT_FALSE(share.shareFile((dir / "absent.png").string(), ""));
    EXPECT_TRUE(log->contains(engine::LogLevel::Error, "no file to share"));

    const fs::path file = dir / "a.png";
    std::ofstream(file) << "png";
    // A missing viewer is no failure: the file is there for the user to find, so the call still
    // answers true and logs at Info, not Error.
    engine::DesktopShareService::setOpener("no-such-viewer-anywhere");
    EXPECT_TRUE(share.shareFile(file.string(), "image/png"));
    EXPECT_TRUE(log->contains(engine::LogLevel::Info, "no desktop viewer"));
}

TEST_F(DesktopShare, TextGoesToTheClipboardAndTheLog) {
    engine::ScopedLogCapture log;
    std::string clip;
    engine::DesktopShareService::setClipboardWriter([&](const std::string& t) {
        clip = t;
        return true;
    });
    engine::DesktopShareService share;
    EXPECT_TRUE(share.shareText("Varok", "Come drive with me"));
    // Title and text are joined by one newline.
    EXPECT_EQ(clip, "Varok\nCome drive with me");
    EXPECT_TRUE(log->contains("Come drive with me"));
}

} // namespace
