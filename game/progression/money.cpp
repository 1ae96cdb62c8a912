/*
 * Turns race points into a bounded reward and builds amount texts digit by digit, without touching
 * a balance.
 */
#include "game/progression/money.h"

#include <cstdint>
#include <cstdlib>

int Money::calculateEarnedMoney(int ranking, int earnedPoints) {
    double factor = 0;
    switch (ranking) {
    case 1:
        factor = 1.3;
        break;
    case 2:
        factor = 1.2;
        break;
    case 3:
        factor = 1.1;
        break;
    default:
        break;
    }
    std::int64_t money = earnedPoints;
    // Truncated, not rounded: 1501 points in first place make 1951.3, so 1951. Factor 0 means no
    // bonus.
    if (factor > 0) money = static_cast<std::int64_t>(earnedPoints * factor);
    if (money <= 1000) return 1000;
    return money > INT32_MAX ? INT32_MAX : static_cast<int>(money);
}

std::string Money::groupedAmount(int amount) {
    // The pattern "0,0" of the de-DE culture: '.' every three digits, at least two digits.
    std::string digits = std::to_string(std::llabs(static_cast<long long>(amount)));
    if (digits.size() < 2) digits.insert(0, 1, '0');
    std::string out;
    for (std::size_t i = 0; i < digits.size(); ++i) {
        // A dot goes in when the digits left are a multiple of three: 1234567 has 6 left at i = 1
        // and 3 at i = 4.
        if (i > 0 && (digits.size() - i) % 3 == 0) out += '.';
        out += digits[i];
    }
    if (amount < 0) out.insert(0, 1, '-');
    return out;
}

std::string Money::moneyToString(int moneyBalance) {
    return groupedAmount(moneyBalance) + ",-";
}
