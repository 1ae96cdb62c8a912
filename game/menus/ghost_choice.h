// game/menus/ghost_choice.h — the camp's ghosts choice: one toggle per ghost the event offers (the
// best run, the last run, imported ghosts); the order they are switched on in is the order they
// race in, and the first one's gap shows in the race.
#pragma once
#include "engine/scene/component.h"
#include "engine/scene/object.h"
#include "game/ghosts/ghost_choice.h"

#include <string>
#include <vector>

namespace engine {
class Button;
class Image;
class SceneObject;
class Text;
} // namespace engine

class CampScreen;

class GhostChoiceUI : public engine::Component {
public:
    /// The panel shown in the camp only (the garage shares the car screen's object).
    engine::Ref<engine::SceneObject> panel;
    /// The camp's screen on the same object: the panel shows while it is open.
    engine::Ref<CampScreen> camp;
    /// One toggle per row, top down; rows beyond the offered ghosts hide. Each has an Image and a
    /// "Text" child.
    std::vector<engine::Ref<engine::Button>> toggles;
    /// "No ghost run yet" when the event offers none.
    engine::Ref<engine::Text> txtEmpty;

    [[nodiscard]] const std::vector<GhostChoice::Entry>& offered() const { return offered_; }
    [[nodiscard]] const std::vector<GhostChoice::Entry>& chosen() const { return chosen_; }
    /// Reads what the current event offers and what was chosen for it before (the best run alone
    /// when nothing was).
    void refresh();
    /// Fills the widget fields from the screen's tree (see `WIDGETS` in ghost_choice.cpp).
    void bindWidgets();

protected:
    void Start() override;
    void OnEnable() override;
    void Update() override;

private:
    void toggle(std::size_t row);
    void show();

    std::vector<GhostChoice::Entry> offered_;
    std::vector<GhostChoice::Entry> chosen_;
    std::string eventType_, eventName_;
    bool wired_ = false;
};
