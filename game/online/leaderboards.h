// game/online/leaderboards.h — the two boards the game reports to: experience points and the
// achieved event points.
#pragma once
#include <array>
#include <atomic>
#include <string>

class Leaderboards {
public:
    Leaderboards() = delete;

    class BoardID {
    public:
        /// The player's last fetched rank; -1 until one was fetched. Atomic: service completions
        /// write it while the header reads it every frame.
        std::atomic<int> cachedWorldRank{-1};
        std::string gameCenterID;
        std::string googlePlayGamesID;
        /// The id on this platform's service (the Game Center one only on iOS).
        [[nodiscard]] const std::string& getID() const { return googlePlayGamesID; }
    };

    static BoardID GLOBAL_WORLD_RANK_LEADERBOARD;
    static BoardID GLOBAL_EXPERIENCE_LEADERBOARD;
    /// Experience board first, then the world board.
    static const std::array<BoardID*, 2> leaderBoards;

    /// Takes the board ids from the online settings and forgets the cached ranks.
    static void configure();
};
