/*
 * Exercises a typed key-value store, first directly through one PrefsStore and then through the
 * static PlayerPrefs calls, which act on whichever StoreSession is current. Where values must
 * outlive a session, nested scopes end one session before the next opens the same folder. Each
 * test declares its TempDir before the store or session that uses it, so the store is destroyed
 * ahead of its folder.
 */
#include "engine/storage/store_session.h"
#include "tests/support/temp_dir.h"

#include "engine/app/application.h"

#include <gtest/gtest.h>

#include <climits>

using engine::PlayerPrefs;
using engine::PrefsStore;
using engine::StoreSession;
using testing_storage::TempDir;

TEST(PrefsStore, TypedValuesReadBackOnlyAsTheTypeTheyWereWrittenAs) {
    TempDir dir;
    PrefsStore store;
    ASSERT_TRUE(store.open(dir.path() / "prefs.db"));
    EXPECT_EQ(store.getInt("i", 7), 7);
    EXPECT_EQ(store.getFloat("f", 0.82f), 0.82f);
    EXPECT_EQ(store.getString("s", "dflt"), "dflt");
    EXPECT_FALSE(store.hasKey("i"));

    ASSERT_TRUE(store.setInt("i", -5));
    ASSERT_TRUE(store.setFloat("f", 0.1f));
    // Quotes and a semicolon must come back as plain data; run as SQL, the text would take the
    // table and the reads below with it.
    ASSERT_TRUE(store.setString("s", "a 'quoted'; DROP TABLE prefs; --"));
    ASSERT_TRUE(store.setInt("max", INT_MAX));
    ASSERT_TRUE(store.setString("empty", ""));
    EXPECT_EQ(store.getInt("i", 0), -5);
    EXPECT_EQ(store.getFloat("f", 0), 0.1f) << "a float reads back bit for bit";
    EXPECT_EQ(store.getString("s", ""), "a 'quoted'; DROP TABLE prefs; --");
    EXPECT_EQ(store.getInt("max", 0), INT_MAX);
    // An empty text counts as stored: the key exists, and the read gives "" instead of the
    // default.
    EXPECT_TRUE(store.hasKey("empty"));
    EXPECT_EQ(store.getString("empty", "x"), "");
    // Another type under the same key is the caller's default.
    EXPECT_EQ(store.getInt("f", 3), 3);
    EXPECT_EQ(store.getFloat("s", 2.5f), 2.5f);
    EXPECT_EQ(store.getString("i", "d"), "d");
    // Keys are exact: case and trailing blanks matter.
    ASSERT_TRUE(store.setInt("Money", 1));
    ASSERT_TRUE(store.setInt("money", 2));
    EXPECT_EQ(store.getInt("Money", 0), 1);
    EXPECT_EQ(store.getInt("money ", 0), 0);

    ASSERT_TRUE(store.deleteKey("i"));
    EXPECT_FALSE(store.hasKey("i"));
    EXPECT_EQ(store.getInt("i", 9), 9);
    // True means the key is gone afterwards, not that there was something to delete.
    EXPECT_TRUE(store.deleteKey("never-there"));
    EXPECT_TRUE(store.hasKey("f")) << "deleting one key leaves the others";
}

TEST(PrefsStore, ValuesOutliveTheSessionAndAnotherFolderIsAnotherStore) {
    TempDir a, b;
    {
        StoreSession session(a.path());
        ASSERT_TRUE(session.ok());
        PlayerPrefs::setInt("STEERINGMODE", 2);
        PlayerPrefs::setFloat("steeringamplification1", 1.25f);
    }
    {
        StoreSession other(b.path());
        EXPECT_FALSE(PlayerPrefs::hasKey("STEERINGMODE"));
    }
    // Back in the first folder: the values come from its file, as the session that wrote them has
    // ended.
    StoreSession again(a.path());
    EXPECT_EQ(PlayerPrefs::getInt("STEERINGMODE", 0), 2);
    EXPECT_EQ(PlayerPrefs::getFloat("steeringamplification1", 0.82f), 1.25f);
}

TEST(PrefsStore, WithoutAnOpenedFolderEachAppRunStartsEmptyInMemory) {
    {
        engine::Application run;
        // No folder has been opened in this run, yet the PlayerPrefs calls below work, and
        // current() then reports an empty data folder.
        ASSERT_FALSE(StoreSession::hasCurrent());
        PlayerPrefs::setInt("FIRST_START", 0);
        EXPECT_TRUE(PlayerPrefs::hasKey("FIRST_START"));
        EXPECT_TRUE(StoreSession::current().dataDir().empty());
    }
    // The first Application has been destroyed, and the values it held in memory went with it.
    engine::Application nextRun;
    EXPECT_FALSE(PlayerPrefs::hasKey("FIRST_START"));
    // An opened folder takes over from the memory store at once.
    TempDir dir;
    StoreSession session(dir.path());
    EXPECT_EQ(StoreSession::current().dataDir(), dir.path());
}
