/*
 * Checks the secure store against its own files: texts are written, the store is closed, its
 * database or key file is changed from outside, and a second store opened on the same folder must
 * react correctly. A single value that no longer opens reads as absent, while a key that is lost,
 * malformed or opens nothing makes the store move the old data aside and start fresh. The inner
 * scopes matter, as they end the first store before its files are touched. The last test works
 * through sessions and batches instead.
 */
#include "engine/storage/secure_store.h"
#include "engine/storage/store_session.h"
#include "tests/support/temp_dir.h"

#include "engine/core/log.h"

#include <gtest/gtest.h>
#include <sqlite3.h>
#include <sys/stat.h>

#include <string>

using engine::SecureStore;
using testing_storage::readFile;
using testing_storage::TempDir;

namespace {

/// Runs one statement directly on a store file, as someone editing it by hand would.
void editByHand(const std::filesystem::path& db, const char* sql) {
    sqlite3* handle = nullptr;
    ASSERT_EQ(sqlite3_open(db.c_str(), &handle), SQLITE_OK);
    char* error = nullptr;
    EXPECT_EQ(sqlite3_exec(handle, sql, nullptr, nullptr, &error), SQLITE_OK) << (error ? error : "");
    // SQLite allocates the message, so it must be released with sqlite3_free; on success the
    // pointer is still null and the call does nothing.
    sqlite3_free(error);
    sqlite3_close(handle);
}

/// Flips one bit of the sealed bytes stored under `key`.
void flipBit(const std::filesystem::path& db, const char* key, int index) {
    sqlite3* handle = nullptr;
    ASSERT_EQ(sqlite3_open(db.c_str(), &handle), SQLITE_OK);
    sqlite3_stmt* select = nullptr;
    sqlite3_prepare_v2(handle, "SELECT value FROM sealed WHERE key = ?1", -1, &select, nullptr);
    sqlite3_bind_text(select, 1, key, -1, SQLITE_STATIC);
    ASSERT_EQ(sqlite3_step(select), SQLITE_ROW);
    // The blob pointer belongs to the statement and dies with sqlite3_finalize, so the bytes are
    // copied out first.
    std::string bytes(static_cast<const char*>(sqlite3_column_blob(select, 0)),
                      static_cast<std::size_t>(sqlite3_column_bytes(select, 0)));
    sqlite3_finalize(select);
    // A negative index turns into a huge unsigned number in the cast and is refused here too.
    ASSERT_LT(static_cast<std::size_t>(index), bytes.size());
    bytes[static_cast<std::size_t>(index)] ^= 1;
    sqlite3_stmt* update = nullptr;
    sqlite3_prepare_v2(handle, "UPDATE sealed SET value = ?1 WHERE key = ?2", -1, &update, nullptr);
    // SQLITE_STATIC makes SQLite use the buffer without copying it, so `bytes` must stay alive and
    // unchanged until the step is done.
    sqlite3_bind_blob(update, 1, bytes.data(), static_cast<int>(bytes.size()), SQLITE_STATIC);
    sqlite3_bind_text(update, 2, key, -1, SQLITE_STATIC);
    EXPECT_EQ(sqlite3_step(update), SQLITE_DONE);
    sqlite3_finalize(update);
    sqlite3_close(handle);
}

} // namespace

TEST(SecureStore, TextsAreSealedOnDiskAndReadBackAcrossRuns) {
    TempDir dir;
    const std::string secret = "balance-4711-plain-text-marker";
    {
        SecureStore store;
        ASSERT_TRUE(store.open(dir.path()));
        EXPECT_EQ(store.read("money"), std::nullopt);
        ASSERT_TRUE(store.write("money", secret));
        ASSERT_TRUE(store.write("empty", ""));
        // The second text contains the first, so the one search for `secret` in the raw bytes
        // below would find either of them.
        ASSERT_TRUE(store.write("money", secret + "!"));
        EXPECT_EQ(store.read("money"), secret + "!") << "a write replaces the text, nothing cached";
        EXPECT_EQ(store.read("empty"), "");
        // While open, the value may sit in the journal; neither file shows it.
        const std::string bytes = readFile(dir.path() / SecureStore::DATABASE_FILE) +
                                  readFile(dir.path() / (std::string(SecureStore::DATABASE_FILE) + "-wal"));
        EXPECT_EQ(bytes.find(secret), std::string::npos);
    }
    struct stat st {};
    ASSERT_EQ(::stat((dir.path() / SecureStore::KEY_FILE).c_str(), &st), 0);
    // The mask drops the file type bits from st_mode and leaves the permissions: read and write
    // for the owner, nothing for others.
    EXPECT_EQ(st.st_mode & 0777, 0600u);
    EXPECT_EQ(st.st_size, 32);

    SecureStore next;
    ASSERT_TRUE(next.open(dir.path()));
    EXPECT_EQ(next.read("money"), secret + "!");
    // Names are case-sensitive: "Money" is another key than "money".
    EXPECT_EQ(next.read("Money"), std::nullopt);
}

TEST(SecureStore, EditedOrSwappedValuesReadAsAbsent) {
    TempDir dir;
    {
        SecureStore store;
        ASSERT_TRUE(store.open(dir.path()));
        ASSERT_TRUE(store.write("money", "10"));
        ASSERT_TRUE(store.write("gold", "999999"));
        ASSERT_TRUE(store.write("xp", "5000"));
        ASSERT_TRUE(store.write("dev_mode", "0"));
    }
    const auto db = dir.path() / SecureStore::DATABASE_FILE;
    // A flipped bit inside the sealed text, a value copied under another key, a shortened value.
    flipBit(db, "xp", 25);
    // The copied bytes are a valid sealed value made with the same key file; only the name they
    // stand under is wrong. That money then reads as absent shows that a sealed value is bound to
    // its name.
    editByHand(db,
               "UPDATE sealed SET value = (SELECT value FROM sealed WHERE key = 'gold') WHERE key = 'money'");
    // substr counts from 1, so the first ten bytes remain, too few for a sealed value to open.
    editByHand(db, "UPDATE sealed SET value = substr(value, 1, 10) WHERE key = 'dev_mode'");

    engine::ScopedLogCapture log;
    SecureStore store;
    // Opening succeeds and keeps the database because gold can still be opened. If no value
    // opened, the whole store would go aside, as a later test shows.
    ASSERT_TRUE(store.open(dir.path()));
    EXPECT_EQ(store.read("xp"), std::nullopt);
    EXPECT_EQ(store.read("money"), std::nullopt);
    EXPECT_EQ(store.read("dev_mode"), std::nullopt);
    EXPECT_EQ(store.read("gold"), "999999") << "the untouched original still opens";
    EXPECT_TRUE(log->contains(engine::LogLevel::Warning, "'money'"));
    ASSERT_TRUE(store.write("money", "20"));
    EXPECT_EQ(store.read("money"), "20") << "the next write replaces a tampered value";
}

TEST(SecureStore, ALostOrDamagedKeyFileKeepsTheOldValuesAsideAndStartsFresh) {
    // The first round deletes the key file, the second replaces it with five bytes. Both lose the
    // old values, but only the second leaves a key file to keep aside, hence the count of 0 or 1
    // below.
    for (const bool damaged : {false, true}) {
        TempDir dir;
        {
            SecureStore store;
            ASSERT_TRUE(store.open(dir.path()));
            ASSERT_TRUE(store.write("money", "123"));
        }
        const auto keyFile = dir.path() / SecureStore::KEY_FILE;
        if (damaged)
            testing_storage::writeFile(keyFile, "short");
        else
            std::filesystem::remove(keyFile);
        engine::ScopedLogCapture log;
        SecureStore store;
        ASSERT_TRUE(store.open(dir.path()));
        EXPECT_EQ(store.read("money"), std::nullopt);
        EXPECT_TRUE(log->contains(engine::LogLevel::Error, keyFile.string())) << damaged;
        EXPECT_EQ(testing_storage::countFiles(dir.path(), "secure.db.damaged-"), 1) << damaged;
        EXPECT_EQ(testing_storage::countFiles(dir.path(), "secure.key.damaged-"), damaged ? 1 : 0);
        ASSERT_TRUE(store.write("money", "5"));
        EXPECT_EQ(store.read("money"), "5");
    }
}

// Loose permissions alone do not make the key unusable: opening tightens the mode from 0644 to
// 0600 and the value written before still reads back.
TEST(SecureStore, AKeyFileOthersCouldReadIsMadeOwnerOnly) {
    TempDir dir;
    {
        SecureStore store;
        ASSERT_TRUE(store.open(dir.path()));
        ASSERT_TRUE(store.write("gold", "10"));
    }
    const auto keyFile = dir.path() / SecureStore::KEY_FILE;
    ::chmod(keyFile.c_str(), 0644);
    SecureStore store;
    ASSERT_TRUE(store.open(dir.path()));
    EXPECT_EQ(store.read("gold"), "10");
    struct stat st {};
    ASSERT_EQ(::stat(keyFile.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0600u);
}

TEST(SecureStore, AKeyThatOpensNoneOfTheValuesKeepsThemAsideAndStartsFresh) {
    TempDir dir;
    {
        SecureStore store;
        ASSERT_TRUE(store.open(dir.path()));
        ASSERT_TRUE(store.write("money", "49922"));
        ASSERT_TRUE(store.write("xp", "30710"));
    }
    const auto db = dir.path() / SecureStore::DATABASE_FILE;
    // Taken after the first store has closed and before the next one opens, so it is the exact
    // content the file kept aside must have.
    const std::string sealedBytes = readFile(db);
    // This key has the right length, 32 bytes, and gets the right mode below, so neither gives it
    // away. The mismatch shows only when the stored values are tried with it.
    testing_storage::writeFile(dir.path() / SecureStore::KEY_FILE, std::string(32, '\x42'));
    ::chmod((dir.path() / SecureStore::KEY_FILE).c_str(), 0600);
    engine::ScopedLogCapture log;
    SecureStore store;
    ASSERT_TRUE(store.open(dir.path()));
    EXPECT_TRUE(log->contains(engine::LogLevel::Error, "opens none of the values"));
    ASSERT_EQ(testing_storage::countFiles(dir.path(), "secure.db.damaged-"), 1);
    for (const auto& entry : std::filesystem::directory_iterator(dir.path())) {
        const std::string name = entry.path().filename().string();
        // Journal files moved along with the database carry the same prefix and are left out of
        // the comparison.
        if (name.starts_with("secure.db.damaged-") && !name.ends_with("-wal") && !name.ends_with("-shm")) {
            EXPECT_EQ(readFile(entry.path()), sealedBytes) << "the old values are kept whole";
        }
    }
    EXPECT_EQ(store.read("money"), std::nullopt);
    ASSERT_TRUE(store.write("money", "5"));
    EXPECT_EQ(store.read("money"), "5");
}

// The counterpart of the test above: money no longer opens but xp does, which proves the key
// right, so nothing may be moved aside.
TEST(SecureStore, AKeyThatOpensSomeValuesKeepsTheStore) {
    TempDir dir;
    {
        SecureStore store;
        ASSERT_TRUE(store.open(dir.path()));
        ASSERT_TRUE(store.write("money", "49922"));
        ASSERT_TRUE(store.write("xp", "30710"));
    }
    flipBit(dir.path() / SecureStore::DATABASE_FILE, "money", 30);
    SecureStore store;
    ASSERT_TRUE(store.open(dir.path()));
    EXPECT_EQ(testing_storage::countFiles(dir.path(), ".damaged-"), 0);
    EXPECT_EQ(store.read("xp"), "30710");
}

TEST(SecureStore, ABatchLandsWholeOrNotAtAll) {
    TempDir dir;
    {
        // SecurePrefs takes no store as an argument and works on the session that is open, so a
        // session must exist before the first write.
        engine::StoreSession session(dir.path());
        ASSERT_TRUE(session.ok());
        ASSERT_TRUE(engine::SecurePrefs::write("money", "10000"));
        {
            engine::SecureBatch batch;
            EXPECT_TRUE(engine::SecurePrefs::write("money", "23000"));
            EXPECT_EQ(engine::SecurePrefs::read("money"), "23000") << "the batch reads its own writes";
            EXPECT_TRUE(engine::SecurePrefs::write("xp", "10000"));
            EXPECT_TRUE(batch.commit());
        }
        {
            engine::SecureBatch dropped; // never committed, as when a step returns early
            EXPECT_TRUE(engine::SecurePrefs::write("money", "99999"));
            EXPECT_TRUE(engine::SecurePrefs::write("xp", "99999"));
        }
        // Traced through: 10000 is saved alone, the committed batch makes it 23000 and sets xp to
        // 10000, and the dropped batch's 99999 disappears for both names.
        EXPECT_EQ(engine::SecurePrefs::read("money"), "23000");
        EXPECT_EQ(engine::SecurePrefs::read("xp"), "10000");
    }
    // A store that cannot save commits nothing, and says so.
    testing_storage::writeFile(dir.path() / "file", "x");
    engine::ScopedLogCapture log;
    engine::StoreSession broken(dir.path() / "file");
    engine::SecureBatch batch;
    EXPECT_FALSE(engine::SecurePrefs::write("money", "1"));
    // The write before has already failed, so commit must report failure as well rather than
    // succeed with nothing to save.
    EXPECT_FALSE(batch.commit());
    EXPECT_TRUE(log->contains(engine::LogLevel::Error, "not saved"));
    // The broken session is still alive here, yet the read below finds the good folder's value:
    // SecurePrefs follows the session opened last.
    engine::StoreSession again(dir.path());
    EXPECT_EQ(engine::SecurePrefs::read("money"), "23000");
}
