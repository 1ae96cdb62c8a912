// server/store.h — where the score server keeps players, posts and board scores. SQLite and PostgreSQL
// stores share this contract; every call is safe from any thread and from several processes at once.
#pragma once
#include "server/protocol.h"

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace score {

enum class Outcome {
    Ok,
    /// The player (or, for a rank, the player's score on the board) is not there.
    Unknown,
    /// Registration only: the id is already taken.
    Taken,
    /// A post whose name is not the one the id was registered with.
    WrongName,
    /// The database failed; `ScoreStore::problem()` says why.
    Failed
};

struct BoardRank {
    std::int64_t rank = 0;
    std::int64_t score = 0;
};

struct BoardEntry {
    std::int64_t rank = 0;
    std::string name;
    std::int64_t score = 0;
};

class ScoreStore {
public:
    virtual ~ScoreStore() = default;
    /// Adds a player under a new id; `Taken` when the id exists.
    [[nodiscard]] virtual Outcome registerPlayer(std::string_view id, std::string_view name) = 0;
    /// Keeps the post as the player's latest snapshot and among the player's `POSTS_KEPT` most recent
    /// posts (older ones go); `Unknown` for an unregistered id, `WrongName` when the post's name is not
    /// the id's registered name (nothing changes then).
    [[nodiscard]] virtual Outcome addPost(const ScorePost& post) = 0;
    /// The board keeps the player's highest score; `Unknown` for an unregistered id.
    [[nodiscard]] virtual Outcome reportScore(std::string_view board, std::string_view id,
                                              std::int64_t score) = 0;
    /// Rank 1 is the best score; equal scores share the better rank. `Unknown` without a score.
    [[nodiscard]] virtual Outcome rank(std::string_view board, std::string_view id, BoardRank& out) = 0;
    /// The best `count` entries, best first.
    [[nodiscard]] virtual Outcome top(std::string_view board, int count, std::vector<BoardEntry>& out) = 0;
    /// `count` entries centred on the player, moved inwards at either end of the board; `Unknown` when
    /// the player has no score there.
    [[nodiscard]] virtual Outcome around(std::string_view board, std::string_view id, int count,
                                         std::vector<BoardEntry>& out) = 0;
    /// The last database failure of the calling thread, for the log.
    [[nodiscard]] virtual std::string problem() const = 0;
};

/// How many of a player's posts are kept, the newest; the snapshot always holds the latest.
inline constexpr int POSTS_KEPT = 16;

/// Opens "sqlite:FILE" or a "postgresql://" / "postgres://" connection string and creates the schema when
/// it is missing (and the board counts when a board has scores but no counts yet); none with `error` set
/// when it cannot.
[[nodiscard]] std::unique_ptr<ScoreStore> openStore(std::string_view database, std::string& error);

/// Where the entries centred on `position` (0-based) start on a board of `total` entries.
[[nodiscard]] std::int64_t aroundStart(std::int64_t position, std::int64_t total, int count);

} // namespace score
