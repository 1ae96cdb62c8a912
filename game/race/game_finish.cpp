/*
 * Waits for timer::gameFinished, then computes and stores the run's result, fills the place boxes
 * and plays the summary. The first finished frame does the computing; later frames each move a
 * state machine by at most one step. States 0 and 1 alternate to type the label and value columns
 * line by line, 5 and 6 type the prize, 8 to 10 swap the skip button for the others, and 14 shows
 * the medal. The typing states share writeTextIndex, so one text must be complete before the next
 * begins. Init has to reset the counters and texts before another run.
 */
#include "game/race/game_finish.h"

#include "engine/core/log.h"
#include "engine/scene/scene_object.h"
#include "engine/services/analytics.h"
#include "engine/ui/button.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"
#include "game/cars/ads_utils.h"
#include "game/events/eventresources.h"
#include "game/events/scene_switch.h"
#include "game/events/select_event.h"
#include "game/framework/widget_binding.h"
#include "game/online/access_database.h"
#include "game/progression/money.h"
#include "game/race/event_handler.h"
#include "game/race/race_exit.h"
#include "game/race/run_splits.h"
#include "game/race/section_challenge.h"
#include "game/race/timer.h"

namespace {
void setActive(engine::Component* widget, bool active) {
    if (widget) widget->sceneObject().setActive(active);
}
void setText(const engine::Ref<engine::Text>& target, const std::string& text) {
    if (engine::Text* t = target.get()) t->text = text;
}
// Without a timer in the scene the time counts as 0.
float raceTime() {
    const timer* clock = timer::Instance();
    return clock ? clock->pasttime : 0.0f;
}
// Null when the child or its Text is missing, so callers test the result before writing to it.
engine::Text* childText(const engine::SceneObject& box, const char* name) {
    engine::SceneObject* child = box.findDeep(name);
    return child ? child->getComponent<engine::Text>() : nullptr;
}
} // namespace

void GameFinish::Init() {
    finishPanelShown = false;
    resultSaved = false;
    pointsIndex = valueIndex = writeTextIndex = 0;
    finishScreenAnimationState = 5;
    // writeText appends to these texts, so anything left in them would stand in front of the next
    // run's summary.
    for (const auto* text : {&Points, &PointsValue, &txtPrice, &price})
        setText(*text, "");
    setActive(imgTrennlinie.get(), false);
    skipped = false;
}

void GameFinish::Start_() {
    if (placeBoxes.size() != NR_PLACE_BOXES) engine::logError("Broken UI config. We expect 10 place boxes.");
    for (const auto& box : placeBoxes)
        if (!box) engine::logError("Broken UI config. pBox must not be null.");
    // The listeners hold a Ref and test it at each click instead of relying on a bare this
    // pointer.
    const engine::Ref<GameFinish> self(this);
    if (engine::Button* b = btnRestart.get())
        b->onClick.addListener([self] {
            if (self) self->onRestart();
        });
    if (engine::Button* b = btnContinue.get())
        b->onClick.addListener([self] {
            if (self) self->onContinue();
        });
    if (engine::Button* b = btnSkip.get())
        b->onClick.addListener([self] {
            if (self) self->skipped = true;
        });
}

// The ghost is stored before the advert is requested, and the restart waits for the advert's
// callback. The callback ignores its result, so the run restarts whatever became of the advert.
// The pause menu is looked up inside the callback, at the moment it is needed.
void GameFinish::onRestart() {
    race_exit::storeGhost();
    AdsUtils::showAdOnEventEnd([](AdsUtils::UShowResult) {
        if (MenuPause* menu = MenuPause::Instance())
            menu->restartChallenge();
        else
            engine::logError("[GameFinish] No pause menu in the scene: the run cannot restart");
    });
}

void GameFinish::onContinue() {
    race_exit::storeGhost();
    // The tutorial's race skips the advert and ends through the tutorial's after-race message.
    if (race_exit::tutorialExecuted()) {
        race_exit::leaveRace();
        return;
    }
    AdsUtils::showAdOnEventEnd([](AdsUtils::UShowResult) { scene_switch::toMainMenu(); });
}

void GameFinish::Update() {
    if (!timer::gameFinished) return;
    if (finishPanelShown) {
        animateFinishScreen();
        return;
    }
    // Set before the work below, so the result is computed and stored in a single frame until Init
    // clears the flag.
    finishPanelShown = true;
    // Has to run before show3RankingPlaces, which compares each place with the ranking set here.
    setupFinishPanel();
    show3RankingPlaces();
    finishScreenAnimationState = FIRST_ANIMATION_STATE;
    // Only skip is offered while the summary plays; states 8 to 10 bring the other buttons back.
    setActive(btnSkip.get(), true);
    setActive(btnRestart.get(), false);
    setActive(btnContinue.get(), false);
    setActive(btnSplits.get(), false);
}

void GameFinish::setupFinishPanel() {
    const EventHandler::EventFunctions* rules = EventHandler::getRunningEvent();
    // Nothing is computed or stored without rules, but Update still starts the animation, so the
    // restart and continue buttons appear and the player can leave the screen.
    if (!rules) {
        engine::logError("[GameFinish] No running event: no result");
        return;
    }
    RunSplits* splits = RunSplits::Instance();
    result = computeResult(*rules, raceTime(), splits ? splits->finishSplits() : std::vector<float>{});
    earnedPoints = result.earnedPoints;
    ranking = result.ranking;
    earnedMoney = result.earnedMoney;
    const selectEvent::Event& event = rules->eventData;
    stringText.clear();
    stringValue.clear();
    switch (event.eventType) {
    case selectEvent::EventType::section:
        summarySectionChallenge();
        break;
    case selectEvent::EventType::competition:
        summaryCompetition();
        break;
    case selectEvent::EventType::time:
        summaryTimeChallenge();
        break;
    // The columns stay empty here, so the animation passes through states 0 and 1 in one frame
    // each. The event's type and name are still shown and the result still goes to storage.
    default:
        engine::logError("Invalid event type");
        break;
    }
    setText(txtEventType, event.getEventType());
    setText(txtEventName, event.eventName);
    storeUpdatedEventData();
}

void GameFinish::summaryTimeChallenge() {
    // The summary methods use the running event without a null check; setupFinishPanel calls them
    // only after it has found one.
    const int base = EventHandler::getRunningEvent()->eventData.basePoints;
    stringText = "Your Time\nBase Points\nTime Bonus\n";
    // The time bonus is what the earned points hold beyond the base: 1200 earned on a base of 1000
    // gives 200, and fewer points than the base give a negative bonus.
    stringValue = Eventresources::getPreciseTimeString(raceTime()) + "\n" + std::to_string(base) + "\n" +
                  Eventresources::formatSigned(earnedPoints - base) + "\n";
}

namespace {
/// Collisions, reverse driving and standing still, each as "-N\n".
std::string faultLines(const EventHandler::EventFunctions& rules) {
    // Reverse and standing deductions are read from SectionChallenge. Rules that do not derive
    // from it get "-0" for both, so the result has three lines in every case and stays level with
    // the three fault labels.
    const auto* section = dynamic_cast<const SectionChallenge*>(&rules);
    const int reverse = section ? section->reverseDriveDecrease.getTotalDeduction() : 0;
    const int tooSlow = section ? section->tooSlowDecrease.getTotalDeduction() : 0;
    std::string lines;
    for (const int total : {rules.collisionDecrease.getTotalDeduction(), reverse, tooSlow}) {
        lines += '-';
        lines += std::to_string(total);
        lines += '\n';
    }
    return lines;
}
} // namespace

void GameFinish::summarySectionChallenge() {
    const auto& rules = *EventHandler::getRunningEvent();
    stringText = "Base Points\nCollisions\nSetting Back\nIdle Time\n";
    stringValue = std::to_string(rules.eventData.basePoints) + "\n" + faultLines(rules);
}

void GameFinish::summaryCompetition() {
    const auto& rules = *EventHandler::getRunningEvent();
    const int base = rules.eventData.basePoints;
    stringText = "Your Time\nBase Points\nTime Bonus\nMedal Bonus\nCollisions\nSetting Back\nIdle Time\n";
    // The faults have lines of their own, so the deductions are added back to leave the time bonus
    // alone: 1050 earned, 150 deducted and a base of 1000 give 1050 + 150 - 1000 = 200. The medal
    // bonus is the money beyond the earned points: 1550 in money would make it 500.
    stringValue = Eventresources::getPreciseTimeString(raceTime()) + "\n" + std::to_string(base) + "\n" +
                  Eventresources::formatSigned(earnedPoints + rules.getTotalDeductions() - base) + "\n" +
                  Money::moneyToString(earnedMoney - earnedPoints) + "\n" + faultLines(rules);
}

// Fills all the place boxes. The box of the achieved place shows the run's own data in black on
// white, the others show what their place requires. A ranking of 0 matches no box, so none is
// highlighted.
void GameFinish::show3RankingPlaces() {
    const EventHandler::EventFunctions* rules = EventHandler::getRunningEvent();
    if (!rules) return;
    for (int place = 1; place <= NR_PLACE_BOXES; ++place) {
        // A broken box list was reported at start; its missing boxes are left out.
        const auto index = static_cast<std::size_t>(place - 1);
        engine::SceneObject* box = index < placeBoxes.size() ? placeBoxes[index].get() : nullptr;
        if (!box) continue;
        const bool achieved = place == ranking;
        engine::Text* position = childText(*box, "txtPosition");
        engine::Text* score = childText(*box, "txtScore");
        const engine::Color textColor = achieved ? engine::Color::black() : engine::Color::white();
        if (auto* image = box->getComponent<engine::Image>())
            image->color = achieved ? engine::Color::white() : defaultRankBoxColor;
        if (position) {
            position->text = std::to_string(place) + ".";
            position->color = textColor;
        }
        if (score) {
            score->text = achieved ? rules->getAchievedRankData() : rules->getRankRequirements(place);
            score->color = textColor;
        }
    }
}

void GameFinish::storeUpdatedEventData() {
    // The stores are written through a copy: the running rules keep the event as the run began.
    selectEvent::Event event = EventHandler::getRunningEvent()->eventData;
    const StoreOutcome outcome = storeResult(event, result);
    resultSaved = outcome == StoreOutcome::saved;
    // With any other outcome neither the analytics event nor the score post goes out.
    if (!resultSaved) return;
    engine::Analytics::customEvent(event.eventName.empty() ? "nonameEvent" : event.eventName,
                                   {{"eventType", event.getEventType()},
                                    {"time", Eventresources::getPreciseTimeString(result.time)},
                                    {"points", result.earnedPoints},
                                    {"money", result.earnedMoney},
                                    {"ranking", result.ranking},
                                    {"besttime", event.highscoreTime()}});
    startRoutine(AccessDatabase::PostScores());
}

// Appends one character per call and needs one more call to report the end. "Your Time\n" has 10
// characters: ten calls append and return false, the eleventh resets writeTextIndex and returns
// true. The index also advances without a target, so a missing widget does not stop the animation.
bool GameFinish::writeText(const std::string& text, const engine::Ref<engine::Text>& target) {
    engine::Text* t = target.get();
    // Replaces a half-typed text instead of adding to it. writeTextIndex keeps its value, which is
    // not read again because skipped stays set until Init resets both.
    if (skipped) {
        if (t) t->text = text;
        return true;
    }
    if (writeTextIndex < static_cast<int>(text.size())) {
        if (t) t->text += text[static_cast<std::size_t>(writeTextIndex)];
        ++writeTextIndex;
        return false;
    }
    writeTextIndex = 0;
    return true;
}

// The line break is part of the returned line, so adding its length to `from` gives the start of
// the next one: in "Your Time\nBase Points\n" the first line has length 10 and the second starts
// at 10. Past the end the result is empty, which writeText completes at once.
std::string GameFinish::lineAt(const std::string& column, int from) {
    const auto start = static_cast<std::size_t>(from);
    if (start >= column.size()) return {};
    const auto end = column.find('\n', start);
    return column.substr(start, end == std::string::npos ? std::string::npos : end - start + 1);
}

void GameFinish::animateFinishScreen() {
    int& state = finishScreenAnimationState;
    switch (state) {
    case 0: {
        setActive(imgMedal.get(), false);
        // Nothing is typed here on a skip; state 1 writes both columns whole in the next frame.
        if (skipped) {
            state = 1;
            break;
        }
        const std::string line = lineAt(stringText, pointsIndex);
        if (writeText(line, Points)) {
            pointsIndex += static_cast<int>(line.size());
            state = 1;
        }
        break;
    }
    case 1: {
        if (skipped) {
            setText(PointsValue, stringValue);
            setText(Points, stringText);
            state = 2;
            break;
        }
        const std::string line = lineAt(stringValue, valueIndex);
        if (writeText(line, PointsValue)) {
            valueIndex += static_cast<int>(line.size());
            // The end of the value column alone ends the summary, so both columns need the same
            // number of lines; a surplus label would not be typed.
            state = valueIndex >= static_cast<int>(stringValue.size()) ? 2 : 0;
        }
        break;
    }
    case 2:
        setActive(imgTrennlinie.get(), true);
        state = 3;
        break;
    case 5:
        if (writeText("Price", txtPrice)) state = 6;
        break;
    case 6:
        if (writeText(Money::moneyToString(earnedMoney), price)) state = 7;
        break;
    case 8:
        setActive(btnRestart.get(), true);
        state = 9;
        break;
    // Skip has to go before state 10 shows the splits button, because the race HUD layout puts
    // both at the bottom centre of the panel.
    case 9:
        setActive(btnSkip.get(), false);
        state = 10;
        break;
    case 10:
        setActive(btnContinue.get(), true);
        setActive(btnSplits.get(), true);
        state = 11;
        break;
    case 14:
        // Medal, place text and border are set up first, so the widgets switched on below already
        // carry this run's ranking.
        selectEvent::setMedalImage(imgMedal.get(), txtRanking.get(), ranking, imgEventBorder.get());
        setActive(imgMedal.get(), true);
        setActive(txtRanking.get(), true);
        state = 15;
        break;
    // States without a case, 3, 4, 7 and 11 to 13, each last one frame. The last state is not
    // raised further, so the screen rests there until Init.
    default:
        if (state < LAST_ANIMATION_STATE) ++state; // the pauses between the steps
        break;
    }
}

namespace {
constexpr const char* PLACE_BOX = "Place";

constexpr WidgetBinding<GameFinish> WIDGETS[] = {
    widget<&GameFinish::Points>("/HUD/panelFinish/Points"),
    widget<&GameFinish::PointsValue>("/HUD/panelFinish/PointsValue"),
    widget<&GameFinish::txtEventType>("/HUD/panelFinish/txtEventType"),
    widget<&GameFinish::txtEventName>("/HUD/panelFinish/txtEventName"),
    widget<&GameFinish::txtPrice>("/HUD/panelFinish/txtPrice"),
    widget<&GameFinish::price>("/HUD/panelFinish/price"),
    widget<&GameFinish::txtRanking>("/HUD/panelFinish/txtRanking"),
    widget<&GameFinish::imgMedal>("/HUD/panelFinish/imgMedal"),
    widget<&GameFinish::imgTrennlinie>("/HUD/panelFinish/imgTrennlinie"),
    widget<&GameFinish::imgEventBorder>("/HUD/panelFinish/imgEventBorder"),
    widget<&GameFinish::btnRestart>("/HUD/panelFinish/btnRestart"),
    widget<&GameFinish::btnContinue>("/HUD/panelFinish/btnContinue"),
    widget<&GameFinish::btnSkip>("/HUD/panelFinish/btnSkip"),
    widget<&GameFinish::btnSplits>("/HUD/panelFinish/btnSplits"),
    // "Place1", "Place2", ... in order; a panel with fewer is reported when the screen starts.
    {"/HUD/panelFinish",
     [](GameFinish& finish, engine::SceneObject& panel) {
         // Emptied first, so binding again does not append a second set of boxes.
         finish.placeBoxes.clear();
         for (int place = 1; place <= GameFinish::NR_PLACE_BOXES; ++place)
             if (engine::SceneObject* box = panel.find(PLACE_BOX + std::to_string(place)))
                 finish.placeBoxes.emplace_back(box);
         return true;
     }},
};
} // namespace

void GameFinish::bindWidgets() {
    ::bindWidgets<GameFinish>(*this, WIDGETS);
}
