// game/progression/money.h — the currency earned in events; owns the reward rule and money texts.
#pragma once
#include "game/progression/currency.h"
#include "game/progression/persistent_keys.h"

#include <string>

class Money : public Currency<Money> {
public:
    Money() : Currency(PersistentKeys::MONEY, PersistentKeys::MONEY_DEFAULT) {}

    /// Places 1 to 3 raise the points by 30, 20 and 10 %; never less than 1000.
    [[nodiscard]] static int calculateEarnedMoney(int ranking, int earnedPoints);
    /// German grouping whatever the device's culture, at least two digits, then ",-" (1.500,-).
    [[nodiscard]] static std::string moneyToString(int moneyBalance);
    /// The grouping alone ("1.500", "05"), shared with gold texts.
    [[nodiscard]] static std::string groupedAmount(int amount);
};
