// engine/storage/culture.h — the device's number and date conventions, chosen from the
// environment or set by the app (tests set one), never from the system's installed locales.
#pragma once
#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace engine {

/// A calendar date and clock time without a zone.
struct CivilTime {
    int year = 1, month = 1, day = 1, hour = 0, minute = 0, second = 0;
    friend bool operator==(const CivilTime&, const CivilTime&) = default;
};

struct Culture {
    enum class DateOrder { DayMonthYear, MonthDayYear, YearMonthDay };

    std::string name = "invariant";
    char decimalMark = '.';
    char groupMark = ',';
    DateOrder dateOrder = DateOrder::MonthDayYear;
    char dateSeparator = '/';
    bool twelveHourClock = false;

    /// "." decimals and month/day/year dates with a 24-hour clock.
    [[nodiscard]] static Culture invariant() { return {}; }
    /// From a tag such as "de-DE", "en_US.UTF-8" or "fr"; unknown languages give the invariant one.
    [[nodiscard]] static Culture named(std::string_view tag);
    /// From $LC_ALL, $LC_NUMERIC or $LANG, the first that is set; `environment` as in AppPaths.
    [[nodiscard]] static Culture
    fromEnvironment(const std::function<const char*(const char*)>& environment = {});

    /// The device's culture: the one set last, else the environment's.
    [[nodiscard]] static const Culture& current();
    static void setCurrent(Culture culture);

    /// `value` with exactly `decimals` digits after this culture's mark, no grouping.
    [[nodiscard]] std::string fixed(double value, int decimals) const;
    /// A plain number as this culture writes one (sign, digits, its decimal mark, exponent);
    /// none unless the whole text is such a finite number.
    [[nodiscard]] std::optional<double> parseNumber(std::string_view text) const;
    /// The general date-time form: date plus time to whole seconds ("23.12.2026 14:05:09").
    [[nodiscard]] std::string dateTimeText(const CivilTime& time) const;
    /// Reads the general form back; none when the text is not a valid date-time of it.
    [[nodiscard]] std::optional<CivilTime> parseDateTime(std::string_view text) const;
};

} // namespace engine
