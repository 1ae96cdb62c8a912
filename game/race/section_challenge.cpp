/*
 * Scores a race by points. While driving, gates add to the running points, and going too slowly or
 * in reverse makes deductions. The final result does not use the running points: it starts from
 * the event's base points and subtracts the total deductions. The competition reuses all of this
 * but averages in points for the race time.
 */
#include "game/race/section_challenge.h"

#include "engine/scene/scene_object.h"
#include "engine/vehicle/vehicle_controller.h"
#include "game/progression/xppoints.h"
#include "game/race/carloader.h"
#include "game/race/in_game_ui.h"
#include "game/race/timer.h"

#include <string>

namespace {
float raceTime() {
    const timer* clock = timer::Instance();
    return clock ? clock->pasttime : 0.0f;
}

// Forward positive, backward negative; 0 without a car.
float throttleOfSpawnedCar() {
    const engine::VehicleController* vehicle = carloader::getSpawnedCarController();
    return vehicle ? vehicle->throttleInput : 0.0f;
}
} // namespace

Picture SectionChallenge::getSprite() const {
    return Eventresources::picture(&Eventresources::imgTypeSection);
}

std::string SectionChallenge::getHighScoreText() const {
    // The stored time, not the points, tells whether a result exists, so a finished run with 0
    // points shows "0" and not "NEW".
    return eventData.highscoreTime() == 0 ? "NEW" : std::to_string(eventData.highscorePoints());
}

std::string SectionChallenge::formatPoints() const {
    return std::to_string(currentPoints) + " Points";
}

int SectionChallenge::getPointsPerCheckPoint() const {
    const int gates = timer::NUMBER_OF_CHECKPOINTS;
    // Integer division drops the remainder: base 10000 with 1000 at the beginning and 8 gates
    // gives 1125 per gate. The test for no gates prevents a division by zero.
    return gates <= 0 ? 0 : (eventData.basePoints - POINTS_AT_BEGINNING) / gates;
}

void SectionChallenge::OnCheckPointTriggered(int checkPointNumber) {
    (void)checkPointNumber;
    const int points = getPointsPerCheckPoint();
    if (InGameUI* ui = InGameUI::Instance()) {
        std::string message = std::to_string(points); // built in steps: g++ 12 misreads "+" + string
        message.insert(0, 1, '+');
        ui->showPointMessage(message + " Points Checkpoint passed!");
    }
    currentPoints += points;
}

void SectionChallenge::OnVehicleTooSlow() {
    EventFunctions::OnVehicleTooSlow();
    tooSlowDecrease.doPointDeduction(*this, TOO_SLOW_DECREASE);
}

void SectionChallenge::OnUpdate() {
    EventFunctions::OnUpdate();
    checkIfDrivingReverse();
}

// Charges once per spell of reversing. The mode ends only on forward throttle, so releasing the
// pedal and reversing again costs nothing more.
void SectionChallenge::checkIfDrivingReverse() {
    const float throttle = throttleOfSpawnedCar();
    if (inReverseMode) {
        if (throttle > 0) inReverseMode = false;
        return;
    }
    // Both conditions must hold: reverse throttle below the minimum speed is not charged yet, but
    // will be once the speed is reached.
    if (throttle < REVERSE_THROTTLE && currentSpeed >= MINIMUM_SPEED) {
        inReverseMode = true;
        reverseDriveDecrease.doPointDeduction(*this, REVERSE_DRIVING_DECREASE);
    }
}

int SectionChallenge::computeFinalPoints() const {
    return eventData.basePoints - totalEventDeductions;
}

int SectionChallenge::getRanking(int earnedPoints, float time) const {
    // A time of 0 means no finished run, so it comes before any look at the points.
    if (time == 0) return 0;
    // Must precede the comparison with the base, or an event with base 0 would give first place
    // for 0 points.
    if (earnedPoints == 0) return 10;
    const int base = eventData.basePoints;
    if (earnedPoints >= base) return 1;
    const int step = base / POINT_RANKING_STEP_DIVIDER;
    int limit = base;
    // Each pass lowers the limit by one step. With base 10000 and step 1000, 8500 points miss 9000
    // for place 2 but reach 8000, so the place is 3.
    for (int place = 2; place <= 9; ++place) {
        limit -= step;
        if (earnedPoints >= limit) return place;
    }
    return 10;
}

std::string SectionChallenge::getRankRequirements(int rank) const {
    const int base = eventData.basePoints;
    // Has to match the limits in getRanking: base 10000 gives 8000 for rank 3.
    return std::to_string(base - (rank - 1) * (base / POINT_RANKING_STEP_DIVIDER)) + " Points";
}

std::string SectionChallenge::getAchievedRankData() const {
    return std::to_string(getEarnedPoints()) + " Points";
}

Picture Competition::getSprite() const {
    return Eventresources::picture(&Eventresources::imgTypeCompetition);
}

std::string Competition::getCurrentTime() const {
    return Eventresources::getPreciseTimeString(raceTime());
}

int Competition::computeFinalPoints() const {
    const int timePoints = xppoints::computeTimeChallengePoints(eventData, raceTime());
    // The deductions are halved along with the sum: base 10000, time points 8000 and deductions
    // 1000 give 8500.
    return (eventData.basePoints + timePoints - totalEventDeductions) / 2;
}
