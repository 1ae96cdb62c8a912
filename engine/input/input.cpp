/*
 * Adds name lookup on top of the key queries and bounds checks to touch access, with empty answers
 * when no input layer is bound.
 */
#include "engine/input/input.h"

namespace engine {

namespace {

std::optional<Key> resolve(std::string_view name) {
    std::optional<Key> k = keyFromName(name);
    if (!k && Input::current()) Input::current()->reportUnknown("key", name);
    return k;
}

// Lets touches() return a reference even without an input layer.
const std::vector<Touch> NO_TOUCHES;

} // namespace

bool Input::getKey(std::string_view name) {
    const auto k = resolve(name);
    return k && getKey(*k);
}

bool Input::getKeyDown(std::string_view name) {
    const auto k = resolve(name);
    return k && getKeyDown(*k);
}

bool Input::getKeyUp(std::string_view name) {
    const auto k = resolve(name);
    return k && getKeyUp(*k);
}

Touch Input::getTouch(int index) {
    const auto& list = touches();
    // Checked while still signed, so a negative index cannot turn into a huge one.
    if (index < 0 || index >= static_cast<int>(list.size())) return {};
    return list[static_cast<std::size_t>(index)];
}

const std::vector<Touch>& Input::touches() {
    return s() ? s()->touches() : NO_TOUCHES;
}

} // namespace engine
