#include "game/race/timer.h"

#include "engine/core/time.h"
#include "game/race/countdown.h"

// The clock's reset of gate progress must come before the gates light themselves from it, on
// scene start and on every restart: it starts (and so subscribes) before them.
timer::timer() {
    setExecutionOrder(-100);
}

bool timer::isGameActive() {
    return !gameFinished && !countdown::isCountDownActive();
}

void timer::Awake() {
    InGameScript::Awake();
    (void)&reset_;
    NUMBER_OF_CHECKPOINTS = 0;
    CURRENT_CHECKPOINT_TO_UNLOCK = 1;
}

void timer::Init() {
    CURRENT_CHECKPOINT_TO_UNLOCK = 1;
    pasttime = 0;
    gameFinished = false;
    roundCount = 0;
}

void timer::Update() {
    if (isGameActive()) pasttime += engine::Time::deltaTime();
}
