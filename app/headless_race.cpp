#include "app/headless_race.h"

#include "engine/app/application.h"
#include "engine/core/log.h"
#include "engine/physics/physics_world.h"
#include "engine/scene/scene_manager.h"
#include "game/cars/data_folder.h"
#include "game/driving/computer_driver.h"
#include "game/driving/input_key_query.h"
#include "game/progression/dev_mode.h"
#include "game/progression/money.h"
#include "game/progression/xppoints.h"
#include "game/race/build_numbers.h"
#include "game/race/carloader.h"
#include "game/race/event_handler.h"
#include "game/race/eventresources.h"
#include "game/race/section_challenge.h"
#include "game/race/select_event.h"
#include "game/race/timer.h"
#include "game/scenes/race_scene.h"

#include <cstdio>
#include <string>
#include <utility>
#include <vector>

namespace app {

namespace {

constexpr std::uint64_t DEFAULT_MAX_FRAMES = 36000; // 10 minutes of game time at 60 frames per second

selectEvent::EventType typeOf(const std::string& name) {
    if (name == "section") return selectEvent::EventType::section;
    if (name == "competition") return selectEvent::EventType::competition;
    return selectEvent::EventType::time;
}

std::string bestTimeText(float seconds) {
    return seconds < 0.1f ? std::string("none") : Eventresources::getPreciseTimeString(seconds);
}

// What the finish screen stores, in its order: money, best time, best points, experience.
void store(const selectEvent::Event& event, float time, int points, int money) {
    if (DevMode::isEnabled()) {
        std::printf("stored: nothing (developer mode)\n");
        return;
    }
    Money::Add(money);
    event.setHighscoreTime(time);
    event.setHighscorePoints(points);
    xppoints::AddXPPoints(points);
    std::printf("stored: money balance %s, best time %s, best points %d, experience %d\n",
                Money::moneyToString(Money::CurrentBalance()).c_str(),
                bestTimeText(event.highscoreTime()).c_str(), event.highscorePoints(),
                xppoints::NumberOfXPPoints());
}

// "-" and the amount; built in place, as g++ 12 warns falsely about "-" + a string.
std::string minus(int amount) {
    std::string text = std::to_string(amount);
    text.insert(text.begin(), '-');
    return text;
}

// The finish screen's summary, label and value per line, by the event's type.
void printSummary(const EventHandler::EventFunctions& rules, selectEvent::EventType type, float time,
                  int points, int money) {
    const int base = rules.eventData.basePoints;
    const std::string t = Eventresources::getPreciseTimeString(time);
    std::vector<std::pair<std::string, std::string>> lines;
    const auto* section = dynamic_cast<const SectionChallenge*>(&rules);
    auto deductions = [&] {
        lines.emplace_back("Collisions", minus(rules.collisionDecrease.getTotalDeduction()));
        lines.emplace_back("Setting Back", minus(section->reverseDriveDecrease.getTotalDeduction()));
        lines.emplace_back("Idle Time", minus(section->tooSlowDecrease.getTotalDeduction()));
    };
    if (type == selectEvent::EventType::time) {
        lines = {{"Your Time", t},
                 {"Base Points", std::to_string(base)},
                 {"Time Bonus", Eventresources::formatSigned(points - base)}};
    } else if (type == selectEvent::EventType::section && section) {
        lines = {{"Base Points", std::to_string(base)}};
        deductions();
    } else if (type == selectEvent::EventType::competition && section) {
        lines = {{"Your Time", t},
                 {"Base Points", std::to_string(base)},
                 {"Time Bonus", Eventresources::formatSigned(points + rules.getTotalDeductions() - base)},
                 {"Medal Bonus", Money::moneyToString(money - points)}};
        deductions();
    }
    for (const auto& [label, value] : lines)
        std::printf("  %-14s %s\n", label.c_str(), value.c_str());
}

} // namespace

int runHeadlessRace(engine::Application& application, const Options& options) {
    const auto map = BuildNumbers::mapFromName(options.raceMap);
    if (!map) {
        engine::logError("[race] Unknown map \"" + options.raceMap + "\"");
        return 1;
    }
    const std::optional<std::filesystem::path> content = DataFolder::find();
    if (!content) return 1;
    application.addSubsystem(std::make_unique<engine::PhysicsWorld>());
    InputKeyQuery::install();
    engine::SceneManager& scenes = application.scenes();
    RaceScene::appWideObject(scenes, *content);
    RaceScene::registerMaps(scenes, *content);
    if (scenes.buildIndexOf(options.raceMap) < 0) {
        engine::logError("[race] The map " + options.raceMap + " has no race scene");
        return 1;
    }

    selectEvent::Event event;
    event.eventName = options.raceMap + " " + std::to_string(options.track) + " " + options.raceType;
    event.map = *map;
    event.trackNumber = options.track;
    event.eventType = typeOf(options.raceType);
    event.basePoints = 10000;
    event.firstPlaceTime = 60;
    selectEvent::currentEvent = event;
    if (!scenes.loadScene(options.raceMap)) return 1;
    scenes.activeScene().createObject("ComputerDriver").addComponent<ComputerDriver>();
    // The layout actually raced: an invalid track number falls back to layout 0.
    const int raced = carloader::Instance() ? carloader::Instance()->activeTrack : -1;
    std::printf("race: %s, %s on layout %d\n", event.eventName.c_str(), event.getEventType().c_str(), raced);
    std::printf("previous best: time %s, points %d\n", bestTimeText(event.highscoreTime()).c_str(),
                event.highscorePoints());

    if (!carloader::getSpawnedCar()) {
        std::printf("race: no car on the track, nothing to drive\n");
        return 1;
    }
    const std::uint64_t limit = options.framesSet && options.frames > 0 ? options.frames : DEFAULT_MAX_FRAMES;
    std::uint64_t frames = 0;
    while (!timer::isGameFinished() && frames < limit && !application.quitRequested()) {
        application.frame(options.frameSeconds);
        ++frames;
    }
    EventHandler::EventFunctions* rules = EventHandler::getRunningEvent();
    const timer* clock = timer::Instance();
    if (!timer::isGameFinished() || !rules || !clock) {
        std::printf("race: not finished after %llu frames (gate %d of %d)\n",
                    static_cast<unsigned long long>(frames), timer::getCurrentCheckpointToUnlock(),
                    timer::getNrOfCheckpoints());
        return 1;
    }
    const int points = rules->getEarnedPoints();
    const int ranking = rules->getRanking(points, clock->pasttime);
    const int money = Money::calculateEarnedMoney(ranking, points);
    std::printf("finished after %llu frames, %d rounds\n", static_cast<unsigned long long>(frames),
                clock->getRoundCount());
    std::printf("time %s, points %d, deductions %d, ranking %d, money %s\n",
                Eventresources::getPreciseTimeString(clock->pasttime).c_str(), points,
                rules->getTotalDeductions(), ranking, Money::moneyToString(money).c_str());
    printSummary(*rules, event.eventType, clock->pasttime, points, money);
    std::printf("Price %s\n", Money::moneyToString(money).c_str());
    for (int place = 1; place <= 10; ++place)
        std::printf("  %d. %s%s\n", place, rules->getRankRequirements(place).c_str(),
                    place == ranking ? "  <" : "");
    store(event, clock->pasttime, points, money);
    return 0;
}

} // namespace app
