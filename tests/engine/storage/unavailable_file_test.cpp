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

#include <filesystem>
#include <functional>
#include <map>
#include <optional>
#include <string>

using engine::StoreSession;
using testing_storage::countFiles;
using testing_storage::readFile;
using testing_storage::TempDir;

namespace {

/// Every file of `folder` with its bytes.
std::map<std::string, std::string> snapshot(const std::filesystem::path& folder) {
    // The map is ordered by name, so two snapshots compare equal whatever order the directory is
    // walked in.
    std::map<std::string, std::string> files;
    for (const auto& entry : std::filesystem::directory_iterator(folder))
        files[entry.path().filename().string()] = readFile(entry.path());
    return files;
}

// Leaves the three values the tests look for later: STEERINGMODE 2, money 49922 and xp 30710. The
// session ends with the function, so the files are closed before a test changes them.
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

// Each case takes away access to one path, opens a session as an ordinary user, and checks that
// the run reports the problem and leaves every file alone. Then access is given back and a second
// session must find the old progress and save again.
TEST(UnavailableStoreFile, IsLeftWhereItIsAndTheRunSavesNothing) {
    gid_t group = 0;
    const uid_t user = testing_storage::ordinaryUser(group);
    // Root may read and write files whatever their mode says, so without an ordinary user to
    // switch to the cases would prove nothing.
    if (user == static_cast<uid_t>(-1)) GTEST_SKIP() << "running as root without a user \"nobody\" to become";
    struct Case {
        const char* what;
        const char* file; ///< relative to the data folder; "" is the folder itself
        mode_t mode;
        // Must appear both in the session's problem() and in an error line of the log.
        const char* problem;
        bool plainReads, secureReads; ///< the stored values still read this run
        bool otherOwner = false;      ///< the file belongs to root instead of the player
    };
    // The read-only cases keep both stores readable and lose only the saving; a file that cannot
    // be read costs just the values of the store that depends on it.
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
        // The progress was written by this process, possibly as root, while the checks run as
        // `user`. Ownership is therefore handed over before the one path under test is changed.
        testing_storage::giveTo(dir.path(), user, group);
        const std::filesystem::path target = *c.file ? dir.path() / c.file : dir.path();
        // Keeps the mode from before the change, which the second half of the case restores.
        struct stat original {};
        ASSERT_EQ(::stat(target.c_str(), &original), 0) << c.what;
        ASSERT_EQ(::chmod(target.c_str(), c.mode), 0) << c.what;
        // With root as owner, mode 0600 shuts the player out, although the same mode is right for
        // a key file of their own.
        if (c.otherOwner) {
            ASSERT_EQ(::chown(target.c_str(), 0, 0), 0) << c.what;
        }
        // Taken after the mode and owner are changed, so the comparison below sees only what the
        // session itself did.
        const auto before = snapshot(dir.path());

        // The checks come back as bits in one number for this process to report, instead of as
        // assertions inside the callback. All six bits together make 63, and a negative result
        // means the callback could not run.
        const int failures = testing_storage::runAs(user, group, [&] {
            engine::ScopedLogCapture log;
            StoreSession session(dir.path());
            int f = session.ok() ? OPENED : 0;
            if (session.problem().empty()) f |= NO_PROBLEM;
            if (session.problem().find(c.problem) == std::string::npos ||
                !log->contains(engine::LogLevel::Error, c.problem))
                f |= WRONG_PROBLEM;
            // Sets the bit on a mismatch in either direction. With prefs.db unreadable, getInt
            // gives the fallback 0, so 0 == 2 is false, which equals plainReads, and no bit is
            // set.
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
            // The bits are reused with other meanings here: OPENED now stands for a session that
            // is not ok, and WROTE for a write that failed.
            int f = session.ok() ? 0 : OPENED;
            if (session.prefs().getInt("STEERINGMODE", 0) != 2) f |= WRONG_PLAIN;
            if (session.secure().read("money") != "49922" || session.secure().read("xp") != "30710")
                f |= WRONG_SECURE;
            if (!session.secure().write("money", "50000") || !session.prefs().setInt("STEERINGMODE", 1))
                f |= WROTE;
            return f;
        });
        // The whole number is compared, not single bits, so a negative result from runAs fails
        // here as well.
        EXPECT_EQ(after, 0) << c.what
                            << ": after the mode is restored (bits: 1 not open, 8 plain, 16 secure, "
                            << "32 write failed)";
    }
}

namespace {

/// Every entry of `folder` with its kind and, for a link, where it points; nothing is opened.
std::map<std::string, std::string> listing(const std::filesystem::path& folder) {
    std::map<std::string, std::string> entries;
    for (const auto& entry : std::filesystem::directory_iterator(folder)) {
        // symlink_status describes the link itself instead of following it. A snapshot() would not
        // do here, as it reads each entry: links may lead nowhere, and opening a named pipe for
        // reading waits for a writer.
        const auto status = std::filesystem::symlink_status(entry.path());
        std::string what = std::to_string(static_cast<int>(status.type()));
        if (std::filesystem::is_symlink(status)) what += " -> " + std::filesystem::read_symlink(entry).string();
        entries[entry.path().filename().string()] = what;
    }
    return entries;
}

} // namespace

// The real key is moved out of the folder and something that is not a regular file takes its
// place. The store must neither follow it, replace it nor call it damaged, even when the link
// leads to the right key.
TEST(UnavailableStoreFile, AKeyThatIsNoRegularFileIsLeftWhereItIsUntilItIsRepaired) {
    namespace fs = std::filesystem;
    struct Case {
        const char* what;
        /// Puts the thing in the key's place; the real key has been moved to `kept`.
        std::function<void(const fs::path& key, const fs::path& kept)> place;
        const char* why;
    };
    const Case cases[] = {
        {"a link to the key", [](const fs::path& key, const fs::path& kept) { fs::create_symlink(kept, key); },
         "symbolic link"},
        {"a dangling link",
         [](const fs::path& key, const fs::path& kept) { fs::create_symlink(kept.string() + ".gone", key); },
         "symbolic link"},
        {"a link to itself", [](const fs::path& key, const fs::path&) { fs::create_symlink(key, key); },
         "symbolic link"},
        {"a folder", [](const fs::path& key, const fs::path&) { fs::create_directory(key); }, "a folder"},
        {"a named pipe", [](const fs::path& key, const fs::path&) { ASSERT_EQ(::mkfifo(key.c_str(), 0600), 0); },
         "a named pipe"},
    };
    for (const Case& c : cases) {
        // The real key waits in a second folder, so the listing and the count of damaged files see
        // only what lies in the data folder.
        TempDir dir, elsewhere;
        storeProgress(dir.path());
        const fs::path key = dir.path() / "secure.key", kept = elsewhere.path() / "secure.key";
        // A rename cannot cross filesystems, so both temporary folders have to be on the same one.
        fs::rename(key, kept);
        c.place(key, kept);
        const auto before = listing(dir.path());
        {
            engine::ScopedLogCapture log;
            StoreSession session(dir.path());
            EXPECT_FALSE(session.ok()) << c.what;
            EXPECT_NE(session.problem().find("cannot read key file"), std::string::npos)
                << c.what << ": " << session.problem();
            EXPECT_NE(session.problem().find(c.why), std::string::npos) << c.what << ": " << session.problem();
            EXPECT_NE(session.problem().find("nothing is saved this run"), std::string::npos) << c.what;
            EXPECT_FALSE(log->contains(engine::LogLevel::Error, "damaged")) << c.what;
            // Asks only that the stored text does not come back; whether the read gives nothing or
            // something else is left open.
            EXPECT_NE(session.secure().read("money"), std::optional<std::string>("49922"))
                << c.what << ": the values cannot open without the key";
            EXPECT_EQ(session.prefs().getInt("STEERINGMODE", 0), 2) << c.what << ": the plain store is not hurt";
            EXPECT_FALSE(session.secure().write("money", "10000")) << c.what << ": nothing of this run is saved";
        }
        EXPECT_EQ(listing(dir.path()), before) << c.what << ": every file stays where it was";
        EXPECT_EQ(countFiles(dir.path(), ".damaged-"), 0) << c.what;

        // Repaired: the key back in its place, and the progress is there again.
        fs::remove(key);
        fs::rename(kept, key);
        StoreSession session(dir.path());
        EXPECT_TRUE(session.ok()) << c.what << ": " << session.problem();
        EXPECT_EQ(session.secure().read("money"), std::optional<std::string>("49922")) << c.what;
        EXPECT_EQ(session.secure().read("xp"), std::optional<std::string>("30710")) << c.what;
    }
}

TEST(UnavailableStoreFile, ALockedStoreIsLeftAsItIs) {
    TempDir dir;
    const auto prefs = dir.path() / StoreSession::PREFS_FILE;
    // A healthy store another program holds locked while it is still in its first journal mode.
    sqlite3* holder = nullptr;
    ASSERT_EQ(sqlite3_open(prefs.c_str(), &holder), SQLITE_OK);
    // The table and its row are committed on their own before BEGIN EXCLUSIVE, which stays open
    // when the call returns. In SQLite's default rollback journal mode this lock keeps readers out
    // too; in WAL mode they could still read.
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
    // Ends the empty transaction and frees the lock, so the next session can open the same file
    // and find the row written at the start.
    sqlite3_exec(holder, "COMMIT", nullptr, nullptr, nullptr);
    sqlite3_close(holder);
    EXPECT_EQ(countFiles(dir.path(), ".damaged-"), 0);
    StoreSession session(dir.path());
    ASSERT_TRUE(session.ok());
    EXPECT_EQ(session.prefs().getInt("STEERINGMODE", 0), 2);
}
