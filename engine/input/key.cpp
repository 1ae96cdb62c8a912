#include "engine/input/key.h"

#include <array>
#include <cctype>

namespace engine {

namespace {

constexpr std::array<std::string_view, KEY_COUNT> NAMES = {"none",
#define VAROK_KEY_NAME(id, name) name,
                                                           VAROK_KEYS(VAROK_KEY_NAME)
#undef VAROK_KEY_NAME
};

bool equalsIgnoringCase(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i)
        if (std::tolower(static_cast<unsigned char>(a[i])) != std::tolower(static_cast<unsigned char>(b[i])))
            return false;
    return true;
}

} // namespace

std::string_view keyName(Key key) {
    const auto i = static_cast<std::size_t>(key);
    return i < NAMES.size() ? NAMES[i] : std::string_view("none");
}

std::optional<Key> keyFromName(std::string_view name) {
    for (std::size_t i = 1; i < NAMES.size(); ++i)
        if (equalsIgnoringCase(NAMES[i], name)) return static_cast<Key>(i);
    return std::nullopt;
}

} // namespace engine
