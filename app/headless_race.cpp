/*
 * Plays one race from loading to restart without a window and reports it on stdout. The computer
 * driver is put into the loaded scene, frames are stepped until the timer reports the finish, and
 * then more frames let the finish screen play out and store the result. The texts, stored values
 * and ghost data are printed before the restart button is pressed, because that starts the race
 * over. Failures to start or finish answer 1, while a finished race whose reward was not saved has
 * its own exit code.
 */
#include "app/headless_race.h"

#include "game/scenes/race_start.h"

#include "engine/app/application.h"
#include "engine/core/log.h"
#include "engine/physics/physics_world.h"
#include "engine/scene/scene_manager.h"
#include "engine/scene/scene_object.h"
#include "engine/storage/store_session.h"
#include "engine/ui/button.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"
#include "game/driving/computer_driver.h"
#include "game/events/eventresources.h"
#include "game/events/select_event.h"
#include "game/ghosts/distance_to_ghost.h"
#include "game/ghosts/ghosts.h"
#include "game/progression/dev_mode.h"
#include "game/progression/money.h"
#include "game/progression/xppoints.h"
#include "game/race/carloader.h"
#include "game/race/event_handler.h"
#include "game/race/game_finish.h"
#include "game/race/timer.h"

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

namespace app {

namespace {

constexpr std::uint64_t DEFAULT_MAX_FRAMES = 36000;      // 10 minutes of game time at 60 frames per second
constexpr std::uint64_t MAX_FINISH_SCREEN_FRAMES = 5000; // the typewriter writes a character a frame

// Any name other than the two tested becomes a time event. `parseOptions` has already turned
// unknown names away, so here that means "time".
selectEvent::EventType typeOf(const std::string& name) {
    if (name == "section") return selectEvent::EventType::section;
    if (name == "competition") return selectEvent::EventType::competition;
    return selectEvent::EventType::time;
}

// Times under 0.1 s count as no stored best, so 0 prints as "none" and not as a time.
std::string bestTimeText(float seconds) {
    return seconds < 0.1f ? std::string("none") : Eventresources::getPreciseTimeString(seconds);
}

// A text that is not set in the scene reads as empty, which lets the printing code go on without
// its own null tests.
std::string textOf(const engine::Ref<engine::Text>& text) {
    return text ? text->text : std::string();
}

// Splits at line breaks and keeps empty lines in the middle, so that labels and values stay on
// matching rows: "a", break, break, "b" gives three lines. A break at the very end adds no empty
// line, because `from` then equals the size and the loop stops.
std::vector<std::string> linesOf(const std::string& column) {
    std::vector<std::string> lines;
    std::size_t from = 0;
    while (from < column.size()) {
        const std::size_t end = column.find('\n', from);
        lines.push_back(column.substr(from, end == std::string::npos ? std::string::npos : end - from));
        if (end == std::string::npos) break;
        from = end + 1;
    }
    return lines;
}

// The finish screen's texts as it shows them: the summary columns side by side, the price, the
// place boxes with the achieved one marked, and the ranking text.
void printFinishScreen(const GameFinish& finish) {
    std::printf("finish screen: %s, %s\n", textOf(finish.txtEventType).c_str(),
                textOf(finish.txtEventName).c_str());
    const std::vector<std::string> labels = linesOf(textOf(finish.Points));
    const std::vector<std::string> values = linesOf(textOf(finish.PointsValue));
    // Runs to the longer of the two columns and prints an empty cell where the shorter one has
    // ended.
    for (std::size_t i = 0; i < std::max(labels.size(), values.size()); ++i)
        std::printf("  %-14s %s\n", i < labels.size() ? labels[i].c_str() : "",
                    i < values.size() ? values[i].c_str() : "");
    std::printf("%s %s\n", textOf(finish.txtPrice).c_str(), textOf(finish.price).c_str());
    for (std::size_t i = 0; i < finish.placeBoxes.size(); ++i) {
        const engine::SceneObject* box = finish.placeBoxes[i].get();
        if (!box) continue;
        // Looks a text up by object name anywhere below the box. A missing object or a missing
        // text component gives an empty string.
        auto child = [box](const char* name) {
            const engine::SceneObject* o = box->findDeep(name);
            const auto* t = o ? o->getComponent<engine::Text>() : nullptr;
            return t ? t->text : std::string();
        };
        // `ranking` counts from 1 and `i` from 0, so ranking 2 marks the box at index 1. Boxes
        // skipped above still use up their index, which keeps the places right.
        std::printf("  %s %s%s\n", child("txtPosition").c_str(), child("txtScore").c_str(),
                    static_cast<int>(i) + 1 == finish.ranking ? "  <" : "");
    }
    // Medal places show a picture, the others their place as text.
    if (const engine::Image* medal = finish.imgMedal.get(); medal && medal->sceneObject().activeSelf())
        std::printf("medal: %s\n", medal->sprite.path.empty() ? "(none)" : medal->sprite.path.c_str());
    // A non-empty result also proves that `txtRanking` is set, so it can be dereferenced in the
    // next statement.
    if (!textOf(finish.txtRanking).empty())
        std::printf("ranking text: %s\n", finish.txtRanking->text.c_str());
}

// What the stores hold now; the finish screen wrote them.
void printStored(const selectEvent::Event& event, int moneyBefore) {
    if (DevMode::isEnabled()) std::printf("developer mode: the finish screen stored nothing\n");
    std::printf("stored: money balance %s, best time %s, best points %d, experience %d\n",
                Money::moneyToString(Money::CurrentBalance()).c_str(),
                bestTimeText(event.highscoreTime()).c_str(), event.highscorePoints(),
                xppoints::NumberOfXPPoints());
    // The gain is the difference of two balances: 500 before and 650 now prints 150. Money moved
    // by anything else in between would be counted too.
    std::printf("money gained: %s\n", Money::moneyToString(Money::CurrentBalance() - moneyBefore).c_str());
}

// The live gap to the ghost as the race screen showed it when the car crossed the line.
std::string gapAtFinish() {
    const Ghosts* ghosts = Ghosts::Instance();
    const auto* display = ghosts ? ghosts->getComponent<DistanceToGhost>() : nullptr;
    const engine::Text* text = display ? display->Distance.get() : nullptr;
    // The text counts only while its object is active in the hierarchy; a hidden display may still
    // hold text, and `printGhostRaced` reports the empty answer as "(not shown)".
    return text && text->sceneObject().activeInHierarchy() ? text->text : std::string();
}

// Has to run before the restart, which offers the new run to the store and may change the stored
// length printed here.
void printGhostRaced(const std::string& gap) {
    const Ghosts* ghosts = Ghosts::Instance();
    if (!ghosts)
        std::printf("ghost: the scene has no ghost store\n");
    else if (ghosts->storedRunLength() == 0)
        std::printf("ghost: no stored run for this event\n");
    else
        std::printf("ghost: raced against a stored run of %zu samples, gap at the finish %s\n",
                    ghosts->storedRunLength(), gap.empty() ? "(not shown)" : gap.c_str());
}

// The run ends as a player's retry does: the finish screen's restart button offers it to the ghost
// store, then the race starts over and reads the event's ghost back.
bool restartFromFinishScreen(engine::Application& application, const GameFinish& finish, float frameSeconds) {
    engine::Button* restart = finish.btnRestart.get();
    // A hidden button is refused as well, since a player could not press it.
    if (!restart || !restart->sceneObject().activeInHierarchy()) {
        std::printf("race: the finish screen offers no restart\n");
        return false;
    }
    const Ghosts* ghosts = Ghosts::Instance();
    // Counted before the click, because the race that starts over no longer holds this run's
    // recording.
    const std::size_t recorded = ghosts ? ghosts->recordedPositions().size() : 0;
    restart->onClick.invoke();
    // One frame lets the requested restart take effect before the store is read again.
    application.frame(frameSeconds);
    // Looked up afresh, because the restarted race may have a new store and the pointer from
    // before the click may be stale.
    if (const Ghosts* after = Ghosts::Instance())
        std::printf("ghost: this run recorded %zu samples; the event's ghost holds %zu\n", recorded,
                    after->storedRunLength());
    return true;
}

} // namespace

// Loads the race, drives it to the finish and prints the results. The steps depend on their order:
// the event is known after loading, the balance is read before driving, and the gap is read before
// the finish screen's frames run.
int runHeadlessRace(engine::Application& application, const Options& options) {
    application.addSubsystem(std::make_unique<engine::PhysicsWorld>());
    if (!loadRace(application, options.raceMap, options.track, typeOf(options.raceType))) return 1;
    engine::SceneManager& scenes = application.scenes();
    // A copy, so the reports after the race still describe the event that was started even if the
    // current event changes.
    const selectEvent::Event event = *selectEvent::currentEvent;
    scenes.activeScene().createObject("ComputerDriver").addComponent<ComputerDriver>();
    addTelemetry(scenes.activeScene(), options.telemetry);
    // The layout actually raced: an invalid track number falls back to layout 0.
    const int raced = carloader::Instance() ? carloader::Instance()->activeTrack : -1;
    std::printf("race: %s, %s on layout %d\n", event.eventName.c_str(), event.getEventType().c_str(), raced);
    std::printf("previous best: time %s, points %d\n", bestTimeText(event.highscoreTime()).c_str(),
                event.highscorePoints());
    if (const std::string& problem = engine::StoreSession::current().problem(); !problem.empty())
        std::printf("saved data: %s\n", problem.c_str());
    const int moneyBefore = Money::CurrentBalance();
    std::printf("money before: %s\n", Money::moneyToString(moneyBefore).c_str());

    if (!carloader::getSpawnedCar()) {
        std::printf("race: no car on the track, nothing to drive\n");
        return 1;
    }
    // Here `--frames 0` does not mean unlimited: it falls back to the default, so a car that gets
    // stuck cannot keep the run going forever.
    const std::uint64_t limit = options.framesSet && options.frames > 0 ? options.frames : DEFAULT_MAX_FRAMES;
    std::uint64_t frames = 0;
    while (!timer::isGameFinished() && frames < limit && !application.quitRequested()) {
        application.frame(options.frameSeconds);
        ++frames;
    }
    EventHandler::EventFunctions* rules = EventHandler::getRunningEvent();
    const timer* clock = timer::Instance();
    // The loop can also end at the limit or on a quit request, so the finish is tested again. A
    // finish on the very last allowed frame still counts.
    if (!timer::isGameFinished() || !rules || !clock) {
        std::printf("race: not finished after %llu frames (gate %d of %d)\n",
                    static_cast<unsigned long long>(frames), timer::getCurrentCheckpointToUnlock(),
                    timer::getNrOfCheckpoints());
        return 1;
    }
    const std::string gap = gapAtFinish();
    // The pointer is used up to the restart below and must not be used after it.
    GameFinish* finish = GameFinish::Instance();
    if (!finish) {
        std::printf("race: finished, but the scene has no finish screen: nothing stored\n");
        return 1;
    }
    // The finish screen stops the game clock, so its steps follow frames, not scaled time.
    std::uint64_t screenFrames = 0;
    // Both conditions are needed to leave normally: the panel is shown and its animation has
    // reached the last state. The frame cap ends the wait if that never happens.
    while (!(finish->finishPanelShown &&
             finish->finishScreenAnimationState == GameFinish::LAST_ANIMATION_STATE) &&
           screenFrames < MAX_FINISH_SCREEN_FRAMES && !application.quitRequested()) {
        application.frame(options.frameSeconds);
        ++screenFrames;
    }
    // `frames` covers the race alone; the finish screen's frames are counted apart in
    // `screenFrames`.
    std::printf("finished after %llu frames, %d rounds\n", static_cast<unsigned long long>(frames),
                clock->getRoundCount());
    std::printf("time %s, points %d, deductions %d, ranking %d, money %s\n",
                Eventresources::getPreciseTimeString(clock->pasttime).c_str(), finish->earnedPoints,
                rules->getTotalDeductions(), finish->ranking,
                Money::moneyToString(finish->earnedMoney).c_str());
    if (finish->finishScreenAnimationState != GameFinish::LAST_ANIMATION_STATE) {
        std::printf("race: the finish screen did not play to its end within %llu frames\n",
                    static_cast<unsigned long long>(screenFrames));
        return 1;
    }
    printFinishScreen(*finish);
    printStored(event, moneyBefore);
    printGhostRaced(gap);
    // Developer mode stores nothing on purpose, so a result that was not saved is no failure
    // there.
    const bool stored = finish->resultSaved || DevMode::isEnabled();
    if (!stored) std::printf("race: the reward of this run could not be saved\n");
    // A missing restart answers 1 even when the reward was not saved either, since this return
    // comes first.
    if (!restartFromFinishScreen(application, *finish, options.frameSeconds)) return 1;
    return stored ? 0 : EXIT_RESULT_NOT_SAVED;
}

} // namespace app
