#include "game/online/online_functions.h"

#include "engine/core/log.h"
#include "engine/services/leaderboard.h"
#include "engine/services/score_server_leaderboards.h"
#include "engine/ui/text.h"
#include "game/online/online_settings.h"
#include "game/progression/user_stats.h"
#include "game/progression/xppoints.h"

#include <cstdio>

void OnlineFunctions::initSocialPlatform() {
    Leaderboards::configure();
    const OnlineSettings& s = OnlineSettings::current();
    if (!s.configured()) return; // the service stays the offline one (or a test's)
    engine::ScoreServerLeaderboards::Config config;
    config.baseUrl = s.baseUrl;
    config.secret = s.secret;
    config.playerId = [] { return UserStats::GetPlayerID(); };
    config.playerName = [] { return UserStats::GetPlayerName(); };
    engine::LeaderboardService::set(std::make_unique<engine::ScoreServerLeaderboards>(std::move(config)));
}

void OnlineFunctions::getCachedLeaderBoardScore(const Leaderboards::BoardID& board, engine::Text* text) {
    if (!text) return;
    const int rank = board.cachedWorldRank.load();
    char shown[16];
    if (rank < 1)
        std::snprintf(shown, sizeof shown, "%s", NO_SCORE_AVAILABLE);
    else
        std::snprintf(shown, sizeof shown, "#%d", rank);
    // Called every frame: the text is only written when it changes.
    if (text->text != shown) text->text = shown;
}

void OnlineFunctions::Start() {
    if (authSucceeded)
        fetchAndUpdateScores();
    else
        authenticateUser();
}

void OnlineFunctions::Update() {
    engine::LeaderboardService::current().poll();
}

void OnlineFunctions::authenticateUser() {
    engine::LeaderboardService::current().authenticate([](bool success) {
        if (success) {
            engine::logInfo("Social authentication succeeded");
            authSucceeded = true;
            fetchAndUpdateScores();
        } else {
            engine::logInfo("Social authentication failed");
            authSucceeded = false;
        }
    });
}

void OnlineFunctions::fetchAndUpdateScores() {
    for (Leaderboards::BoardID* board : Leaderboards::leaderBoards)
        retrieveLeaderBoardScore(*board);
    reportScore(xppoints::getScoreStatistics().achievedPoints,
                Leaderboards::GLOBAL_WORLD_RANK_LEADERBOARD.getID());
    reportScore(xppoints::NumberOfXPPoints(), Leaderboards::GLOBAL_EXPERIENCE_LEADERBOARD.getID());
}

void OnlineFunctions::retrieveLeaderBoardScore(Leaderboards::BoardID& board) {
    const std::string id = board.getID();
    engine::LeaderboardService::current().loadLocalScore(
        id, [&board, id](bool success, std::optional<engine::LeaderboardScore> score) {
            if (!success || !score) return;
            engine::logInfo("Fetched leaderboard rank " + std::to_string(score->rank) + " for " + id +
                            " with score " + score->formatted);
            if (score->rank > 0) board.cachedWorldRank = score->rank;
        });
}

void OnlineFunctions::reportScore(long long score, const std::string& board) {
    // The score server is the service on the desktop too, so the desktop reports as phones do.
    engine::logInfo("Attempt to report score " + std::to_string(score) + " to leaderboard " + board);
    engine::LeaderboardService::current().reportScore(score, board, [board](bool success) {
        engine::logInfo("Report to leaderboard " + board +
                        " finished with code: " + (success ? "success" : "fail"));
        if (!success) return;
        // The rank read at sign-in may have gone out before this score arrived (a new player has
        // none then): read it again so the header shows the rank the score earned.
        for (Leaderboards::BoardID* b : Leaderboards::leaderBoards)
            if (b->getID() == board) retrieveLeaderBoardScore(*b);
    });
}
