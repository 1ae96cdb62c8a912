// A store file that cannot be opened or written is not damaged: it stays where it is, the run
// says why it saves nothing, and the progress is back once the file can be opened again.
#include "engine/storage/secure_store.h"
#include "engine/storage/store_session.h"
#include "tests/engine/storage/as_user.h"
#include "tests/support/temp_dir.h"

#include "engine/core/log.h"

#include <gtest/gtest.h>
#include <sqlite3.h>
#include <sys/stat.h>

#include <functional>
#include <map>
#include <string>

using engine::StoreSession;
using testing_storage::countFiles;
using testing_storage::readFile;
using testing_storage::TempDir;

namespace {

/// Every file of `folder` with its bytes.
std::map<std::string, std::string> snapshot(const std::filesystem::path& folder) {
    std::map<std::string, std::string> files;
    for (const auto& entry : std::filesystem::directory_iterator(folder))
        files[entry.path().filename().string()] = readFile(entry.path());
    return files;
}

void storeProgress(const std::filesystem::path& dir) {
    StoreSession session(dir);
    ASSERT_TRUE(session.ok());
    ASSERT_TRUE(session.prefs().setInt("STEERINGMODE", 2));
    ASSERT_TRUE(session.secure().write("money", "49922"));
    ASSERT_TRUE(session.secure().write("xp", "30710"));
}

// Failures of a child's checks, one bit each.
enum : int { OPENED = 1, NO_PROBLEM = 2, WRONG_PROBLEM = 4, WRONG_PLAIN = 8, WRONG_SECURE = 16, WROTE = 32 };

} // namespace

TEST(UnavailableStoreFile, IsLeftWhereItIsAndTheRunSavesNothing) {
    gid_t group = 0;
    const uid_t user = testing_storage::ordinaryUser(group);
    if (user == static_cast<uid_t>(-1)) GTEST_SKIP() << "running as root without a user \"nobody\" to become";
    struct Case {
        const char* what;
        const char* file; ///< relative to the data folder; "" is the folder itself
        mode_t mode;
        const char* problem;
        bool plainReads, secureReads; ///< the stored values still read this run
        bool otherOwner = false;      ///< the file belongs to root instead of the player
    };
    const Case cases[] = {
        {"key file unreadable", "secure.key", 0, "cannot read key file", true, false},
        {"secure store unreadable", "secure.db", 0, "secure.db: the file cannot be read", true, false},
        {"plain store unreadable", "prefs.db", 0, "prefs.db: the file cannot be read", false, true},
        {"secure store read-only", "secure.db", 0444, "secure.db: the file is read-only", true, true},
        {"plain store read-only", "prefs.db", 0444, "prefs.db: the file is read-only", true, true},
        {"read-only folder", "", 0555, "its folder cannot be written", true, true},
        {"key file of another user", "secure.key", 0600, "cannot read key file", true, false, true},
    };
    for (const Case& c : cases) {
        if (c.otherOwner && ::geteuid() != 0) continue; // only root can give a file away
        TempDir dir;
        storeProgress(dir.path());
        testing_storage::giveTo(dir.path(), user, group);
        const std::filesystem::path target = *c.file ? dir.path() / c.file : dir.path();
        struct stat original {};
        ASSERT_EQ(::stat(target.c_str(), &original), 0) << c.what;
        ASSERT_EQ(::chmod(target.c_str(), c.mode), 0) << c.what;
        if (c.otherOwner) {
            ASSERT_EQ(::chown(target.c_str(), 0, 0), 0) << c.what;
        }
        const auto before = snapshot(dir.path());

        const int failures = testing_storage::runAs(user, group, [&] {
            engine::ScopedLogCapture log;
            StoreSession session(dir.path());
            int f = session.ok() ? OPENED : 0;
            if (session.problem().empty()) f |= NO_PROBLEM;
            if (session.problem().find(c.problem) == std::string::npos ||
                !log->contains(engine::LogLevel::Error, c.problem))
                f |= WRONG_PROBLEM;
            if ((session.prefs().getInt("STEERINGMODE", 0) == 2) != c.plainReads) f |= WRONG_PLAIN;
            if ((session.secure().read("money") == "49922") != c.secureReads) f |= WRONG_SECURE;
            // Nothing of this run may look saved.
            if (!session.prefs().isOpen() && session.prefs().setInt("STEERINGMODE", 1)) f |= WROTE;
            if (!session.secure().isOpen() && session.secure().write("money", "1")) f |= WROTE;
            return f;
        });
        ASSERT_GE(failures, 0) << c.what << ": the check could not run as an ordinary user";
        EXPECT_EQ(failures & OPENED, 0) << c.what << ": both stores claim to save";
        EXPECT_EQ(failures & NO_PROBLEM, 0) << c.what << ": the run does not say it saves nothing";
        EXPECT_EQ(failures & WRONG_PROBLEM, 0) << c.what << ": the line does not say \"" << c.problem << "\"";
        EXPECT_EQ(failures & WRONG_PLAIN, 0) << c.what;
        EXPECT_EQ(failures & WRONG_SECURE, 0) << c.what;
        EXPECT_EQ(failures & WROTE, 0) << c.what;
        EXPECT_EQ(snapshot(dir.path()), before) << c.what << ": every file stays as it was";
        EXPECT_EQ(countFiles(dir.path(), ".damaged-"), 0) << c.what;

        // The mode back, the progress is back and the stores save again.
        ASSERT_EQ(::chmod(target.c_str(), original.st_mode & 07777), 0) << c.what;
        if (c.otherOwner) {
            ASSERT_EQ(::chown(target.c_str(), user, group), 0) << c.what;
        }
        const int after = testing_storage::runAs(user, group, [&] {
            StoreSession session(dir.path());
            int f = session.ok() ? 0 : OPENED;
            if (session.prefs().getInt("STEERINGMODE", 0) != 2) f |= WRONG_PLAIN;
            if (session.secure().read("money") != "49922" || session.secure().read("xp") != "30710")
                f |= WRONG_SECURE;
            if (!session.secure().write("money", "50000") || !session.prefs().setInt("STEERINGMODE", 1))
                f |= WROTE;
            return f;
        });
        EXPECT_EQ(after, 0) << c.what
                            << ": after the mode is restored (bits: 1 not open, 8 plain, 16 secure, "
                            << "32 write failed)";
    }
}

TEST(UnavailableStoreFile, ALockedStoreIsLeftAsItIs) {
    TempDir dir;
    const auto prefs = dir.path() / StoreSession::PREFS_FILE;
    // A healthy store another program holds locked while it is still in its first journal mode.
    sqlite3* holder = nullptr;
    ASSERT_EQ(sqlite3_open(prefs.c_str(), &holder), SQLITE_OK);
    ASSERT_EQ(sqlite3_exec(holder,
                           "CREATE TABLE prefs(key TEXT PRIMARY KEY NOT NULL, value) WITHOUT ROWID;"
                           "INSERT INTO prefs VALUES('STEERINGMODE', 2); BEGIN EXCLUSIVE;",
                           nullptr, nullptr, nullptr),
              SQLITE_OK);
    {
        engine::ScopedLogCapture log;
        StoreSession session(dir.path());
        EXPECT_FALSE(session.prefs().isOpen());
        EXPECT_TRUE(log->contains(engine::LogLevel::Error, "database is locked")) << "the reason is named";
        EXPECT_FALSE(log->contains(engine::LogLevel::Error, "damaged"));
        EXPECT_FALSE(session.problem().empty());
        EXPECT_FALSE(session.prefs().setInt("STEERINGMODE", 1));
    }
    sqlite3_exec(holder, "COMMIT", nullptr, nullptr, nullptr);
    sqlite3_close(holder);
    EXPECT_EQ(countFiles(dir.path(), ".damaged-"), 0);
    StoreSession session(dir.path());
    ASSERT_TRUE(session.ok());
    EXPECT_EQ(session.prefs().getInt("STEERINGMODE", 0), 2);
}
