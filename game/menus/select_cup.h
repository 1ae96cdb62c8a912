// game/menus/select_cup.h — a cup entry of the menu's cup list: cover, name, progress and
// lock, and its own list of event tiles that open by the medals won in the cup.
#pragma once
#include "engine/core/static_state.h"
#include "engine/scene/component.h"
#include "engine/scene/object.h"
#include "game/progression/xppoints.h"

#include <functional>
#include <optional>
#include <string>
#include <vector>

class selectEvent;
namespace engine {
class Button;
class Image;
class SceneObject;
class Text;
} // namespace engine

class selectCup : public engine::Component {
public:
    engine::Ref<engine::SceneObject> pnlCup;
    std::string CupName;
    /// `carModel` names of the cars allowed in the cup; empty allows all.
    std::vector<std::string> allowedCars;
    /// The cup whose medals open this one; none keeps it open.
    engine::Ref<selectCup> unlockRequirement;
    std::string texCover;
    engine::Ref<engine::Button> btnCup;
    engine::Ref<engine::Text> txtCupName, txtPercent;
    engine::Ref<engine::Image> imgCoverBox, imgProgress, imgTrophy;
    engine::Ref<engine::SceneObject> pnlLocked;
    engine::Ref<engine::Text> txtUnlockCondition;
    bool cupLocked = false;
    int missingMedals = 0;
    std::vector<engine::Ref<selectEvent>> events;
    bool afterStartCalled = false;

    /// The cup the player is in; none until a cup is opened. Lives for the app run.
    static inline std::optional<std::string> currentCupName;
    static inline bool carsAlreadyChecked = false;
    /// How the menu opens the event list of the current cup; set by the menu while it lives.
    static inline std::function<void()> openEventSelection;

    [[nodiscard]] bool isCupLocked() const { return cupLocked; }
    [[nodiscard]] std::vector<selectEvent*> getEvents() const;
    void setupEventReferences();
    [[nodiscard]] xppoints::ScoreStatistics calcCupStats() const;

    /// The shared unlock rule: truncated 14 % of the requirement cup's events, minus its medals.
    /// Writes `missing`; answers whether the entry is locked.
    static bool computeCupLocking(const selectCup* requirement, int& missing);
    /// The progress text and fill of a cup's statistics: "NEW" or "p%", with the trophy at 100.
    struct Progress {
        int percent = 0;
        std::string text;
        bool trophy = false;
    };
    [[nodiscard]] static Progress progressOf(const xppoints::ScoreStatistics& stats);
    /// The unlock text of a locked entry: empty while the requirement cup is itself locked.
    [[nodiscard]] static std::string unlockConditionText(const selectCup* requirement, int missing);

    void onCupClicked();

    /// Fills the widget fields from the component's tree (see `WIDGETS` in select_cup.cpp).
    void bindWidgets();

protected:
    void Awake() override;
    void Start() override;
    void Update() override;

private:
    void checkAllowedCars();
    static void checkCarsInGame();
    static inline engine::StaticReset reset_{[] {
        currentCupName.reset();
        carsAlreadyChecked = false;
        openEventSelection = nullptr;
    }};
};
