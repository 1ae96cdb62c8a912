// game/race/game_finish.h — the finish screen: the run's result computed and stored once, then
// played frame by frame (typewriter summary, ten place boxes, the money won, the medal).
#pragma once
#include "engine/core/math.h"
#include "engine/scene/object.h"
#include "game/framework/in_game_script.h"
#include "game/race/run_result.h"

#include <string>
#include <vector>

namespace engine {
class Button;
class Image;
class SceneObject;
class Text;
} // namespace engine

class GameFinish : public InGameScript<GameFinish> {
public:
    static constexpr int NR_PLACE_BOXES = 10;
    /// The first state of the finish screen; `Init` parks the screen before it.
    static constexpr int FIRST_ANIMATION_STATE = 0;
    static constexpr int LAST_ANIMATION_STATE = 15;

    // Widgets, configured in the scene; any of them may be missing.
    /// Labels and values of the summary.
    engine::Ref<engine::Text> Points, PointsValue;
    engine::Ref<engine::Text> txtEventType, txtEventName, price, txtRanking, txtPrice;
    engine::Ref<engine::Image> imgMedal, imgTrennlinie, imgEventBorder;
    engine::Ref<engine::Button> btnRestart, btnContinue, btnSkip;
    /// Opens the splits page; shown with the continue button.
    engine::Ref<engine::Button> btnSplits;
    /// Places 1 to 10; each has an image and the child texts "txtPosition" and "txtScore".
    std::vector<engine::Ref<engine::SceneObject>> placeBoxes;
    engine::Color defaultRankBoxColor{0.3f, 0.3f, 0.3f, 1};

    int finishScreenAnimationState = 5;
    /// Characters of the current typewriter text written so far.
    int writeTextIndex = 0;
    /// The whole label and value columns, every line ending in "\n".
    std::string stringText, stringValue;
    bool skipped = false;
    /// Start of the next label and value line.
    int pointsIndex = 0, valueIndex = 0;
    int earnedPoints = 0, ranking = 0, earnedMoney = 0;
    /// The run's result as computed in its first finished frame.
    RunResult result;
    /// The result of this run has been computed (and stored).
    bool finishPanelShown = false;
    /// The result of this run is on disk: money, best time, best points and experience together.
    bool resultSaved = false;

    /// Fills the widget fields from the finish panel of the race screen "HUD" (see `WIDGETS` in
    /// game_finish.cpp).
    void bindWidgets();

protected:
    void Init() override;
    void Start_() override;
    void Update() override;

private:
    void setupFinishPanel();
    void show3RankingPlaces();
    void summaryTimeChallenge();
    void summarySectionChallenge();
    void summaryCompetition();
    /// Stores `result` (see `storeResult`), then reports it to analytics and the score server.
    void storeUpdatedEventData();
    /// One typewriter step of `text` into `target`; true once the text is complete.
    bool writeText(const std::string& text, const engine::Ref<engine::Text>& target);
    void animateFinishScreen();
    /// The line of `column` that starts at `from`, with its line break.
    static std::string lineAt(const std::string& column, int from);
    void onRestart();
    void onContinue();
};
