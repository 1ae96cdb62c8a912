// The event tile of the menu's event lists; the record and the medal pictures are in
// select_event.cpp.
#include "engine/core/log.h"
#include "engine/scene/scene_manager.h"
#include "engine/scene/scene_object.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"
#include "game/events/eventresources.h"
#include "game/events/select_event.h"
#include "game/framework/widget_binding.h"
#include "game/progression/dev_mode.h"
#include "game/progression/xppoints.h"
#include "game/race/event_handler.h"

namespace {

engine::Text* firstText(engine::SceneObject* o) {
    return o ? o->getComponentInChildren<engine::Text>(true) : nullptr;
}

std::vector<xppoints::EventResult> resultsOf(const std::vector<selectEvent*>& tiles) {
    std::vector<xppoints::EventResult> out;
    out.reserve(tiles.size());
    for (selectEvent* t : tiles)
        out.push_back({t->eventData.highscorePoints(), t->getRanking()});
    return out;
}

} // namespace

int selectEvent::getRanking() {
    if (cachedRanking >= 0) return cachedRanking;
    cachedRanking = eventData.computeRanking();
    return cachedRanking;
}

std::vector<selectEvent*> selectEvent::findAllValidEvents() {
    engine::SceneManager* scenes = engine::SceneManager::current();
    return scenes ? scenes->findObjectsOfType<selectEvent>(true) : std::vector<selectEvent*>{};
}

std::string selectEvent::unlockText(int missing) {
    return "Win " + std::to_string(missing) +
           (missing == 1 ? " more medal to unlock!" : " more medals to unlock!");
}

void selectEvent::setAlpha(engine::Image* image, float alpha) {
    if (image) image->color.a = alpha;
}

void selectEvent::setEventLocked(bool eventLocked) {
    engine::SceneObject* overlay = locked.get();
    if (!overlay) return;
    overlay->setActive(eventLocked);
    if (DevMode::isEnabled()) setAlpha(overlay->getComponentInChildren<engine::Image>(true), 0.5f);
}

void selectEvent::setupVisibleEventName(int eventNumberInCup) {
    visibleEventName = std::to_string(eventNumberInCup);
}

void selectEvent::Awake() {
    // The statistics of every valid event read the tiles that exist.
    xppoints::allValidEvents = [] { return resultsOf(findAllValidEvents()); };
}

void selectEvent::Start() {
    if (engine::Text* t = txtEventName.get())
        t->text = visibleEventName.empty() ? eventData.eventName : visibleEventName;
    const std::unique_ptr<EventHandler::EventFunctions> rules = EventHandler::getEventManager(eventData);
    if (engine::Image* type = imgEventType.get()) {
        type->sprite.path = rules->getSprite();
        if (engine::Text* label = firstText(&type->sceneObject())) label->text = eventData.getEventType();
    }
    if (engine::Image* cover = imgCoverBox.get()) {
        cover->sprite.path = Eventresources::getMapImage(eventData.map, eventData.trackNumber);
        // A picture shows in its own colours; without one the box keeps its colour.
        if (!cover->sprite.path.empty()) cover->color = engine::Color::white();
    }
    if (engine::Text* t = txtHighScore.get()) t->text = rules->getHighScoreText();
    if (imgMedal && txtRank) {
        imgMedal->sceneObject().setActive(true);
        setMedalImage(imgMedal.get(), txtRank.get(), getRanking(), imgEventBorder.get());
    }
    std::vector<selectEvent*> list;
    if (engine::SceneObject* parent = sceneObject().parent())
        list = parent->getComponentsInChildren<selectEvent>();
    else
        list = {this};
    const xppoints::ScoreStatistics stats = xppoints::getScoreStatisticsFromEvents(resultsOf(list));
    const int medals = stats.getNumberOfMedals();
    setEventLocked(medals < eventData.medalsToUnlock);
    if (engine::Text* t = firstText(locked.get())) t->text = unlockText(eventData.medalsToUnlock - medals);
}

void selectEvent::startEvent() {
    if (locked && locked->activeSelf() && !DevMode::isEnabled()) return;
    currentEvent = eventData;
    engine::logInfo("Map to load: " + std::string(BuildNumbers::mapName(eventData.map)) +
                    "  Event type: " + eventData.getEventType());
    if (openCamp)
        openCamp();
    else
        engine::logError("[selectEvent] No menu to open the camp in");
}

namespace {
constexpr WidgetBinding<selectEvent> WIDGETS[] = {
    widget<&selectEvent::imgEventBorder>("imgEventBorder"),
    widget<&selectEvent::imgCoverBox>("imgCoverBox"),
    widget<&selectEvent::txtEventName>("txtEventName"),
    widget<&selectEvent::imgEventType>("imgEventType"),
    widget<&selectEvent::txtHighScore>("txtHighScore"),
    widget<&selectEvent::imgMedal>("imgMedal"),
    widget<&selectEvent::txtRank>("txtRank"),
    widget<&selectEvent::locked>("locked"),
};
} // namespace

void selectEvent::bindWidgets() {
    ::bindWidgets<selectEvent>(*this, WIDGETS);
}
