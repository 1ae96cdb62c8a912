/*
 * Checks how saved progress copes with odd text, culture changes, a swapped value and restarts.
 * XPlayerPrefs, Money, StoredDate and DevMode all work on keys in SecurePrefs, so a test can plant
 * raw text with SecurePrefs::write and see what the typed readers make of it, or write through a
 * typed setter and inspect the raw text. After restartApp, values have to come back from storage.
 * Many expected sums build on the defaults of 10000 money and 10 gold.
 */
#include "game/progression/dev_mode.h"
#include "game/progression/gold.h"
#include "game/progression/leveldata.h"
#include "game/progression/money.h"
#include "game/progression/storage.h"
#include "game/progression/user_stats.h"
#include "game/progression/xplayer_prefs.h"
#include "game/progression/xppoints.h"
#include "tests/support/fresh_install.h"

#include <sqlite3.h>

#include <chrono>
#include <climits>
#include <ctime>

using engine::SecurePrefs;
using namespace std::chrono;

using XPlayerPrefsTest = FreshInstall;
using StoredDateTest = FreshInstall;
using DevModeTest = FreshInstall;

TEST_F(XPlayerPrefsTest, AFreshInstallReadsEveryDefaultAndReadingWritesNothing) {
    EXPECT_EQ(Money::CurrentBalance(), 10000);
    EXPECT_EQ(Gold::CurrentBalance(), 10);
    EXPECT_EQ(xppoints::NumberOfXPPoints(), 0);
    EXPECT_EQ(xppoints::nrFinishLineReached.value(), 0);
    EXPECT_EQ(leveldata::getTotalPlayTime(), 0.0f);
    EXPECT_FALSE(DevMode::isEnabled());
    // This loop has to follow the getters above: a getter that saved its default as a side effect
    // would leave its key behind here.
    for (const char* key : {"money", "gold", "xp", "dev_mode", "total_time"}) {
        EXPECT_FALSE(XPlayerPrefs::HasKey(key)) << key;
        EXPECT_EQ(SecurePrefs::read(key), std::nullopt) << key << ": a read stored its default";
    }
}

// The whole text must be a number that fits an int, otherwise the caller's default is returned.
// Leading zeros are accepted, but a plus sign, a fraction or trailing letters are not. 2147483648
// is one above INT_MAX and reads as the default instead of wrapping.
TEST_F(XPlayerPrefsTest, IntsReadTheirDigitsOrTheDefault) {
    const struct {
        const char* stored;
        int read;
    } cases[] = {{"-5", -5},  {"10000", 10000}, {"007", 7},     {"2147483647", INT_MAX}, {"abc", 10000},
                 {"", 10000}, {"12a", 10000},   {"1.5", 10000}, {"2147483648", 10000},   {"+5", 10000}};
    for (const auto& c : cases) {
        SecurePrefs::write("money", c.stored);
        EXPECT_EQ(XPlayerPrefs::GetInt("money", 10000), c.read) << '"' << c.stored << '"';
    }
    SecurePrefs::write("money", "abc");
    EXPECT_EQ(Money::CurrentBalance(), 10000);
    // The balance to add to is the default, since "abc" cannot be read: 10000 + 5 = 10005.
    Money::Add(5);
    EXPECT_EQ(SecurePrefs::read("money"), "10005") << "the next write replaces the unreadable text";
    XPlayerPrefs::SetInt("x", -5);
    EXPECT_EQ(XPlayerPrefs::GetInt("x", 0), -5);
}

TEST_F(XPlayerPrefsTest, FloatsAreStoredInOneFormAndOldCultureFormsStillRead) {
    // Written under German conventions, read under English ones: the same best time.
    useCulture("de-DE");
    XPlayerPrefs::SetFloat("besttimeAlpine", 55.25f);
    EXPECT_EQ(SecurePrefs::read("besttimeAlpine"), "55.25");
    useCulture("en-US");
    EXPECT_EQ(XPlayerPrefs::GetFloat("besttimeAlpine", 0), 55.25f);
    // 0.1 has no exact binary form and the comparison is exact, so the stored text must carry
    // enough digits to give back the same float.
    XPlayerPrefs::SetFloat("f", 0.1f);
    EXPECT_EQ(XPlayerPrefs::GetFloat("f", 0), 0.1f) << "round-trip digits";

    // A lone comma or point is taken as the decimal mark in either culture. Text with both, such
    // as "1.234,5", falls back, as do "inf" and 1e39, which is beyond the float range. The
    // fallback 7.5 differs from every parsed result, so the two cannot be confused.
    const struct {
        const char* culture;
        const char* stored;
        float read;
    } cases[] = {
        {"en-US", "55.25", 55.25f},   {"de-DE", "55.25", 55.25f}, {"de-DE", "55,25", 55.25f},
        {"en-US", "55,25", 55.25f},   {"en-US", "-3", -3.0f},     {"en-US", "1E-05", 1e-5f},
        {"de-DE", "1,5E+02", 150.0f}, {"en-US", "abc", 7.5f},     {"en-US", "", 7.5f},
        {"en-US", "inf", 7.5f},       {"en-US", "1e39", 7.5f},    {"de-DE", "1.234,5", 7.5f},
    };
    for (const auto& c : cases) {
        useCulture(c.culture);
        SecurePrefs::write("f", c.stored);
        EXPECT_EQ(XPlayerPrefs::GetFloat("f", 7.5f), c.read) << c.culture << " \"" << c.stored << '"';
    }
}

TEST_F(XPlayerPrefsTest, AnEmptyStringIsNoValue) {
    XPlayerPrefs::SetString("name", "Varok");
    EXPECT_TRUE(XPlayerPrefs::HasKey("name"));
    EXPECT_EQ(XPlayerPrefs::GetString("name", "x"), "Varok");
    // Storing an empty string has the same effect as having no key, so a caller cannot save
    // "empty" as a value distinct from "not set".
    XPlayerPrefs::SetString("name", "");
    EXPECT_FALSE(XPlayerPrefs::HasKey("name"));
    EXPECT_EQ(XPlayerPrefs::GetString("name", "caller's default"), "caller's default");
}

// Two separate balances: Money starts at 10000 and UserStats cash at 0. Adding 500 to one and 70
// to the other must give 10500 and 70, both before and after a restart.
TEST_F(XPlayerPrefsTest, SecureMoneyAndPlainMoneyStayApart) {
    Money::Add(500);
    EXPECT_EQ(UserStats::GetCashBalance(), 0);
    UserStats::IncreaseCashBalance(70);
    EXPECT_EQ(Money::CurrentBalance(), 10500);
    EXPECT_EQ(UserStats::GetCashBalance(), 70);
    restartApp();
    EXPECT_EQ(Money::CurrentBalance(), 10500);
    EXPECT_EQ(UserStats::GetCashBalance(), 70);
}

TEST_F(XPlayerPrefsTest, ATamperedBalanceReadsAsItsDefault) {
    // Leaves money at 1000 and gold at 100. After the swap, 1000 would mean the edit had no
    // effect, 100 that the gold value was accepted as money, and 10000 that it was rejected.
    Money::Add(-9000);
    Gold::Add(90);
    // The session ends before the file is opened directly, so the edit falls between two runs and
    // restartApp reads the edited file.
    session.reset();
    // Copy the sealed gold value over the money one, as a hand edit of the file would.
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open((dir.path() / engine::SecureStore::DATABASE_FILE).c_str(), &db), SQLITE_OK);
    ASSERT_EQ(sqlite3_exec(db,
                           "UPDATE sealed SET value = (SELECT value FROM sealed WHERE key = 'gold') "
                           "WHERE key = 'money'",
                           nullptr, nullptr, nullptr),
              SQLITE_OK);
    sqlite3_close(db);
    restartApp();
    EXPECT_EQ(Money::CurrentBalance(), 10000);
    EXPECT_EQ(Gold::CurrentBalance(), 100);
    // The default becomes the base of the next write, so the balance is usable again: 10000 + 1.
    Money::Add(1);
    EXPECT_EQ(Money::CurrentBalance(), 10001);
}

TEST_F(StoredDateTest, KeepsWholeSecondsInOneFormAndReadsOldCultureForms) {
    const sys_days day = sys_days{year{2026} / December / 23};
    const Storage::DateTime written = day + hours{12} + minutes{34} + seconds{56} + milliseconds{789};
    // The cell is const and still accepts setValue, because the date lives in the store under the
    // key. With nothing stored, value() returns the default, cut to whole seconds like a stored
    // date: the 789 ms are dropped.
    const Storage::StoredDate cell("last_day_gold_ad", written);
    EXPECT_EQ(cell.value(), day + hours{12} + minutes{34} + seconds{56}) << "the default, to whole seconds";
    useCulture("de-DE");
    cell.setValue(written);
    EXPECT_EQ(SecurePrefs::read("last_day_gold_ad"), "2026-12-23T12:34:56Z");
    useCulture("en-US");
    EXPECT_EQ(cell.value(), day + hours{12} + minutes{34} + seconds{56});

    // Older builds wrote the local date-time in the device culture's general form.
    std::tm local{};
    // std::tm counts years from 1900 and months from 0, so 11 is December. The -1 lets mktime work
    // out daylight saving time itself.
    local.tm_year = 2026 - 1900, local.tm_mon = 11, local.tm_mday = 3, local.tm_hour = 14, local.tm_min = 5;
    local.tm_sec = 9, local.tm_isdst = -1;
    // mktime reads the fields in the machine's own time zone, so the expected instant is right
    // wherever the test runs.
    const auto legacy = system_clock::from_time_t(std::mktime(&local));
    const Storage::DateTime fallback = sys_days{year{2000} / January / 1};
    // Old text is read by the current culture's rules: the German form parses under de-DE but
    // gives the fallback under en-US. 30 February has the right shape but is no real date, so it
    // falls back too.
    const struct {
        const char* culture;
        const char* stored;
        Storage::DateTime read;
    } cases[] = {
        {"de-DE", "03.12.2026 14:05:09", legacy},    {"en-US", "12/3/2026 2:05:09 PM", legacy},
        {"en-US", "03.12.2026 14:05:09", fallback},  {"de-DE", "not a date", fallback},
        {"de-DE", "2026-02-30T10:00:00Z", fallback},
    };
    const Storage::StoredDate other("d", fallback);
    for (const auto& c : cases) {
        useCulture(c.culture);
        SecurePrefs::write("d", c.stored);
        EXPECT_EQ(other.value(), c.read) << c.culture << " \"" << c.stored << '"';
    }
}

TEST_F(DevModeTest, TheFlagPersistsAndAnyNonZeroValueCountsAsOn) {
    struct Listener {
        int calls = 0;
        void changed() { ++calls; }
    } header;
    // The event keeps the address of a local object. The restart below empties the handler list,
    // so the later setDevMode(false) no longer reaches it.
    DevMode::devModeChanged.add<&Listener::changed>(&header);
    DevMode::setDevMode(true);
    EXPECT_TRUE(DevMode::isEnabled());
    EXPECT_EQ(header.calls, 1);
    restartApp();
    EXPECT_TRUE(DevMode::isEnabled()) << "after a restart";
    EXPECT_TRUE(DevMode::devModeChanged.empty()) << "a new run starts without the old scene's handlers";
    DevMode::setDevMode(false);
    EXPECT_FALSE(DevMode::isEnabled());
    // Writes the key directly, past setDevMode, to store a number other than 0 or 1.
    XPlayerPrefs::SetInt("dev_mode", 7);
    EXPECT_TRUE(DevMode::isEnabled());
}
