// game/online/access_database.h — the score server client.
#pragma once
#include "engine/core/routine.h"

/// The registration and score requests are not connected to a server in this build: the routine
/// logs what it would post and that nothing was sent.
class AccessDatabase {
public:
    AccessDatabase() = delete;
    /// The score request with the player's statistics, to run as a background routine. Logs
    /// "Post Scores of <player name>", then the warning that the score server is not connected.
    [[nodiscard]] static engine::Routine PostScores();
};
