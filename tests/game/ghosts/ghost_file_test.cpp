// tests/game/ghosts/ghost_file_test.cpp
#include "game/ghosts/ghost_file.h"

#include "engine/core/log.h"
#include "game/ghosts/ghost_graph.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <limits>
#include <sys/stat.h>

namespace fs = std::filesystem;
using engine::LogLevel;

namespace {

// Exercises GhostFile against real files in a temporary directory and checks the status, the
// samples and the exact log lines. put() plants raw bytes without going through GhostFile,
// samples() makes runs that can be told apart by their base, and log_ catches what is logged. Two
// promises run through the tests: reading gives a complete run or none, and a failed write leaves
// the previous run readable.
class GhostFileTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The process id and the test name keep tests that run in parallel out of each other's
        // directory.
        dir_ = fs::temp_directory_path() / ("varok_ghost_file_" + std::to_string(::getpid()) + "_" +
                                            ::testing::UnitTest::GetInstance()->current_test_info()->name());
        // Clears what an aborted run with the same process id may have left, since some tests
        // count the entries here.
        fs::remove_all(dir_);
        fs::create_directories(dir_);
        path_ = (dir_ / "Time ChallengeAlps 1.gd").string();
    }
    void TearDown() override { fs::remove_all(dir_); }

    // The stream is closed when the function returns, so the bytes are on file before a read
    // begins.
    void put(const std::vector<std::uint8_t>& bytes) const {
        std::ofstream out(path_, std::ios::binary);
        out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    }

    // Only x differs, running from base upwards: samples(2, 10) has x = 10 and 11.
    static std::vector<PositionAndRotation> samples(int n, float base) {
        std::vector<PositionAndRotation> out;
        for (int i = 0; i < n; ++i)
            out.emplace_back(SerializableVector3(base + i, 2, 3), SerializableQuaternion(0, 0, 0, 1));
        return out;
    }

    fs::path dir_;
    std::string path_;
    engine::ScopedLogCapture log_;
};

} // namespace

// A track without a ghost is an ordinary state, so it gives an info line and no error.
TEST_F(GhostFileTest, AMissingFileIsReportedAndGivesNoRun) {
    GhostFile::Loaded l = GhostFile::read(path_);
    EXPECT_EQ(l.status, GhostFile::Status::Missing);
    EXPECT_TRUE(l.samples.empty());
    EXPECT_EQ(log_->count(LogLevel::Info, "Ghost file " + path_ + " does not yet exist"), 1);
    EXPECT_EQ(log_->count(LogLevel::Error), 0);
}

TEST_F(GhostFileTest, AWrittenRunReadsBack) {
    ASSERT_TRUE(GhostFile::write(path_, samples(3, 1)));
    EXPECT_EQ(log_->count(LogLevel::Info, "Saved 3 to ghost file " + path_), 1);
    // The second run is shorter than the first, so samples left over from the old file would show
    // in the comparison.
    ASSERT_TRUE(GhostFile::write(path_, samples(2, 10)));
    GhostFile::Loaded l = GhostFile::read(path_);
    EXPECT_EQ(l.status, GhostFile::Status::Read);
    EXPECT_EQ(l.samples, samples(2, 10));
    EXPECT_EQ(log_->count(LogLevel::Info, "Read ghost file " + path_ + " with measurement count: 2"), 1);
    EXPECT_EQ(std::distance(fs::directory_iterator(dir_), fs::directory_iterator()), 1)
        << "no temporary file left";
}

// The replaced file is held open until its background release; afterwards no descriptor is left.
TEST_F(GhostFileTest, ReplacingARunLeavesNoDescriptorOpen) {
    // Listing the folder opens a descriptor of its own. It is in both counts, so the comparison is
    // not affected.
    auto openDescriptors = [] {
        return std::distance(fs::directory_iterator("/proc/self/fd"), fs::directory_iterator());
    };
    ASSERT_TRUE(GhostFile::write(path_, samples(3, 1)));
    // The baseline is taken after one write and its release, so descriptors that stay open after
    // first use don't look like a leak.
    GhostFile::waitForRelease();
    const auto before = openDescriptors();
    // Five replacements make a leak of one descriptor per write show as a difference of five. The
    // last run has base 4, which the final read expects.
    for (int i = 0; i < 5; ++i)
        ASSERT_TRUE(GhostFile::write(path_, samples(4, static_cast<float>(i))));
    GhostFile::waitForRelease();
    EXPECT_EQ(openDescriptors(), before);
    EXPECT_EQ(GhostFile::read(path_).samples, samples(4, 4));
}

TEST_F(GhostFileTest, UnreadableFilesGiveTheErrorLineAndNoRun) {
    auto valid = GhostGraph::encode(samples(4, 0));
    auto truncated = valid;
    // Half the bytes still begin as a valid file, so the read has to fail part of the way through
    // and drop what it has decoded.
    truncated.resize(valid.size() / 2);
    auto otherGraph = valid;
    // Only the final byte, which closes the stream, is changed. The samples before it are intact,
    // and the file is refused all the same.
    otherGraph[otherGraph.size() - 1] = 0x2A;
    struct Case {
        const char* name;
        std::vector<std::uint8_t> bytes;
    };
    // The last case is one byte over the size limit, the smallest size that has to be refused for
    // its length.
    const std::vector<Case> cases = {
        {"empty", {}},
        {"text", {'h', 'e', 'l', 'l', 'o'}},
        {"truncated", truncated},
        {"damaged end", otherGraph},
        {"too large", std::vector<std::uint8_t>(GhostFile::MAX_FILE_SIZE + 1, 0)},
    };
    for (const Case& c : cases) {
        // The number of lines is checked exactly, so those of the previous case have to go first.
        log_.sink().clear();
        put(c.bytes);
        GhostFile::Loaded l = GhostFile::read(path_);
        EXPECT_EQ(l.status, GhostFile::Status::Unreadable) << c.name;
        EXPECT_TRUE(l.samples.empty()) << c.name;
        const auto lines = log_.sink().lines();
        ASSERT_EQ(lines.size(), 2u) << c.name;
        EXPECT_EQ(lines[0].level, LogLevel::Error);
        EXPECT_EQ(lines[0].message, "Failed to read ghost file " + path_) << c.name;
        // rfind with start position 0 can match only at the beginning, which makes this a prefix
        // test. The first line names the file and the second gives the reason.
        EXPECT_EQ(lines[1].message.rfind("ghosts: ", 0), 0u) << c.name << ": " << lines[1].message;
    }
}

TEST_F(GhostFileTest, ADirectoryInPlaceOfTheFileIsUnreadable) {
    fs::create_directories(path_);
    EXPECT_EQ(GhostFile::read(path_).status, GhostFile::Status::Unreadable);
    EXPECT_TRUE(log_->contains(LogLevel::Error, "Failed to read ghost file " + path_));
}

// Only a regular file is read: a pipe would hold the race start for ever.
TEST_F(GhostFileTest, APipeOrAFolderInPlaceOfTheFileIsNotARegularFile) {
    // Opening a pipe for reading normally waits until someone opens it for writing. Nobody does
    // here, so a read that didn't look at the file type would hang the test instead of failing it.
    const std::function<void()> makers[] = {
        [&] { ASSERT_EQ(::mkfifo(path_.c_str(), 0644), 0); },
        [&] { fs::create_directories(path_); },
    };
    for (const auto& make : makers) {
        // The second maker can't create a folder while the pipe of the first still holds the name.
        fs::remove_all(path_);
        log_.sink().clear();
        make();
        const GhostFile::Loaded l = GhostFile::read(path_);
        EXPECT_EQ(l.status, GhostFile::Status::Unreadable);
        EXPECT_TRUE(log_->contains(LogLevel::Error, "Failed to read ghost file " + path_));
        EXPECT_TRUE(log_->contains(LogLevel::Error, "ghosts: it is not a regular file"));
        // The type has to be given as the reason, not a size, which means nothing for a pipe or a
        // folder.
        EXPECT_FALSE(log_->contains("larger than"));
    }
}

TEST_F(GhostFileTest, AFailedWriteKeepsTheOldRun) {
    ASSERT_TRUE(GhostFile::write(path_, samples(3, 1)));
    // The new file cannot be created beside the old one.
    fs::create_directories(path_ + ".new/blocker");
    // The folder at ".new" can't be opened as a file, and because it isn't empty a plain delete
    // can't clear it either. The write therefore fails before the old run is replaced.
    EXPECT_FALSE(GhostFile::write(path_, samples(5, 7)));
    EXPECT_EQ(log_->count(LogLevel::Error, "Failed to write ghost file " + path_), 1);
    EXPECT_EQ(GhostFile::read(path_).samples, samples(3, 1));
}

TEST_F(GhostFileTest, ARunThatCouldNotBeReadBackDoesNotReplaceTheOldOne) {
    ASSERT_TRUE(GhostFile::write(path_, samples(3, 1)));
    auto bad = samples(4, 0);
    // A single NaN in the third sample is enough to refuse the run. The message counts from zero
    // and so names sample 2.
    bad[2].rotation.z = std::numeric_limits<float>::quiet_NaN();
    EXPECT_FALSE(GhostFile::write(path_, bad));
    EXPECT_EQ(log_->count(LogLevel::Error, "Failed to write ghost file " + path_), 1);
    EXPECT_TRUE(log_->contains(LogLevel::Error, "sample 2 has a non-finite coordinate"));
    EXPECT_EQ(GhostFile::read(path_).samples, samples(3, 1));
}

TEST_F(GhostFileTest, WritingIntoAMissingDirectoryFails) {
    const std::string path = (dir_ / "gone" / "x.gd").string();
    // A missing parent folder is not created on the way; the write reports failure and leaves
    // nothing at the path.
    EXPECT_FALSE(GhostFile::write(path, samples(1, 0)));
    EXPECT_TRUE(log_->contains(LogLevel::Error, "Failed to write ghost file " + path));
    EXPECT_FALSE(fs::exists(path));
}
