/*
 * Spoils store files on disk and checks how a session opened over them reacts. A table of cases
 * drives one path: fill both stores and close them, damage one file, open a new session, then look
 * at the log, the copy kept aside and what both stores still read. A second test puts a plain file
 * where the data folder should be and expects writes to be refused and reads to fall back. The log
 * capture has to exist before the session, because the messages come while the session opens.
 */
#include "engine/storage/store_session.h"
#include "tests/support/temp_dir.h"

#include "engine/core/log.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

using engine::StoreSession;
using testing_storage::countFiles;
using testing_storage::readFile;
using testing_storage::TempDir;
using testing_storage::writeFile;

namespace {

/// A store file with enough rows to span many pages, closed cleanly.
void fillStores(const std::filesystem::path& dir) {
    StoreSession session(dir);
    ASSERT_TRUE(session.ok());
    // The values alone come to 400 * 40 = 16000 bytes and the keys add 2290, so the plain file
    // passes the 16384 bytes that overwritePage needs for page 3.
    for (int i = 0; i < 400; ++i) {
        session.prefs().setString("key" + std::to_string(i), std::string(40, 'p'));
        session.secure().write("key" + std::to_string(i), std::string(40, 's'));
    }
}

// Pages count from zero, so page 3 covers bytes 12288 to 16383. The start of the file is left
// alone: SQLite's header stays intact and the damage shows only when the content is checked.
void overwritePage(const std::filesystem::path& file, std::size_t page) {
    std::string bytes = readFile(file);
    ASSERT_GT(bytes.size(), (page + 1) * 4096);
    for (std::size_t i = page * 4096; i < (page + 1) * 4096; i += 7)
        bytes[i] = '\x5a';
    writeFile(file, bytes);
}

} // namespace

TEST(DamagedStoreFile, IsReportedKeptAsideAndReplacedByAFreshStore) {
    struct Case {
        const char* what;
        const char* file;
        std::function<void(const std::filesystem::path&)> damage;
    } cases[] = {
        {"plain store is not a database", "prefs.db",
         [](const std::filesystem::path& f) { writeFile(f, "this is not a database, just text\n"); }},
        {"secure store is not a database", "secure.db",
         [](const std::filesystem::path& f) { writeFile(f, std::string(8192, '\x01')); }},
        {"plain store fails its integrity check", "prefs.db", [](const auto& f) { overwritePage(f, 3); }},
        {"secure store fails its integrity check", "secure.db", [](const auto& f) { overwritePage(f, 3); }},
    };
    for (const Case& c : cases) {
        TempDir dir;
        fillStores(dir.path());
        const auto file = dir.path() / c.file;
        c.damage(file);
        // Read before the session opens, since opening moves this file aside and puts a fresh one
        // under the same name.
        const std::string damagedBytes = readFile(file);

        engine::ScopedLogCapture log;
        StoreSession session(dir.path());
        EXPECT_TRUE(session.ok()) << c.what;
        EXPECT_TRUE(log->contains(engine::LogLevel::Error, file.string() + " is damaged")) << c.what;
        ASSERT_EQ(countFiles(dir.path(), std::string(c.file) + ".damaged-"), 1) << c.what;
        for (const auto& entry : std::filesystem::directory_iterator(dir.path())) {
            const std::string name = entry.path().filename().string();
            const bool aside = name.starts_with(std::string(c.file) + ".damaged-");
            if (aside && !name.ends_with("-wal") && !name.ends_with("-shm")) {
                EXPECT_EQ(readFile(entry.path()), damagedBytes)
                    << c.what << ": the damaged file is kept whole";
            }
        }

        // The fresh store works; the undamaged one keeps its values.
        EXPECT_TRUE(session.prefs().setInt("after", 1)) << c.what;
        EXPECT_TRUE(session.secure().write("after", "1")) << c.what;
        EXPECT_EQ(session.prefs().getInt("after", 0), 1) << c.what;
        EXPECT_EQ(session.secure().read("after"), "1") << c.what;
        // One store is harmed per case, so key7 must survive in the other: with prefs.db damaged,
        // hasKey gives false and the secure read has a value; with secure.db damaged it is the
        // reverse.
        const bool plainDamaged = std::string(c.file) == "prefs.db";
        EXPECT_EQ(session.prefs().hasKey("key7"), !plainDamaged) << c.what;
        EXPECT_EQ(session.secure().read("key7").has_value(), plainDamaged) << c.what;
    }
}

TEST(DamagedStoreFile, AFolderThatCannotHoldTheStoreIsAnErrorNotACrash) {
    TempDir dir;
    writeFile(dir.path() / "not-a-folder", "x");
    engine::ScopedLogCapture log;
    StoreSession session(dir.path() / "not-a-folder");
    EXPECT_FALSE(session.ok());
    EXPECT_TRUE(log->contains(engine::LogLevel::Error, "[storage]"));
    EXPECT_FALSE(session.prefs().setInt("x", 1));
    EXPECT_EQ(session.prefs().getInt("x", 4), 4);
    EXPECT_FALSE(session.secure().write("x", "1"));
    EXPECT_EQ(session.secure().read("x"), std::nullopt);
}
