/*
 * Holds the two leaderboards' ids and last known ranks. The ids are empty until configure copies
 * them from the online settings, so it has to run before a board is used with the service. The
 * ranks go back to -1 in the static reset.
 */
#include "game/online/leaderboards.h"

#include "engine/core/static_state.h"
#include "game/online/online_settings.h"

Leaderboards::BoardID Leaderboards::GLOBAL_WORLD_RANK_LEADERBOARD;
Leaderboards::BoardID Leaderboards::GLOBAL_EXPERIENCE_LEADERBOARD;
// Pointers, not copies, so a rank written through the list is seen on the named board.
const std::array<Leaderboards::BoardID*, 2> Leaderboards::leaderBoards{&GLOBAL_EXPERIENCE_LEADERBOARD,
                                                                       &GLOBAL_WORLD_RANK_LEADERBOARD};

namespace {
engine::StaticReset resetRanks{[] {
    for (Leaderboards::BoardID* b : Leaderboards::leaderBoards)
        b->cachedWorldRank = -1;
}};
} // namespace

void Leaderboards::configure() {
    const OnlineSettings& s = OnlineSettings::current();
    // Our score server is the service on every platform, so both ids are its board names.
    GLOBAL_WORLD_RANK_LEADERBOARD.gameCenterID = GLOBAL_WORLD_RANK_LEADERBOARD.googlePlayGamesID =
        s.worldBoard;
    GLOBAL_EXPERIENCE_LEADERBOARD.gameCenterID = GLOBAL_EXPERIENCE_LEADERBOARD.googlePlayGamesID =
        s.experienceBoard;
}
