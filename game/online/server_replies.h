// game/online/server_replies.h — the registration reply of the score server, which nothing trusts.
#pragma once
#include <optional>
#include <string>
#include <string_view>

namespace server_replies {

/// The registration reply as a player id: trimmed of blanks and line ends, 1 to 64 letters,
/// digits, "-" or "_"; none otherwise (an error page, an empty reply).
[[nodiscard]] std::optional<std::string> playerId(std::string_view reply);

} // namespace server_replies
