/*
 * Pins down the arithmetic of the two currencies: how money is written, what a race earns, and how
 * balances react to debits, additions and values at the edge of the int range. Money and gold
 * follow the same pattern, a stored balance with a notification for changes, but they share
 * neither. The tests run on a fresh install, and so begin with 10000 money and 10 gold.
 */
#include "game/progression/gold.h"
#include "game/progression/money.h"
#include "game/progression/xplayer_prefs.h"
#include "tests/support/fresh_install.h"

#include <climits>

using CurrencyTest = FreshInstall;

namespace {
// Counts notifications. Its address is what gets registered, so it must live as long as the
// registration is in use.
struct Counter {
    int calls = 0;
    void changed() { ++calls; }
};
} // namespace

// At least two digits are written, hence "05,-", and the minus sign stands outside the padding.
// INT_MIN is included because its absolute value does not fit an int.
TEST_F(CurrencyTest, MoneyTextsUseGermanGroupingWhateverTheCulture) {
    const struct {
        int amount;
        const char* text;
    } cases[] = {{10000, "10.000,-"},
                 {1500, "1.500,-"},
                 {250, "250,-"},
                 {5, "05,-"},
                 {0, "00,-"},
                 {-1500, "-1.500,-"},
                 {1234567, "1.234.567,-"},
                 {-5, "-05,-"},
                 {INT_MIN, "-2.147.483.648,-"}};
    for (const char* culture : {"de-DE", "en-US"}) {
        useCulture(culture);
        for (const auto& c : cases)
            EXPECT_EQ(Money::moneyToString(c.amount), c.text) << culture << " " << c.amount;
    }
}

TEST_F(CurrencyTest, EarnedMoneyRaisesMedalPointsAndHasAFloor) {
    const struct {
        int ranking, points, money;
    } cases[] = {{1, 2000, 2600}, {2, 2000, 2400}, {3, 2000, 2200}, {4, 2000, 2000},
                 {2, 999, 1198},  {3, 950, 1045},  {4, 500, 1000},  {1, 700, 1000},
                 {0, 1001, 1001}, {1, -50, 1000},  {4, -50, 1000},  {1, INT_MAX, INT_MAX}};
    for (const auto& c : cases)
        EXPECT_EQ(Money::calculateEarnedMoney(c.ranking, c.points), c.money) << c.ranking << ", " << c.points;
}

TEST_F(CurrencyTest, DebitNeverGoesBelowZeroAndEveryChangeIsAnnounced) {
    Counter money, gold;
    Money::Instance().BalanceChanged.add<&Counter::changed>(&money);
    Gold::Instance().BalanceChanged.add<&Counter::changed>(&gold);

    EXPECT_FALSE(Money::Debit(10001));
    EXPECT_EQ(Money::CurrentBalance(), 10000);
    EXPECT_EQ(money.calls, 0) << "a refused debit raises nothing";
    // A debit of zero is accepted and announced, although the balance stays the same.
    EXPECT_TRUE(Money::Debit(0));
    EXPECT_EQ(money.calls, 1);
    EXPECT_TRUE(Money::Debit(10000));
    EXPECT_EQ(Money::CurrentBalance(), 0);
    Money::Add(0);
    EXPECT_EQ(money.calls, 3);
    Money::Add(-250);
    EXPECT_EQ(Money::CurrentBalance(), -250) << "additions are not floored";
    EXPECT_EQ(Gold::CurrentBalance(), 10);
    EXPECT_EQ(gold.calls, 0) << "each currency has its own notification";
    EXPECT_TRUE(Gold::Debit(10));
    EXPECT_EQ(gold.calls, 1);
    Money::Instance().BalanceChanged.remove<&Counter::changed>(&money);
    Money::Add(1);
    // The fourth call came from adding -250; the addition after the removal is no longer counted.
    EXPECT_EQ(money.calls, 4);
}

// Results outside the range are clamped: 100 minus INT_MIN would be 2147483748 and becomes
// INT_MAX. The debit of INT_MAX from -1 would just fit, but is refused because it ends below zero.
TEST_F(CurrencyTest, BalancesPastThe32BitRangeStayAtTheLimit) {
    const struct {
        int start;
        bool add;
        int amount;
        bool accepted;
        int balance;
    } cases[] = {
        {10000, true, INT_MAX, true, INT_MAX}, {-10, true, INT_MIN, true, INT_MIN},
        {INT_MAX, false, -1, true, INT_MAX},   {100, false, INT_MIN, true, INT_MAX},
        {-1, false, INT_MAX, false, -1},       {INT_MAX - 1, true, 1, true, INT_MAX},
    };
    for (const auto& c : cases) {
        // Writing the stored value directly sets a starting balance without passing through the
        // add and debit rules under test.
        XPlayerPrefs::SetInt("gold", c.start);
        if (c.add)
            Gold::Add(c.amount);
        else
            EXPECT_EQ(Gold::Debit(c.amount), c.accepted) << c.start << " - " << c.amount;
        EXPECT_EQ(Gold::CurrentBalance(), c.balance) << c.start << (c.add ? " + " : " - ") << c.amount;
    }
    EXPECT_TRUE(log().contains(engine::LogLevel::Warning, "\"gold\" kept at its limit"));
}
