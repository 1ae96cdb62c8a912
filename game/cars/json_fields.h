// game/cars/json_fields.h — typed reading of data-file fields: every problem becomes one error
// line naming the file and the field path ("cars[1].carprize"), and the read goes on.
#pragma once
#include <nlohmann/json.hpp>

#include <climits>
#include <optional>
#include <string>
#include <string_view>

/// Reports problems of one data file.
class DataFileErrors {
public:
    explicit DataFileErrors(std::string file) : file_(std::move(file)) {}
    /// Logs `[cars] <file>: "<field>" <problem>`.
    void report(std::string_view field, std::string_view problem);
    /// Logs `[cars] <file>: <problem>` for problems of the whole file.
    void reportFile(std::string_view problem);
    [[nodiscard]] int count() const { return count_; }
    [[nodiscard]] const std::string& file() const { return file_; }

private:
    std::string file_;
    int count_ = 0;
};

/// Reads the members of one JSON object at `path`. A missing required member, a wrong type or a
/// value out of range is reported and answers the fallback; `ok()` tells whether any was.
class FieldReader {
public:
    FieldReader(const nlohmann::json& object, std::string path, DataFileErrors& errors);

    [[nodiscard]] std::string text(const char* name);
    [[nodiscard]] std::string text(const char* name, std::string fallback);
    [[nodiscard]] int integer(const char* name, int min = INT_MIN, int max = INT_MAX);
    [[nodiscard]] int integer(const char* name, int fallback, int min, int max);
    /// A finite number not below `min` (and above it when `exclusiveMin`).
    [[nodiscard]] double number(const char* name, double min, bool exclusiveMin = false);
    [[nodiscard]] double number(const char* name, double fallback, double min, bool exclusiveMin);
    [[nodiscard]] bool flag(const char* name, bool fallback);
    /// The member when it is an array (or an object), else null after an error line; a missing
    /// optional member answers null quietly.
    [[nodiscard]] const nlohmann::json* array(const char* name, bool required = true);
    [[nodiscard]] const nlohmann::json* object(const char* name, bool required = true);

    [[nodiscard]] bool ok() const { return errors_.count() == errorsAtStart_; }
    [[nodiscard]] std::string pathOf(std::string_view name) const;
    [[nodiscard]] DataFileErrors& errors() { return errors_; }

private:
    const nlohmann::json* find(const char* name, bool required);
    void fail(const char* name, std::string_view problem) { errors_.report(pathOf(name), problem); }

    const nlohmann::json& object_;
    std::string path_;
    DataFileErrors& errors_;
    int errorsAtStart_;
};

/// "cars[2]" from "cars" and 2.
[[nodiscard]] inline std::string indexedPath(const std::string& path, std::size_t index) {
    return path + "[" + std::to_string(index) + "]";
}

/// The JSON value of `text`, or none after an error line with the parser's position.
[[nodiscard]] std::optional<nlohmann::json> parseDataFile(std::string_view text, DataFileErrors& errors);
/// The file's bytes, or none after an error line; a file larger than `maxBytes`, or one that is
/// not a regular file (a pipe would never end), is refused unread.
[[nodiscard]] std::optional<std::string> readDataFile(const std::string& path, DataFileErrors& errors,
                                                      std::size_t maxBytes);
/// The same without the error line: `why` says what went wrong.
[[nodiscard]] std::optional<std::string> readBoundedFile(const std::string& path, std::size_t maxBytes,
                                                         std::string& why);
