/*
 * Finds the outermost non-blank characters of a reply, then copies the part between them only if
 * it passes the length and character checks.
 */
#include "game/online/server_replies.h"

namespace server_replies {

std::optional<std::string> playerId(std::string_view reply) {
    constexpr std::size_t MAX_ID = 64;
    constexpr std::string_view BLANKS = " \t\r\n";
    const auto first = reply.find_first_not_of(BLANKS);
    if (first == std::string_view::npos) return std::nullopt;
    // A non-blank exists here, so the last one is found too: " ab\n" gives positions 1 and 2,
    // length 2.
    const std::string_view id = reply.substr(first, reply.find_last_not_of(BLANKS) - first + 1);
    if (id.size() > MAX_ID) return std::nullopt;
    for (const char c : id) {
        const bool ok = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
                        c == '-' || c == '_';
        if (!ok) return std::nullopt;
    }
    return std::string(id);
}

} // namespace server_replies
