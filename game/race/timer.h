// game/race/timer.h — the race clock and the run's shared progress counters.
#pragma once
#include "engine/core/static_state.h"
#include "game/framework/in_game_script.h"

class timer : public InGameScript<timer> {
public:
    /// Gates in the scene, counted as they start (once per scene load).
    static inline int NUMBER_OF_CHECKPOINTS = 0;
    /// The gate to pass next; every gate of the round is passed once it exceeds the count.
    static inline int CURRENT_CHECKPOINT_TO_UNLOCK = 1;
    static inline bool gameFinished = false;

    /// Race time of the current run, s.
    float pasttime = 0;
    /// Rounds completed in the current run.
    int roundCount = 0;

    timer();

    [[nodiscard]] static int getNrOfCheckpoints() { return NUMBER_OF_CHECKPOINTS; }
    [[nodiscard]] static int getCurrentCheckpointToUnlock() { return CURRENT_CHECKPOINT_TO_UNLOCK; }
    [[nodiscard]] static bool isGameFinished() { return gameFinished; }
    static void incrementNumberOfCheckpoints() { ++NUMBER_OF_CHECKPOINTS; }
    static void incrementCurrentCheckpointToUnlock() { ++CURRENT_CHECKPOINT_TO_UNLOCK; }
    static void resetCurrentCheckpointToUnlock() { CURRENT_CHECKPOINT_TO_UNLOCK = 1; }
    /// Not finished and no countdown running: the clock, deductions and the standing check work.
    [[nodiscard]] static bool isGameActive();
    static void finishGame() { gameFinished = true; }

    void incrementRoundCount() { ++roundCount; }
    [[nodiscard]] int getRoundCount() const { return roundCount; }

protected:
    void Awake() override;
    void Init() override;
    void Update() override;

private:
    static inline engine::StaticReset reset_{[] {
        NUMBER_OF_CHECKPOINTS = 0;
        CURRENT_CHECKPOINT_TO_UNLOCK = 1;
        gameFinished = false;
    }};
};
