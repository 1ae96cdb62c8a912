// game/race/time_challenge.h — the rules of a time challenge: judged by the run's time alone.
#pragma once
#include "game/race/event_handler.h"

class TimeChallenge : public EventHandler::EventFunctions {
public:
    [[nodiscard]] std::string ToString() const override { return "Time Challenge"; }
    [[nodiscard]] Picture getSprite() const override;
    /// Two blanks and the stored best time, or "NEW".
    [[nodiscard]] std::string getHighScoreText() const override;
    [[nodiscard]] std::string getCurrentTime() const override;
    [[nodiscard]] std::string getCurrentPoints() const override { return {}; }
    void OnCheckPointTriggered(int checkPointNumber) override;
    /// Places by `time` against the first-place time: limits T, T + T/10, ... T + 8·T/10.
    [[nodiscard]] int getRanking(int earnedPoints, float time) const override;
    /// The time limit of `rank`.
    [[nodiscard]] std::string getRankRequirements(int rank) const override;
    [[nodiscard]] std::string getAchievedRankData() const override;

protected:
    /// Collisions damage the car without a message; the points do not depend on them.
    void doCollisionPointDeduction(int deduction) override;
    [[nodiscard]] int computeFinalPoints() const override;
};
