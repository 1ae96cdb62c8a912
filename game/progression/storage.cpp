/*
 * Connects typed cells to the secure store, passing each cell's `KEY` through `XPlayerPrefs` at
 * the moment of the call. Numbers and strings go through as they are, while dates become text when
 * written and are parsed when read. Parsing tries the fixed UTC form first and the device
 * culture's local form second. A date text that neither can read gives the cell's default.
 */
#include "game/progression/storage.h"

#include "engine/storage/culture.h"
#include "game/progression/xplayer_prefs.h"

#include <cstdio>
#include <ctime>

namespace {

using namespace std::chrono;

Storage::DateTime wholeSeconds(Storage::DateTime t) {
    // `floor` rounds toward the past, also before 1970: half a second before the epoch becomes -1
    // s, where a cast would give 0.
    return floor<seconds>(t);
}

std::optional<Storage::DateTime> fromUtc(const engine::CivilTime& c) {
    const year_month_day date{year{c.year}, month{static_cast<unsigned>(c.month)},
                              day{static_cast<unsigned>(c.day)}};
    if (!date.ok() || c.hour > 23 || c.minute > 59 || c.second > 59 || c.hour < 0 || c.minute < 0 ||
        c.second < 0)
        return std::nullopt;
    return sys_days{date} + hours{c.hour} + minutes{c.minute} + seconds{c.second};
}

std::optional<Storage::DateTime> fromLocal(const engine::CivilTime& c) {
    std::tm tm{};
    tm.tm_year = c.year - 1900;
    tm.tm_mon = c.month - 1;
    tm.tm_mday = c.day;
    tm.tm_hour = c.hour;
    tm.tm_min = c.minute;
    tm.tm_sec = c.second;
    // -1 lets `mktime` decide whether daylight saving applies on that date.
    tm.tm_isdst = -1;
    const std::time_t t = std::mktime(&tm);
    if (t == static_cast<std::time_t>(-1)) return std::nullopt;
    return system_clock::from_time_t(t);
}

} // namespace

std::string Storage::dateToText(DateTime value) {
    const auto t = wholeSeconds(value);
    const auto dayStart = floor<days>(t);
    const year_month_day date{dayStart};
    const hh_mm_ss clock{t - dayStart};
    char buffer[40];
    std::snprintf(buffer, sizeof buffer, "%04d-%02u-%02uT%02d:%02d:%02dZ", static_cast<int>(date.year()),
                  static_cast<unsigned>(date.month()), static_cast<unsigned>(date.day()),
                  static_cast<int>(clock.hours().count()), static_cast<int>(clock.minutes().count()),
                  static_cast<int>(clock.seconds().count()));
    return buffer;
}

std::optional<Storage::DateTime> Storage::textToDate(std::string_view text) {
    engine::CivilTime c;
    char zone = 0;
    int consumed = 0;
    const std::string s(text);
    // `%n` stores the length read but is not counted, hence 7 for eight targets. Comparing it with
    // the size refuses text after the `Z`. An impossible date in this form, such as 30 February,
    // returns none here and never reaches the culture parse.
    if (std::sscanf(s.c_str(), "%4d-%2d-%2dT%2d:%2d:%2d%c%n", &c.year, &c.month, &c.day, &c.hour, &c.minute,
                    &c.second, &zone, &consumed) == 7 &&
        zone == 'Z' && static_cast<std::size_t>(consumed) == s.size())
        return fromUtc(c);
    if (const auto local = engine::Culture::current().parseDateTime(text)) return fromLocal(*local);
    return std::nullopt;
}

int Storage::StoredInt::value() const {
    return XPlayerPrefs::GetInt(KEY, DEFAULT_VALUE);
}
void Storage::StoredInt::setValue(int value) const {
    XPlayerPrefs::SetInt(KEY, value);
}

float Storage::StoredFloat::value() const {
    return XPlayerPrefs::GetFloat(KEY, DEFAULT_VALUE);
}
void Storage::StoredFloat::setValue(float value) const {
    XPlayerPrefs::SetFloat(KEY, value);
}

std::string Storage::StoredString::value() const {
    return XPlayerPrefs::GetString(KEY, DEFAULT_VALUE);
}
void Storage::StoredString::setValue(std::string_view value) const {
    XPlayerPrefs::SetString(KEY, value);
}

Storage::DateTime Storage::StoredDate::value() const {
    const std::string text = XPlayerPrefs::GetString(KEY, {});
    if (!text.empty())
        if (const auto date = textToDate(text)) return *date;
    // Cut as `dateToText` cuts, so saving the default and reading it back gives an equal value.
    return wholeSeconds(DEFAULT_VALUE);
}

void Storage::StoredDate::setValue(DateTime value) const {
    XPlayerPrefs::SetString(KEY, dateToText(value));
}
