// engine/services/score_server_leaderboards.h — the desktop's leaderboard service: the game's own
// score server keeps the boards. The local user is signed in once the score server has given them
// an id (the game's registration stores it).
#pragma once
#include "engine/services/leaderboard.h"

#include <memory>

namespace engine {

class ScoreServerLeaderboards final : public LeaderboardService {
public:
    struct Config {
        std::string baseUrl; ///< ends in "/"
        std::string secret;  ///< mixed into the report hashes, never sent or logged
        std::function<std::string()> playerId, playerName;
        /// Polls a sign-in waits for the registration to store an id before it fails.
        int signInPolls = 600;
    };
    explicit ScoreServerLeaderboards(Config config);
    ~ScoreServerLeaderboards() override;

    void authenticate(Done done) override;
    [[nodiscard]] std::string localUserId() const override;
    void loadLocalScore(const std::string& board, ScoreDone done) override;
    void loadRows(const std::string& board, int count, bool aroundLocalUser, RowsDone done) override;
    void reportScore(long long score, const std::string& board, Done done) override;
    void poll() override;

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

} // namespace engine
