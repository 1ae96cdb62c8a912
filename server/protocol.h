// server/protocol.h — the score server's requests, parsed from the query text the game sends: its URL
// escaping undone, every field validated and the request's hash checked against the shared secret.
// Pure (no I/O, no globals), so the tests and the fuzzer drive it directly.
#pragma once
#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace score {

enum class Endpoint { Register, AddScore, BoardReport, BoardRank, BoardTop };

/// The endpoint a request path names: the path ends in "/db/<file>" (the base address may add folders).
[[nodiscard]] std::optional<Endpoint> endpointForPath(std::string_view path);

inline constexpr std::size_t MAX_QUERY_BYTES = 8192;
inline constexpr std::size_t MAX_BODY_BYTES = 1024;
inline constexpr std::size_t MAX_NAME_BYTES = 64;
inline constexpr std::size_t MAX_ID_BYTES = 64;
inline constexpr int MAX_BOARD_COUNT = 100;

/// The score post's statistics after name, id, score and hash, in the order the game sends them.
inline constexpr std::array<const char*, 19> SNAPSHOT_FIELDS = {
    "car",     "money_balance", "distance",   "races",        "carsbought", "playtime", "cleanruns",
    "quests",  "stat_clicks",   "carssold",   "id_tag",       "testgroup",  "platform", "appversion",
    "userage", "usersex",       "currentcar", "studyanswers", "inventory"};

struct RegisterRequest {
    std::string name;
};

struct ScorePost {
    std::string name;
    std::string id;
    /// Decoded values of SNAPSHOT_FIELDS, same order; stored as received (invalid UTF-8 replaced).
    std::array<std::string, SNAPSHOT_FIELDS.size()> fields;
};

struct BoardReport {
    std::string board;
    std::string id;
    std::int64_t score = 0;
};

struct BoardRankQuery {
    std::string board;
    std::string id;
};

struct BoardTopQuery {
    std::string board;
    int count = 0;
    /// The player the entries are centred on; none for the top of the board.
    std::optional<std::string> around;
};

using Request = std::variant<RegisterRequest, ScorePost, BoardReport, BoardRankQuery, BoardTopQuery>;

/// Why a request is refused: the HTTP status and a reason for the log (never the secret or the hash).
struct Refusal {
    int status = 400;
    std::string reason;
};

using Parsed = std::variant<Request, Refusal>;

/// Parses the raw query text (after "?") and body of a request to `endpoint`, checking the hash of the
/// requests that carry one against `secret`.
[[nodiscard]] Parsed parseRequest(Endpoint endpoint, std::string_view query, std::string_view body,
                                  std::string_view secret);

/// One decoded "key=value" piece of a query.
struct QueryField {
    std::string key;
    std::string value;
};

/// Splits a query at "&" and undoes the game's escaping ("+" is a space, "%xx" a byte, either case);
/// none on a broken escape. Empty pieces are skipped.
[[nodiscard]] std::optional<std::vector<QueryField>> decodeQuery(std::string_view query);

/// The text the game hashes for a name: every character outside 7-bit ASCII (a UTF-8 sequence, or a
/// byte that starts none) becomes "?", one outside the basic plane "??" (two UTF-16 units).
[[nodiscard]] std::string asciiOf(std::string_view utf8);

/// SHA-256 of `text` as 64 lower-case hexadecimal digits.
[[nodiscard]] std::string sha256Hex(std::string_view text);

/// A player name: 1 to 64 bytes of valid UTF-8 without control characters.
[[nodiscard]] bool isValidName(std::string_view name);
/// A player id or board id: 1 to 64 of [A-Za-z0-9_-].
[[nodiscard]] bool isValidId(std::string_view id);

} // namespace score
