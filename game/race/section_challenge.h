// game/race/section_challenge.h — the rules judged by points: the section challenge keeps the base
// points less the driving faults; the competition averages them with the time points.
#pragma once
#include "game/race/event_handler.h"

class SectionChallenge : public EventHandler::EventFunctions {
public:
    static constexpr int TOO_SLOW_DECREASE = 20;
    static constexpr int REVERSE_DRIVING_DECREASE = 40;
    /// Throttle below this drives backwards.
    static constexpr float REVERSE_THROTTLE = -0.1f;

    PointDeduction tooSlowDecrease{"Too Slow"};
    PointDeduction reverseDriveDecrease{"Reverse Driving"};
    /// A reverse deduction was made and no forward throttle was given since.
    bool inReverseMode = false;

    [[nodiscard]] std::string ToString() const override { return "Section Challenge"; }
    [[nodiscard]] Picture getSprite() const override;
    /// "NEW" without a stored time, else the stored best points.
    [[nodiscard]] std::string getHighScoreText() const override;
    [[nodiscard]] std::string getCurrentTime() const override { return {}; }
    [[nodiscard]] std::string getCurrentPoints() const override { return formatPoints(); }
    /// Adds (base points − 1000) / gates to the running points.
    void OnCheckPointTriggered(int checkPointNumber) override;
    void OnUpdate() override;
    /// Places by points: limits B, B − B/10, ... B − 8·B/10.
    [[nodiscard]] int getRanking(int earnedPoints, float time) const override;
    [[nodiscard]] std::string getRankRequirements(int rank) const override;
    [[nodiscard]] std::string getAchievedRankData() const override;

protected:
    void OnVehicleTooSlow() override;
    [[nodiscard]] int computeFinalPoints() const override;
    [[nodiscard]] std::string formatPoints() const;

private:
    [[nodiscard]] int getPointsPerCheckPoint() const;
    void checkIfDrivingReverse();
};

class Competition : public SectionChallenge {
public:
    [[nodiscard]] std::string ToString() const override { return "Competition"; }
    [[nodiscard]] Picture getSprite() const override;
    [[nodiscard]] std::string getCurrentTime() const override;

protected:
    /// (base points + time points − deductions) / 2.
    [[nodiscard]] int computeFinalPoints() const override;
};
