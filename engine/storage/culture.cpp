/*
 * Writes and reads numbers and date-times by a small built-in table of language conventions. A
 * language tag, given directly or found in the environment, picks a row in `named`, and the
 * resulting Culture value carries everything the formatting and parsing methods need. The parsers
 * are strict: they answer none unless the whole text fits the form. `current` settles on the
 * environment's culture at first use and keeps it until `setCurrent` replaces it.
 */
#include "engine/storage/culture.h"

#include <array>
#include <cctype>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>

namespace engine {

namespace {

// One row of conventions. The marks are single bytes, so a separator that takes several bytes in
// UTF-8 does not fit here.
struct LanguageForm {
    const char* language;
    char decimalMark;
    char groupMark;
    Culture::DateOrder order;
    char dateSeparator;
};

using Order = Culture::DateOrder;
// Searched from the top by exact language code, so a code should appear once. The "en" row holds
// the day-first form; `named` changes it for American English.
constexpr std::array LANGUAGES{
    LanguageForm{"de", ',', '.', Order::DayMonthYear, '.'},
    LanguageForm{"fr", ',', ' ', Order::DayMonthYear, '/'},
    LanguageForm{"es", ',', '.', Order::DayMonthYear, '/'},
    LanguageForm{"it", ',', '.', Order::DayMonthYear, '/'},
    LanguageForm{"pt", ',', '.', Order::DayMonthYear, '/'},
    LanguageForm{"nl", ',', '.', Order::DayMonthYear, '-'},
    LanguageForm{"ru", ',', ' ', Order::DayMonthYear, '.'},
    LanguageForm{"pl", ',', ' ', Order::DayMonthYear, '.'},
    LanguageForm{"cs", ',', ' ', Order::DayMonthYear, '.'},
    LanguageForm{"tr", ',', '.', Order::DayMonthYear, '.'},
    LanguageForm{"da", ',', '.', Order::DayMonthYear, '-'},
    LanguageForm{"fi", ',', ' ', Order::DayMonthYear, '.'},
    LanguageForm{"nb", ',', ' ', Order::DayMonthYear, '.'},
    LanguageForm{"sv", ',', ' ', Order::YearMonthDay, '-'},
    LanguageForm{"ja", '.', ',', Order::YearMonthDay, '/'},
    LanguageForm{"zh", '.', ',', Order::YearMonthDay, '/'},
    LanguageForm{"en", '.', ',', Order::DayMonthYear, '/'},
};

std::string lower(std::string_view s) {
    std::string out(s);
    for (char& c : out)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return out;
}

// Reads up to `maxDigits` digits from the front of `s` and removes them. It takes no sign, and on
// false both `s` and `out` are untouched. The digit limit also keeps the value well inside an int,
// which is why the result of from_chars needs no check.
bool readInt(std::string_view& s, int& out, int maxDigits) {
    std::size_t n = 0;
    while (n < s.size() && n < static_cast<std::size_t>(maxDigits) &&
           std::isdigit(static_cast<unsigned char>(s[n])))
        ++n;
    if (n == 0) return false;
    std::from_chars(s.data(), s.data() + n, out);
    s.remove_prefix(n);
    return true;
}

// Removes `c` from the front when it is there; otherwise `s` stays as it was, so a caller can use
// it to test for an optional part.
bool take(std::string_view& s, char c) {
    if (s.empty() || s.front() != c) return false;
    s.remove_prefix(1);
    return true;
}

// The month is checked before it indexes DAYS. By the Gregorian rule 29 February passes for 2024
// and 2000 but not for 1900.
bool validDate(int y, int m, int d) {
    if (y < 1 || m < 1 || m > 12 || d < 1) return false;
    static constexpr int DAYS[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    const bool leap = (y % 4 == 0 && y % 100 != 0) || y % 400 == 0;
    return d <= DAYS[m - 1] + (m == 2 && leap ? 1 : 0);
}

std::string twoDigits(int v) {
    char buffer[16];
    std::snprintf(buffer, sizeof buffer, "%02d", v);
    return buffer;
}

} // namespace

// The encoding after the dot is cut off first and case is ignored: "en_US.UTF-8" becomes "en_us",
// then language "en" and region "us", and the name is rebuilt as "en-US". Apart from American
// English the region changes just the name, so "de-AT" formats exactly as "de" does.
Culture Culture::named(std::string_view tag) {
    const std::string t = lower(tag.substr(0, tag.find('.')));
    const std::string language = t.substr(0, t.find_first_of("-_"));
    const std::string region = t.size() > language.size() ? t.substr(language.size() + 1) : std::string();
    for (const LanguageForm& form : LANGUAGES) {
        if (language != form.language) continue;
        Culture c;
        c.name = form.language;
        if (!region.empty()) {
            c.name += '-';
            for (char r : region)
                c.name += static_cast<char>(std::toupper(static_cast<unsigned char>(r)));
        }
        c.decimalMark = form.decimalMark;
        c.groupMark = form.groupMark;
        c.dateOrder = form.order;
        c.dateSeparator = form.dateSeparator;
        // American English (also the bare language) writes month first with a 12-hour clock.
        if (language == "en" && (region.empty() || region == "us")) {
            c.dateOrder = Order::MonthDayYear;
            c.twelveHourClock = true;
        }
        return c;
    }
    return invariant();
}

// An empty variable counts as unset. The first one with text decides even when its language is
// unknown: LC_ALL=C gives the invariant culture although LANG says de_DE.
Culture Culture::fromEnvironment(const std::function<const char*(const char*)>& environment) {
    for (const char* variable : {"LC_ALL", "LC_NUMERIC", "LANG"}) {
        const char* value = environment ? environment(variable) : std::getenv(variable);
        if (value && *value) return named(value);
    }
    return invariant();
}

namespace {
std::optional<Culture>& currentCulture() {
    static std::optional<Culture> culture;
    return culture;
}
} // namespace

const Culture& Culture::current() {
    auto& c = currentCulture();
    if (!c) c = fromEnvironment();
    return *c;
}

void Culture::setCurrent(Culture culture) {
    currentCulture() = std::move(culture);
}

std::string Culture::fixed(double value, int decimals) const {
    // The largest double has 309 digits before the point, so 400 bytes leave room for a sign, the
    // mark and 89 decimals. A result that does not fit comes back as empty text.
    char buffer[400];
    const auto [end, ec] =
        std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed, decimals);
    std::string text(buffer, ec == std::errc() ? end : buffer);
    if (const auto dot = text.find('.'); dot != std::string::npos) text[dot] = decimalMark;
    return text;
}

std::optional<double> Culture::parseNumber(std::string_view text) const {
    std::string normal(text);
    // from_chars reads only '.', and only in the plain form: no leading '+'.
    for (char& c : normal) {
        // The culture's mark is tested first, so '.' is refused just where it is not the mark.
        // With ',' as the mark "1,5" reads as 1.5, while "1.234,5" is refused rather than misread.
        if (c == decimalMark)
            c = '.';
        else if (c == '.')
            return std::nullopt;
    }
    const char* first = normal.data();
    if (!normal.empty() && normal.front() == '+') ++first;
    double value = 0;
    const auto [end, ec] = std::from_chars(first, normal.data() + normal.size(), value);
    // A leftover character, such as the group mark in "1,234" under the invariant culture, stops
    // the read early and fails the `end` test. The last test is needed because from_chars also
    // accepts "inf" and "nan".
    if (ec != std::errc() || end != normal.data() + normal.size() || !std::isfinite(value))
        return std::nullopt;
    return value;
}

// Month-first dates are written without leading zeros, as in "12/5/2026"; the other orders pad day
// and month to two digits.
std::string Culture::dateTimeText(const CivilTime& t) const {
    const char sep = dateSeparator;
    std::string date;
    switch (dateOrder) {
    case Order::DayMonthYear:
        date = twoDigits(t.day) + sep + twoDigits(t.month) + sep + std::to_string(t.year);
        break;
    case Order::MonthDayYear:
        date = std::to_string(t.month) + sep + std::to_string(t.day) + sep + std::to_string(t.year);
        break;
    case Order::YearMonthDay:
        date = std::to_string(t.year) + sep + twoDigits(t.month) + sep + twoDigits(t.day);
        break;
    }
    if (!twelveHourClock)
        return date + ' ' + twoDigits(t.hour) + ':' + twoDigits(t.minute) + ':' + twoDigits(t.second);
    // Hours 0 and 12 both show as 12, told apart by AM and PM; 14 shows as 2 PM.
    const int hour12 = t.hour % 12 == 0 ? 12 : t.hour % 12;
    return date + ' ' + std::to_string(hour12) + ':' + twoDigits(t.minute) + ':' + twoDigits(t.second) +
           (t.hour < 12 ? " AM" : " PM");
}

// Consumes `s` from the left, piece by piece. Padding is not required, so "5/3/2026" and
// "05/03/2026" read alike, and ranges are checked at the end once the fields have their meaning.
std::optional<CivilTime> Culture::parseDateTime(std::string_view s) const {
    int a = 0, b = 0, c = 0;
    if (!readInt(s, a, 4) || !take(s, dateSeparator) || !readInt(s, b, 4) || !take(s, dateSeparator) ||
        !readInt(s, c, 4) || !take(s, ' '))
        return std::nullopt;
    CivilTime t;
    switch (dateOrder) {
    case Order::DayMonthYear:
        t.day = a, t.month = b, t.year = c;
        break;
    case Order::MonthDayYear:
        t.month = a, t.day = b, t.year = c;
        break;
    case Order::YearMonthDay:
        t.year = a, t.month = b, t.day = c;
        break;
    }
    if (!readInt(s, t.hour, 2) || !take(s, ':') || !readInt(s, t.minute, 2)) return std::nullopt;
    // Seconds may be left out and then stay 0, but a colon after the minutes must be followed by
    // digits.
    if (take(s, ':') && !readInt(s, t.second, 2)) return std::nullopt;
    if (twelveHourClock) {
        const std::string rest = lower(s);
        if (rest != " am" && rest != " pm") return std::nullopt;
        // Checked before the conversion below, which would otherwise turn 13 into 1. There 12 am
        // becomes 0, 12 pm stays 12 and 2 pm becomes 14.
        if (t.hour < 1 || t.hour > 12) return std::nullopt;
        t.hour = t.hour % 12 + (rest == " pm" ? 12 : 0);
    } else if (!s.empty()) {
        return std::nullopt;
    }
    if (!validDate(t.year, t.month, t.day) || t.hour > 23 || t.minute > 59 || t.second > 59)
        return std::nullopt;
    return t;
}

} // namespace engine
