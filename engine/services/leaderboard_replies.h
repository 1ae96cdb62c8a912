// engine/services/leaderboard_replies.h — reading the score server's board replies. Nothing here
// trusts the server: what the protocol does not promise reads as none.
#pragma once
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace engine::leaderboard_replies {

struct Rank {
    int rank = 0;
    long long score = 0;
};
/// "<rank>\t<score>\n": the rank (1 = best) and the score. The empty reply (no score on the
/// board) and anything malformed read as none.
[[nodiscard]] std::optional<Rank> rank(std::string_view reply);

struct Row {
    int rank = 0;
    std::string name;
    long long score = 0;
};
/// Lines of "<rank>\t<name>\t<score>\n", best first; malformed lines are left out, at most
/// `maxRows` kept, a name cut to 64 bytes.
[[nodiscard]] std::vector<Row> rows(std::string_view reply, std::size_t maxRows = 100);

} // namespace engine::leaderboard_replies
