/*
 * Judges a race by its clock: the time gives the points, the place and the texts shown. Gates
 * bring only a message, and collision deductions do not enter the final points. Without a timer
 * the race time reads as 0, which the ranking treats as no result.
 */
#include "game/race/time_challenge.h"

#include "game/progression/xppoints.h"
#include "game/race/in_game_ui.h"
#include "game/race/timer.h"

namespace {
float raceTime() {
    const timer* clock = timer::Instance();
    return clock ? clock->pasttime : 0.0f;
}
} // namespace

Picture TimeChallenge::getSprite() const {
    return Eventresources::picture(&Eventresources::imgTypeTime);
}

std::string TimeChallenge::getHighScoreText() const {
    const float best = eventData.highscoreTime();
    return best != 0 ? "  " + Eventresources::getPreciseTimeString(best) : "NEW";
}

std::string TimeChallenge::getCurrentTime() const {
    return Eventresources::getPreciseTimeString(raceTime());
}

void TimeChallenge::OnCheckPointTriggered(int checkPointNumber) {
    (void)checkPointNumber;
    if (InGameUI* ui = InGameUI::Instance()) ui->showPointMessage("Checkpoint passed!");
}

void TimeChallenge::doCollisionPointDeduction(int deduction) {
    collisionDecrease.doPointDeductionWithoutMessage(*this, deduction);
}

int TimeChallenge::computeFinalPoints() const {
    return xppoints::computeTimeChallengePoints(eventData, raceTime());
}

int TimeChallenge::getRanking(int earnedPoints, float time) const {
    (void)earnedPoints;
    // Must come before the next comparison, or a run that was never finished would take first
    // place.
    if (time == 0) return 0;
    const float first = eventData.firstPlaceTime;
    if (time <= first) return 1;
    const float step = first / TIME_RANKING_DIVIDER;
    float limit = first;
    // Each pass raises the limit by one step. A first-place time of 55 s gives steps of 5.5 s, so
    // 62 s misses 60.5 for place 2 but is within 66 and takes place 3.
    for (int place = 2; place <= 9; ++place) {
        limit += step;
        if (time <= limit) return place;
    }
    return 10;
}

std::string TimeChallenge::getRankRequirements(int rank) const {
    const float first = eventData.firstPlaceTime;
    // Has to match the limits in getRanking: with 55 s for first place, rank 3 needs 66 s.
    return Eventresources::getPreciseTimeString(first + (first / TIME_RANKING_DIVIDER) *
                                                            static_cast<float>(rank - 1));
}

std::string TimeChallenge::getAchievedRankData() const {
    return Eventresources::getPreciseTimeString(raceTime());
}
