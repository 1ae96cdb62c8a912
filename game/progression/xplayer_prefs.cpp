/*
 * Turns ints and floats into text for `SecurePrefs` and back, while strings pass as they are.
 * Reads share `readText`, which reports absent and empty text alike as nothing, so the getters
 * fall back to the caller's default. A number that is only partly readable counts as unreadable.
 */
#include "game/progression/xplayer_prefs.h"

#include "engine/storage/culture.h"
#include "engine/storage/store_session.h"

#include <charconv>
#include <cmath>
#include <limits>

namespace {

std::optional<std::string> readText(std::string_view key) {
    auto text = engine::SecurePrefs::read(key);
    // Storing an empty string therefore looks like having no key: `HasKey` says false and
    // `GetString` gives the default.
    if (!text || text->empty()) return std::nullopt;
    return text;
}

} // namespace

bool XPlayerPrefs::HasKey(std::string_view key) {
    return readText(key).has_value();
}

std::optional<int> XPlayerPrefs::textToInt(std::string_view text) {
    int value = 0;
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    // `from_chars` stops at the first character it cannot use, so the end check refuses "12a" and
    // "7.5" instead of returning 12 and 7.
    if (ec != std::errc() || end != text.data() + text.size()) return std::nullopt;
    return value;
}

std::string XPlayerPrefs::floatToText(float value) {
    char buffer[64];
    const auto [end, ec] = std::to_chars(buffer, buffer + sizeof buffer, value);
    // A failed conversion gives an empty text, which the getters treat as absent.
    return std::string(buffer, ec == std::errc() ? end : buffer);
}

std::optional<float> XPlayerPrefs::textToFloat(std::string_view text) {
    float value = 0;
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    // `from_chars` also reads "inf" and "nan", hence the finite check.
    if (ec == std::errc() && end == text.data() + text.size() && std::isfinite(value)) return value;
    // Older builds wrote the device's own form, so "55,25" must not become 5525 or nothing.
    static const engine::Culture decimalComma = engine::Culture::named("de");
    for (const engine::Culture* culture : {&engine::Culture::current(), &decimalComma}) {
        // The range is tested before the narrowing cast, and a NaN fails the comparison too.
        if (const auto number = culture->parseNumber(text);
            number && std::abs(*number) <= std::numeric_limits<float>::max())
            return static_cast<float>(*number);
    }
    return std::nullopt;
}

int XPlayerPrefs::GetInt(std::string_view key, int default_value) {
    const auto text = readText(key);
    if (!text) return default_value;
    return textToInt(*text).value_or(default_value);
}

void XPlayerPrefs::SetInt(std::string_view key, int value) {
    engine::SecurePrefs::write(key, std::to_string(value));
}

float XPlayerPrefs::GetFloat(std::string_view key, float default_value) {
    const auto text = readText(key);
    if (!text) return default_value;
    return textToFloat(*text).value_or(default_value);
}

void XPlayerPrefs::SetFloat(std::string_view key, float value) {
    engine::SecurePrefs::write(key, floatToText(value));
}

std::string XPlayerPrefs::GetString(std::string_view key, std::string_view default_value) {
    auto text = readText(key);
    return text ? std::move(*text) : std::string(default_value);
}

void XPlayerPrefs::SetString(std::string_view key, std::string_view value) {
    engine::SecurePrefs::write(key, value);
}
