#include "game/online/access_database.h"

#include "engine/core/log.h"
#include "game/progression/user_stats.h"

engine::Routine AccessDatabase::PostScores() {
    engine::logInfo("Post Scores of " + UserStats::GetPlayerName());
    engine::logWarning("[AccessDatabase] The score server is not connected in this build: scores not sent");
    co_return;
}
