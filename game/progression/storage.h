// game/progression/storage.h — persistent cells: one named value of the secure store each.
#pragma once
#include <chrono>
#include <optional>
#include <string>
#include <string_view>

/// A cell holds no copy of its value: every read goes to the secure store through
/// `XPlayerPrefs`, every write straight to it. `KEY` and `DEFAULT_VALUE` never change.
class Storage {
public:
    using DateTime = std::chrono::system_clock::time_point;

    class StoredInt {
    public:
        StoredInt(std::string key, int default_value) : KEY(std::move(key)), DEFAULT_VALUE(default_value) {}
        [[nodiscard]] int value() const;
        void setValue(int value) const;
        const std::string KEY;
        const int DEFAULT_VALUE;
    };

    class StoredFloat {
    public:
        StoredFloat(std::string key, float default_value)
            : KEY(std::move(key)), DEFAULT_VALUE(default_value) {}
        [[nodiscard]] float value() const;
        void setValue(float value) const;
        const std::string KEY;
        const float DEFAULT_VALUE;
    };

    class StoredString {
    public:
        StoredString(std::string key, std::string default_value)
            : KEY(std::move(key)), DEFAULT_VALUE(std::move(default_value)) {}
        [[nodiscard]] std::string value() const;
        void setValue(std::string_view value) const;
        const std::string KEY;
        const std::string DEFAULT_VALUE;
    };

    /// Kept to whole seconds, the default included.
    class StoredDate {
    public:
        StoredDate(std::string key, DateTime default_value)
            : KEY(std::move(key)), DEFAULT_VALUE(default_value) {}
        [[nodiscard]] DateTime value() const;
        void setValue(DateTime value) const;
        const std::string KEY;
        const DateTime DEFAULT_VALUE;
    };

    /// The stored form: ISO 8601 in UTC to whole seconds ("2026-12-23T14:05:09Z").
    [[nodiscard]] static std::string dateToText(DateTime value);
    /// The stored form, else the device culture's general form as older builds wrote it (local
    /// time); none when neither reads.
    [[nodiscard]] static std::optional<DateTime> textToDate(std::string_view text);
};
