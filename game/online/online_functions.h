// game/online/online_functions.h — signs the player in to the leaderboard service, reports both
// scores and fetches the player's rank on each board for the header to show.
#pragma once
#include "engine/core/static_state.h"
#include "engine/scene/component.h"
#include "game/online/leaderboards.h"

#include <string>

namespace engine {
class Text;
}

class OnlineFunctions : public engine::Component {
public:
    static constexpr const char* NO_SCORE_AVAILABLE = "-";

    /// The app's start-up hook: takes the board ids from the settings and, when a score server is
    /// configured, installs its leaderboard service (else the service stays an offline one).
    static void initSocialPlatform();
    [[nodiscard]] static bool isPlayerLoggedIn() { return authSucceeded; }
    /// Writes "-" while the board has no rank, else "#" and the rank; nothing without a text.
    static void getCachedLeaderBoardScore(const Leaderboards::BoardID& board, engine::Text* text);

protected:
    void Start() override;
    void Update() override;

private:
    static void authenticateUser();
    static void fetchAndUpdateScores();
    static void retrieveLeaderBoardScore(Leaderboards::BoardID& board);
    static void reportScore(long long score, const std::string& board);
    static inline bool authSucceeded = false;
    static inline engine::StaticReset reset_{[] { authSucceeded = false; }};
};
