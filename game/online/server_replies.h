// game/online/server_replies.h — reading the score server's reply texts. Nothing here trusts the
// server: a reply that is not what the protocol promises reads as none.
#pragma once
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace server_replies {

/// The registration reply as a player id: trimmed of blanks and line ends, 1 to 64 letters,
/// digits, "-" or "_"; none otherwise (an error page, an empty reply).
[[nodiscard]] std::optional<std::string> playerId(std::string_view reply);

struct Rank {
    int rank = 0;
    long long score = 0;
};
/// "<rank>\t<score>\n": the player's rank (1 = best) and score. The empty reply (no score on
/// the board) and anything malformed read as none.
[[nodiscard]] std::optional<Rank> rank(std::string_view reply);

struct Row {
    int rank = 0;
    std::string name;
    long long score = 0;
};
/// Lines of "<rank>\t<name>\t<score>\n", best first; malformed lines are left out, at most
/// `maxRows` are kept, and a name is cut to 64 bytes.
[[nodiscard]] std::vector<Row> topList(std::string_view reply, std::size_t maxRows = 100);

} // namespace server_replies
