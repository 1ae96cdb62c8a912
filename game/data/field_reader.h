// game/data/field_reader.h — typed access to the members of one JSON object of a data file. A
// missing required member, a wrong type or a value out of range writes one error line naming the
// field path ("layouts[1].gates[0].number") and answers the fallback, so the read goes on.
#pragma once
#include "engine/core/math.h"
#include "game/data/data_file.h"

#include <climits>
#include <cmath>
#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

enum class Need { Optional, Required };

/// The range a number must lie in; the default takes any finite number.
struct Bounds {
    double min = -HUGE_VAL;
    double max = HUGE_VAL;
    bool aboveMin = false; ///< `min` itself is refused
    static Bounds between(double min, double max) { return {min, max, false}; }
    static Bounds atLeast(double min) { return {min, HUGE_VAL, false}; }
    static Bounds above(double min) { return {min, HUGE_VAL, true}; }
};

/// What each number of a vector must be: above 0 when `positive`, never beyond ±`limit`.
struct VectorBounds {
    bool positive = false;
    float limit = 3.40282347e+38f; // FLT_MAX: every element fits a float
};

class FieldReader {
public:
    /// `object` is the value at `path` of the file `errors` reports for; an empty path is the file's
    /// own value. A value that is no object is reported once and every member reads as missing.
    FieldReader(const nlohmann::json& object, std::string path, DataFileErrors& errors);

    /// The member, or null: a missing required one is reported, an optional one answers null quietly.
    [[nodiscard]] const nlohmann::json* member(const char* name, Need need = Need::Optional);
    [[nodiscard]] bool has(const char* name) const { return valid_ && object_.contains(name); }

    [[nodiscard]] std::string text(const char* name, std::string fallback = {}, Need need = Need::Optional,
                                   bool nonEmpty = false);
    [[nodiscard]] std::string text(const char* name, Need need) { return text(name, {}, need); }
    [[nodiscard]] int integer(const char* name, int fallback, int min = INT_MIN, int max = INT_MAX,
                              Need need = Need::Optional);
    /// A finite number in `bounds`.
    [[nodiscard]] double number(const char* name, double fallback, Bounds bounds = {},
                                Need need = Need::Optional);
    [[nodiscard]] bool flag(const char* name, bool fallback);
    /// The member when it is a list; else null, after `problem` (or the style's text) if it is present.
    [[nodiscard]] const nlohmann::json* list(const char* name, Need need = Need::Optional,
                                             const char* problem = nullptr);
    [[nodiscard]] const nlohmann::json* object(const char* name, Need need = Need::Optional);
    /// The texts of a list; an entry that is not a text is reported and left out.
    [[nodiscard]] std::vector<std::string> texts(const char* name);
    /// `count` numbers in `bounds`, or an empty list after an error line.
    [[nodiscard]] std::vector<float> numbers(const char* name, std::size_t count, Need need = Need::Optional,
                                             VectorBounds bounds = {});
    [[nodiscard]] engine::Vec3 vec3(const char* name, engine::Vec3 fallback, Need need = Need::Optional,
                                    VectorBounds bounds = {});
    /// Red, green, blue and alpha.
    [[nodiscard]] engine::Color color(const char* name, engine::Color fallback, Need need = Need::Optional);

    /// No error line was written since this reader was made, and its value is an object.
    [[nodiscard]] bool ok() const { return valid_ && errors_.count() == errorsAtStart_; }
    [[nodiscard]] std::string pathOf(std::string_view name) const;
    [[nodiscard]] DataFileErrors& errors() { return errors_; }
    /// Reports `problem` for the member `name`.
    void fail(const char* name, std::string_view problem) { errors_.report(pathOf(name), problem); }

private:
    const nlohmann::json* find(const char* name, Need need, const char* typeWord);

    const nlohmann::json& object_;
    std::string path_;
    DataFileErrors& errors_;
    int errorsAtStart_;
    bool valid_ = true;
};

/// The value as `count` numbers in `bounds`; empty when it is not.
[[nodiscard]] std::vector<float> numbersOf(const nlohmann::json& value, std::size_t count,
                                           VectorBounds bounds);
