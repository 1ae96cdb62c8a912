/*
 * Reads typed members of a JSON object and checks them against types and ranges. The typed readers
 * look their member up through find, which alone decides what a missing one means, then check the
 * value and either return it or report the problem and answer the fallback, null or an empty list.
 * The error texts are put together from the file's style before the lookup, because a missing
 * member may need them too. Vectors and colours build on numbers, which leaves the element checks
 * to numbersOf.
 */
#include "game/data/field_reader.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>

using nlohmann::json;

namespace {

std::string formatNumber(double v) {
    // %g keeps six significant digits and drops trailing zeros: 0.5 prints as "0.5", 1000000 as
    // "1e+06".
    char text[32];
    std::snprintf(text, sizeof text, "%g", v);
    return text;
}

bool finiteFloat(const json& v) {
    // JSON numbers are read as double here, so one too large for a float is refused before it is
    // narrowed.
    return v.is_number() && std::abs(v.get<double>()) <= 3.40282347e+38;
}

// "from 0 to 1", "above 0", "at least 2"; empty for any number.
std::string boundsText(const Bounds& b) {
    // An infinite bound means that side is open and goes unmentioned.
    const bool hasMin = b.min > -HUGE_VAL, hasMax = b.max < HUGE_VAL;
    if (hasMin && hasMax) return "from " + formatNumber(b.min) + " to " + formatNumber(b.max);
    if (hasMin) return (b.aboveMin ? "above " : "at least ") + formatNumber(b.min);
    if (hasMax) return "up to " + formatNumber(b.max);
    return {};
}

// "must be 3 numbers above 0 up to 100000", or "three numbers" in a style that spells counts.
std::string vectorText(const DataFileStyle& style, std::size_t count, const VectorBounds& b) {
    static const char* const SPELLED[] = {"zero", "one", "two", "three", "four"};
    std::string text = "must be ";
    text += style.spellCounts && count < std::size(SPELLED) ? SPELLED[count] : std::to_string(count);
    text += " numbers";
    if (b.positive) text += " above 0";
    // The default limit only says that the number fits a float, so it is left out. A limit of 5
    // without `positive` gives "must be 3 numbers from -5 to 5".
    if (b.limit < 3.40282347e+38f)
        text += (b.positive ? " up to " : " from -" + formatNumber(b.limit) + " to ") + formatNumber(b.limit);
    return text;
}

} // namespace

// An empty result is the only sign of refusal, so `count` has to be at least 1. One bad element
// refuses the whole list; no partial vector is returned.
std::vector<float> numbersOf(const json& value, std::size_t count, VectorBounds bounds) {
    if (!value.is_array() || value.size() != count) return {};
    for (const json& e : value)
        if (!finiteFloat(e) || (bounds.positive && e.get<double>() <= 0) ||
            std::abs(e.get<double>()) > bounds.limit)
            return {};
    std::vector<float> out;
    out.reserve(count);
    for (const json& e : value)
        out.push_back(e.get<float>());
    return out;
}

// The object and the error collector are held by reference and must outlive the reader. The error
// count is noted before the check below; since the collector is shared, ok() also turns false when
// another reader reports to it later.
FieldReader::FieldReader(const json& object, std::string path, DataFileErrors& errors)
    : object_(object), path_(std::move(path)), errors_(errors), errorsAtStart_(errors.count()) {
    if (!object_.is_object()) {
        errors_.report(path_.empty() ? errors_.style().topLevel : path_, errors_.style().words.notObject);
        valid_ = false;
    }
}

// With path "layouts[1]" the name "gates" gives "layouts[1].gates"; with an empty path it stays
// "gates".
std::string FieldReader::pathOf(std::string_view name) const {
    std::string p = path_;
    if (!p.empty()) p += '.';
    return p.append(name);
}

// `typeWord` is used only when a required member is missing and the style has no text for that.
// The pointer returned points into the object. A member whose value is JSON null counts as present
// and is left to the caller's type check.
const json* FieldReader::find(const char* name, Need need, const char* typeWord) {
    if (!valid_) return nullptr;
    const auto it = object_.find(name);
    if (it == object_.end()) {
        if (need == Need::Required) {
            const char* missing = errors_.style().words.missing;
            fail(name, missing ? missing : typeWord);
        }
        return nullptr;
    }
    return &*it;
}

const json* FieldReader::member(const char* name, Need need) {
    // No type is wanted here, so a style without a missing text gets a fixed one.
    return find(name, need, errors_.style().words.missing ? errors_.style().words.missing : "is missing");
}

std::string FieldReader::text(const char* name, std::string fallback, Need need, bool nonEmpty) {
    const char* wrong = errors_.style().words.notText;
    const json* value = find(name, need, wrong);
    if (!value) return fallback;
    // An empty text refused by `nonEmpty` gets the same words as a value of the wrong type.
    if (!value->is_string() || (nonEmpty && value->get_ref<const std::string&>().empty())) {
        fail(name, wrong);
        return fallback;
    }
    return value->get<std::string>();
}

int FieldReader::integer(const char* name, int fallback, int min, int max, Need need) {
    const DataFileStyle& style = errors_.style();
    // For 0 to 10 this reads "must be a whole number from 0 to 10" when the style names types in
    // ranges, otherwise "must be from 0 to 10". `wrong` may point into this string, so it has to
    // live until the last report.
    const std::string range = std::string(style.rangeNamesType ? style.words.notWhole : "must be") +
                              " from " + std::to_string(min) + " to " + std::to_string(max);
    const char* wrong = style.rangeNamesType ? range.c_str() : style.words.notWhole;
    const json* value = find(name, need, wrong);
    if (!value) return fallback;
    // Judged by how the number is written: 3.0 is parsed as floating point and refused.
    if (!value->is_number_integer()) {
        fail(name, wrong);
        return fallback;
    }
    // Unsigned values past the signed range would turn negative on a plain read.
    const bool tooBig = value->is_number_unsigned() && value->get<std::uint64_t>() > std::uint64_t{INT64_MAX};
    const std::int64_t n = tooBig ? INT64_MAX : value->get<std::int64_t>();
    // Compared in 64 bits before narrowing, so the cast to int cannot lose anything.
    if (n < min || n > max) {
        fail(name, range);
        return fallback;
    }
    return static_cast<int>(n);
}

double FieldReader::number(const char* name, double fallback, Bounds bounds, Need need) {
    const DataFileStyle& style = errors_.style();
    const std::string where = boundsText(bounds);
    const std::string range =
        where.empty() ? style.words.notNumber
                      : std::string(style.rangeNamesType ? style.words.notNumber : "must be") + " " + where;
    const char* wrong = style.rangeNamesType ? range.c_str() : style.words.notNumber;
    const json* value = find(name, need, wrong);
    if (!value) return fallback;
    if (!value->is_number()) {
        fail(name, wrong);
        return fallback;
    }
    const double n = value->get<double>();
    // With Bounds::above(0) a value of 0 is refused, with atLeast(0) it is accepted.
    if (!std::isfinite(n) || n < bounds.min || n > bounds.max || (bounds.aboveMin && n == bounds.min)) {
        fail(name, range);
        return fallback;
    }
    return n;
}

bool FieldReader::flag(const char* name, bool fallback) {
    // The null text is never used, because an optional member that is missing is not reported.
    const json* value = find(name, Need::Optional, nullptr);
    if (!value) return fallback;
    if (!value->is_boolean()) {
        fail(name, errors_.style().words.notFlag);
        return fallback;
    }
    return value->get<bool>();
}

const json* FieldReader::list(const char* name, Need need, const char* problem) {
    const char* wrong = problem ? problem : errors_.style().words.notList;
    const json* value = find(name, need, wrong);
    if (value && !value->is_array()) {
        fail(name, wrong);
        return nullptr;
    }
    return value;
}

const json* FieldReader::object(const char* name, Need need) {
    const char* wrong = errors_.style().words.notObject;
    const json* value = find(name, need, wrong);
    if (value && !value->is_object()) {
        fail(name, wrong);
        return nullptr;
    }
    return value;
}

std::vector<std::string> FieldReader::texts(const char* name) {
    std::vector<std::string> out;
    const json* value = list(name, Need::Optional, errors_.style().words.notTexts);
    if (!value) return out;
    for (std::size_t i = 0; i < value->size(); ++i) {
        // A refused entry leaves no gap, so later texts move up, while the error line names the
        // entry's index in the file.
        if ((*value)[i].is_string())
            out.push_back((*value)[i].get<std::string>());
        else
            errors_.report(indexedPath(pathOf(name), i), errors_.style().words.notText);
    }
    return out;
}

std::vector<float> FieldReader::numbers(const char* name, std::size_t count, Need need, VectorBounds bounds) {
    const DataFileStyle& style = errors_.style();
    const std::string wanted = vectorText(style, count, bounds);
    // When the style asks for the list first, a value that is no list gets the list's text; a
    // wrong count or element gets the vector's text in both cases.
    const json* value = style.vectorsNeedList ? list(name, need) : find(name, need, wanted.c_str());
    if (!value) return {};
    std::vector<float> out = numbersOf(*value, count, bounds);
    if (out.empty()) fail(name, wanted);
    return out;
}

engine::Vec3 FieldReader::vec3(const char* name, engine::Vec3 fallback, Need need, VectorBounds bounds) {
    const std::vector<float> v = numbers(name, 3, need, bounds);
    return v.empty() ? fallback : engine::Vec3(v[0], v[1], v[2]);
}

engine::Color FieldReader::color(const char* name, engine::Color fallback, Need need) {
    // No bounds are passed, so components outside 0 to 1 are accepted as they stand.
    const std::vector<float> v = numbers(name, 4, need);
    return v.empty() ? fallback : engine::Color(v[0], v[1], v[2], v[3]);
}
