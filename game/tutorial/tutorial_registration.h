// game/tutorial/tutorial_registration.h — the score-server registration the tutorial starts for a
// player who has no id yet.
#pragma once
#include <optional>
#include <string>
#include <string_view>

namespace engine {
class Component;
}

namespace tutorial_registration {
inline constexpr const char* PREFIX = "ov_tut_";

/// With a stored id, logs "Logged in as: <name> with ID: <id>" and answers the empty text.
/// Otherwise stores and answers the new name ("user_" and a number from 1000 to 9999 without a
/// name, `prefix` and the stored name with one) and starts its registration, whose request belongs
/// to `owner` (it is dropped when `owner` goes away).
std::string registerPlayer(engine::Component& owner, std::string_view prefix = PREFIX);
} // namespace tutorial_registration
