/*
 * Offers one event behind a medal lock. Start works out the lock and shows either the lock panel
 * or the open content, the first Update writes the unlock condition, and loadEvent checks the
 * stored lock again when the event is requested.
 */
#include "game/menus/load_specific_event.h"

#include "engine/scene/scene_object.h"
#include "engine/ui/text.h"
#include "game/events/scene_switch.h"
#include "game/framework/widget_binding.h"
#include "game/menus/select_cup.h"
#include "game/progression/dev_mode.h"

void LoadSpecificEvent::Start() {
    cupLocked = selectCup::computeCupLocking(unlockRequirement.get(), missingMedals);
    if (engine::SceneObject* lock = pnlLocked.get()) {
        lock->setActive(cupLocked);
        // The open content is found by position, as child 1 of the lock panel's parent, so
        // reordering those siblings would switch the wrong object.
        if (engine::SceneObject* parent = lock->parent())
            if (engine::SceneObject* open = parent->child(1)) open->setActive(!cupLocked);
    }
}

void LoadSpecificEvent::Update() {
    if (afterStartCalled) return;
    afterStartCalled = true;
    if (cupLocked)
        if (engine::Text* t = txtUnlockCondition.get())
            t->text = selectCup::unlockConditionText(unlockRequirement.get(), missingMedals);
}

void LoadSpecificEvent::loadEvent() {
    // The lock dates from Start but developer mode is read now, so switching it on later opens the
    // event although the lock panel still shows.
    if (cupLocked && !DevMode::isEnabled()) return;
    scene_switch::toEvent(Event);
}

namespace {
constexpr WidgetBinding<LoadSpecificEvent> WIDGETS[] = {
    widget<&LoadSpecificEvent::pnlLocked>("pnlLocked"),
    widget<&LoadSpecificEvent::txtUnlockCondition>("pnlLocked/txtUnlockCondition"),
};
} // namespace

void LoadSpecificEvent::bindWidgets() {
    ::bindWidgets<LoadSpecificEvent>(*this, WIDGETS);
}
