/*
 * Passes the end of a race on to callbacks registered by the scene, so callers need not know the
 * ghost store or the tutorial overlay. There is one slot for each, and a later registration
 * replaces the earlier one. With an empty slot, storeGhost logs a warning and leaveRace goes to
 * the main menu.
 */
#include "game/race/race_exit.h"

#include "engine/core/log.h"
#include "engine/core/static_state.h"
#include "game/events/scene_switch.h"

namespace {

struct Keeper {
    const void* owner = nullptr;
    race_exit::KeepRun keep;
};
Keeper keeper;
const void* tutorialOwner = nullptr;
race_exit::TutorialEnd tutorialEnd;
const engine::StaticReset resetKeeper{[] {
    keeper = {};
    tutorialOwner = nullptr;
    tutorialEnd = {};
}};

} // namespace

void race_exit::setRunKeeper(const void* owner, KeepRun keep) {
    keeper = {owner, std::move(keep)};
}

void race_exit::clearRunKeeper(const void* owner) {
    // If store B registers before store A clears, the owner is already B and A's call changes
    // nothing.
    if (keeper.owner == owner) keeper = {};
}

bool race_exit::storeGhost() {
    if (keeper.keep) return keeper.keep();
    engine::logWarning("[Race] No ghost component in the scene: the run is not kept as a ghost");
    return false;
}

void race_exit::setTutorialEnd(const void* owner, TutorialEnd end) {
    tutorialOwner = owner;
    tutorialEnd = std::move(end);
}

void race_exit::clearTutorialEnd(const void* owner) {
    if (tutorialOwner != owner) return;
    tutorialOwner = nullptr;
    tutorialEnd = {};
}

bool race_exit::tutorialExecuted() {
    return tutorialEnd.hasExecuted && tutorialEnd.hasExecuted();
}

void race_exit::leaveRace() {
    if (tutorialEnd.leaveRace)
        tutorialEnd.leaveRace();
    else
        scene_switch::toMainMenu();
}
