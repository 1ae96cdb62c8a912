// The records beside a ghost file, as JSON text.
#include "game/ghosts/distance_to_ghost.h"

#include <nlohmann/json.hpp>

#include <cstdint>
#include <limits>
#include <type_traits>

// The doubled braces make the library build an object with one key, so a list of 1 and 2 becomes
// {"Items":[1,2]}. A float that is NaN or infinite is dumped as null, which FromJson then refuses
// as not a number.
template <class T> std::string DistanceToGhost::JsonHelper::ToJson(const std::vector<T>& array) {
    return nlohmann::json{{"Items", array}}.dump();
}

// Yields the whole list or nothing: the first bad item ends the read and drops the items before
// it. `error` may be null, and it is written on failure alone, so after a success it still holds
// what the caller put there.
template <class T>
std::optional<std::vector<T>> DistanceToGhost::JsonHelper::FromJson(std::string_view json,
                                                                    std::string* error) {
    auto fail = [&](std::string why) -> std::optional<std::vector<T>> {
        if (error) *error = std::move(why);
        return std::nullopt;
    };
    const nlohmann::json doc = nlohmann::json::parse(json, nullptr, /*allow_exceptions=*/false);
    if (doc.is_discarded()) return fail("not JSON text");
    if (!doc.is_object()) return fail("not a JSON object");
    const auto items = doc.find("Items");
    // An object without its array (as an older build could leave it) holds no records.
    if (items == doc.end() || items->is_null()) return std::vector<T>{};
    if (!items->is_array()) return fail("\"Items\" is not an array");
    std::vector<T> out;
    out.reserve(items->size());
    for (std::size_t i = 0; i < items->size(); ++i) {
        const nlohmann::json& item = (*items)[i];
        if constexpr (std::is_integral_v<T>) {
            // The parser keeps whole numbers from 0 up as unsigned and negative ones as signed,
            // and is_number_integer() is true for both, hence the two branches. For a 32-bit int,
            // 2147483648 fails the first, -5 passes the second, and 3.0 is a floating number that
            // matches neither. Without the test, get<T>() would narrow a large value silently.
            const bool fits = (item.is_number_unsigned() &&
                               item.get<std::uint64_t>() <= std::uint64_t(std::numeric_limits<T>::max())) ||
                              (item.is_number_integer() && !item.is_number_unsigned() &&
                               item.get<std::int64_t>() >= std::int64_t(std::numeric_limits<T>::min()) &&
                               item.get<std::int64_t>() <= std::int64_t(std::numeric_limits<T>::max()));
            if (!fits) return fail("item " + std::to_string(i) + " is not a whole number in range");
        } else {
            if (!item.is_number()) return fail("item " + std::to_string(i) + " is not a number");
        }
        out.push_back(item.get<T>());
    }
    return out;
}

// The template bodies are in this source file, so other sources can link only against the element
// types instantiated here.
template std::string DistanceToGhost::JsonHelper::ToJson<int>(const std::vector<int>&);
template std::string DistanceToGhost::JsonHelper::ToJson<float>(const std::vector<float>&);
template std::optional<std::vector<int>> DistanceToGhost::JsonHelper::FromJson<int>(std::string_view,
                                                                                    std::string*);
template std::optional<std::vector<float>> DistanceToGhost::JsonHelper::FromJson<float>(std::string_view,
                                                                                        std::string*);
