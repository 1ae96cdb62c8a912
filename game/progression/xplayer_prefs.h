// game/progression/xplayer_prefs.h — the typed facade over the secure store.
#pragma once
#include <optional>
#include <string>
#include <string_view>

/// Every value lives in the secure store as text; nothing is cached, and a read never writes.
/// An absent, empty or unreadable text answers the caller's default.
class XPlayerPrefs {
public:
    XPlayerPrefs() = delete;

    /// True when the text under `key` is non-empty.
    [[nodiscard]] static bool HasKey(std::string_view key);
    [[nodiscard]] static int GetInt(std::string_view key, int default_value);
    static void SetInt(std::string_view key, int value);
    [[nodiscard]] static float GetFloat(std::string_view key, float default_value);
    static void SetFloat(std::string_view key, float value);
    [[nodiscard]] static std::string GetString(std::string_view key, std::string_view default_value);
    static void SetString(std::string_view key, std::string_view value);

    /// The stored form of a float: "." decimal mark, the shortest digits that read back exactly.
    [[nodiscard]] static std::string floatToText(float value);
    /// The stored form first, then a form written by an older build in the device's culture
    /// (or with a decimal comma); none when neither reads as a finite number.
    [[nodiscard]] static std::optional<float> textToFloat(std::string_view text);
    /// Decimal digits with an optional leading minus; none when out of range or not such.
    [[nodiscard]] static std::optional<int> textToInt(std::string_view text);
};
