// game/progression/currency.h — a persistent 32-bit balance with its own change notification.
#pragma once
#include "engine/core/event.h"
#include "engine/core/log.h"
#include "engine/core/type_name.h"
#include "game/framework/static_singleton.h"
#include "game/progression/storage.h"

#include <cstdint>
#include <limits>
#include <string>

/// The one object of T is made on the first static call and lives until the app run ends.
template <class T> class Currency : public StaticSingleton<T> {
public:
    using BalanceChangedHandler = engine::MulticastEvent<>::Handler;

    /// Raised after every change of the balance, before `Add` or `Debit` returns.
    engine::MulticastEvent<> BalanceChanged;

    /// Applies any amount, zero and negative ones too. A result past the 32-bit range is kept at
    /// its limit rather than wrapping around.
    static void Add(int amountToAdd) {
        T& self = StaticSingleton<T>::Instance();
        const std::int64_t sum = std::int64_t{self.balance.value()} + amountToAdd;
        self.balance.setValue(clampToInt(sum, self.balance.KEY));
        self.balanceChanged();
    }
    /// Takes the amount when the balance suffices; false (nothing changed, nothing raised) otherwise.
    static bool Debit(int amountToDebit) {
        T& self = StaticSingleton<T>::Instance();
        const std::int64_t difference = std::int64_t{self.balance.value()} - amountToDebit;
        if (difference < 0) return false;
        self.balance.setValue(clampToInt(difference, self.balance.KEY));
        self.balanceChanged();
        return true;
    }
    [[nodiscard]] static int CurrentBalance() { return StaticSingleton<T>::Instance().balance.value(); }

protected:
    Currency(std::string STORAGE_KEY, int STARTING_BALANCE)
        : balance(std::move(STORAGE_KEY), STARTING_BALANCE) {}

private:
    static int clampToInt(std::int64_t value, const std::string& key) {
        constexpr std::int64_t lo = std::numeric_limits<int>::min(), hi = std::numeric_limits<int>::max();
        if (value >= lo && value <= hi) return static_cast<int>(value);
        std::string line = "[";
        line.append(engine::typeNameOf<T>())
            .append("] balance \"")
            .append(key)
            .append("\" kept at its limit");
        engine::logWarning(line);
        return static_cast<int>(value < lo ? lo : hi);
    }
    void balanceChanged() {
        if (!BalanceChanged.empty()) BalanceChanged.raise();
    }

    const Storage::StoredInt balance;
};
