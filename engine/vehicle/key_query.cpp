/*
 * Keeps one unowned pointer to the active input query for the whole program and falls back to a
 * query that reports nothing pressed, so callers of `current` need no null check. The settable
 * query answers from its stored maps.
 */
#include "engine/vehicle/key_query.h"

#include "engine/core/static_state.h"

namespace engine {

namespace {
class NoKeys final : public KeyQuery {
public:
    bool key(std::string_view) const override { return false; }
    bool keyDown(std::string_view) const override { return false; }
    float axis(std::string_view) const override { return 0; }
    bool mouseButton(int) const override { return false; }
};
const NoKeys noKeys;
const KeyQuery* currentQuery = nullptr;
const StaticReset resetQuery{[] { currentQuery = nullptr; }};
} // namespace

const KeyQuery& KeyQuery::current() { return currentQuery ? *currentQuery : noKeys; }
void KeyQuery::setCurrent(const KeyQuery* query) { currentQuery = query; }

float KeyState::axis(std::string_view name) const {
    auto it = axes_.find(name);
    return it == axes_.end() ? 0.0f : it->second;
}

bool KeyState::mouseButton(int button) const {
    // `find` leaves the map unchanged, so a button that was never set reads as not held.
    auto it = buttons_.find(button);
    return it != buttons_.end() && it->second;
}

} // namespace engine
