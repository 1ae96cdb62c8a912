/*
 * Turns a list of position and rotation samples into JSON and back. Reading checks the outer shape
 * first and then one sample after another, and stops at the first fault with a message that says
 * where it is. The helpers object and number each fetch one member and follow the same convention
 * as fromJson: false with the error set, or true with the output filled.
 */
#include "tools/ghostfile/ghost_json.h"

#include <cmath>
#include <limits>

namespace ghost_json {
namespace {

bool number(const nlohmann::json& parent, const char* key, float& out, const std::string& where, std::string& error) {
    auto it = parent.find(key);
    if (it == parent.end() || !it->is_number()) {
        error = where + "." + key + " is missing or not a number";
        return false;
    }
    const double d = it->get<double>();
    // The range is tested on the double, since converting a value beyond the float range is
    // undefined. 1e39 is valid JSON but lies above the float limit of about 3.4e38, so it is
    // refused.
    if (!std::isfinite(d) || std::fabs(d) > std::numeric_limits<float>::max()) {
        error = where + "." + key + " does not fit a 32-bit float";
        return false;
    }
    out = static_cast<float>(d);
    return true;
}

bool object(const nlohmann::json& parent, const char* key, const nlohmann::json*& out, const std::string& where,
            std::string& error) {
    auto it = parent.find(key);
    if (it == parent.end() || !it->is_object()) {
        error = where + "." + key + " is missing or not an object";
        return false;
    }
    // Points into the parent without a copy, so it holds only while the parent lives unchanged.
    out = &*it;
    return true;
}

} // namespace

nlohmann::json toJson(const std::vector<PositionAndRotation>& samples) {
    nlohmann::json list = nlohmann::json::array();
    for (const PositionAndRotation& s : samples) {
        // The library writes a NaN or infinite value as null when dumping, and fromJson refuses
        // null as not a number.
        list.push_back({{"position", {{"x", s.position.x}, {"y", s.position.y}, {"z", s.position.z}}},
                        {"rotation", {{"x", s.rotation.x}, {"y", s.rotation.y}, {"z", s.rotation.z}, {"w", s.rotation.w}}}});
    }
    return {{"count", samples.size()}, {"samples", std::move(list)}};
}

bool fromJson(const nlohmann::json& j, std::vector<PositionAndRotation>& samples, std::string& error) {
    // Old content is dropped even on failure. After a fault further down, the list may hold the
    // samples before the bad one, so callers must go by the result.
    samples.clear();
    if (!j.is_object()) {
        error = "the top level is not an object";
        return false;
    }
    auto list = j.find("samples");
    if (list == j.end() || !list->is_array()) {
        error = "samples is missing or not an array";
        return false;
    }
    // Checked before the reserve below, so an oversized list is refused before memory is set aside
    // for it.
    if (list->size() > MAX_SAMPLES) {
        error = "more than " + std::to_string(MAX_SAMPLES) + " samples";
        return false;
    }
    if (auto count = j.find("count"); count != j.end()) {
        // The count must be stored as an unsigned integer: for two samples, parsed text may say 2,
        // but not 2.0 or "2".
        if (!count->is_number_unsigned() || count->get<std::uint64_t>() != list->size()) {
            error = "count does not match the " + std::to_string(list->size()) + " samples";
            return false;
        }
    }
    samples.reserve(list->size());
    for (std::size_t i = 0; i < list->size(); ++i) {
        // The helpers extend this prefix, giving messages such as "samples[3].rotation.w is
        // missing or not a number".
        const std::string where = "samples[" + std::to_string(i) + "]";
        const nlohmann::json& s = (*list)[i];
        if (!s.is_object()) {
            error = where + " is not an object";
            return false;
        }
        const nlohmann::json* p = nullptr;
        const nlohmann::json* r = nullptr;
        PositionAndRotation out;
        // The chain stops at the first failure, so error keeps the first fault, and p and r are
        // set before number reads through them.
        if (!object(s, "position", p, where, error) || !object(s, "rotation", r, where, error) ||
            !number(*p, "x", out.position.x, where + ".position", error) ||
            !number(*p, "y", out.position.y, where + ".position", error) ||
            !number(*p, "z", out.position.z, where + ".position", error) ||
            !number(*r, "x", out.rotation.x, where + ".rotation", error) ||
            !number(*r, "y", out.rotation.y, where + ".rotation", error) ||
            !number(*r, "z", out.rotation.z, where + ".rotation", error) ||
            !number(*r, "w", out.rotation.w, where + ".rotation", error))
            return false;
        samples.push_back(out);
    }
    return true;
}

} // namespace ghost_json
