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
#include "game/race/event_handler.h"
#include "game/race/eventresources.h"
#include "game/race/select_event.h"
#include "game/race/timer.h"
#include "game/scenes/map_file.h"
#include "game/scenes/race_scene.h"

#include <cstdio>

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
                Money::moneyToString(Money::CurrentBalance()).c_str(), bestTimeText(event.highscoreTime()).c_str(),
                event.highscorePoints(), xppoints::NumberOfXPPoints());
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
    MapFile::Result file = MapFile::read(MapFile::pathFor(*content, options.raceMap));
    if (!file.map) {
        engine::logError("[race] The map " + options.raceMap + " cannot be raced");
        return 1;
    }

    application.addSubsystem(std::make_unique<engine::PhysicsWorld>());
    InputKeyQuery::install();
    engine::SceneManager& scenes = application.scenes();
    RaceScene::appWideObject(scenes, *content);

    selectEvent::Event event;
    event.eventName = options.raceMap + " " + std::to_string(options.track) + " " + options.raceType;
    event.map = *map;
    event.trackNumber = options.track;
    event.eventType = typeOf(options.raceType);
    event.basePoints = 10000;
    event.firstPlaceTime = 60;
    selectEvent::currentEvent = event;
    std::printf("race: %s, %s on layout %d\n", event.eventName.c_str(), event.getEventType().c_str(),
                options.track);
    std::printf("previous best: time %s, points %d\n", bestTimeText(event.highscoreTime()).c_str(),
                event.highscorePoints());

    RaceScene::registerScene(scenes, std::move(*file.map));
    if (!scenes.loadScene(options.raceMap)) return 1;
    scenes.activeScene().createObject("ComputerDriver").addComponent<ComputerDriver>();

    const std::uint64_t limit = options.framesSet && options.frames > 0 ? options.frames : DEFAULT_MAX_FRAMES;
    std::uint64_t frames = 0;
    while (!timer::isGameFinished() && frames < limit && !application.quitRequested()) {
        application.frame(options.frameSeconds);
        ++frames;
    }
    EventHandler::EventFunctions* rules = EventHandler::getRunningEvent();
    const timer* clock = timer::Instance();
    if (!timer::isGameFinished() || !rules || !clock) {
        std::printf("race: not finished after %llu frames (gate %d of %d)\n", static_cast<unsigned long long>(frames),
                    timer::getCurrentCheckpointToUnlock(), timer::getNrOfCheckpoints());
        return 1;
    }
    const int points = rules->getEarnedPoints();
    const int ranking = rules->getRanking(points, clock->pasttime);
    const int money = Money::calculateEarnedMoney(ranking, points);
    std::printf("finished after %llu frames, %d rounds\n", static_cast<unsigned long long>(frames),
                clock->getRoundCount());
    std::printf("time %s, points %d, deductions %d, ranking %d, money %s\n",
                Eventresources::getPreciseTimeString(clock->pasttime).c_str(), points, rules->getTotalDeductions(),
                ranking, Money::moneyToString(money).c_str());
    for (int place = 1; place <= 10; ++place)
        std::printf("  %d. %s%s\n", place, rules->getRankRequirements(place).c_str(), place == ranking ? "  <" : "");
    store(event, clock->pasttime, points, money);
    return 0;
}

} // namespace app
