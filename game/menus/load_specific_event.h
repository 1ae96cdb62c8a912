// game/menus/load_specific_event.h — a single event offered directly in the menu, behind
// the same medal lock as a cup.
#pragma once
#include "engine/scene/component.h"
#include "engine/scene/object.h"
#include "game/events/select_event.h"

class selectCup;
namespace engine {
class SceneObject;
class Text;
} // namespace engine

class LoadSpecificEvent : public engine::Component {
public:
    selectEvent::Event Event;
    engine::Ref<selectCup> unlockRequirement;
    engine::Ref<engine::SceneObject> pnlLocked;
    engine::Ref<engine::Text> txtUnlockCondition;
    bool cupLocked = false;
    int missingMedals = 0;
    bool afterStartCalled = false;

    /// Makes the entry's event current and loads its race through the loading screen; nothing
    /// while locked, unless developer mode is on. Keeps the current cup.
    void loadEvent();

    /// Fills the widget fields from the component's tree (see `WIDGETS` in load_specific_event.cpp).
    void bindWidgets();

protected:
    void Start() override;
    void Update() override;
};
