/*
 * Runs the rules of the current event: `EventHandler` builds one rules object by event type and
 * forwards each frame to it, while collisions reach it through `getRunningEvent`. The common base
 * measures speed, notices a car that stays slow too long and turns impact strength into
 * deductions. Those deductions serve twice, as lost points and as the car's damage, which drives
 * the damage bar, the smoke and the destruction. `Init` builds the rules anew before preparing the
 * map, so a run starts from fresh totals.
 */
#include "game/race/event_handler.h"

#include "engine/core/log.h"
#include "engine/core/time.h"
#include "engine/physics/collider.h"
#include "engine/physics/collision.h"
#include "engine/physics/rigidbody.h"
#include "engine/scene/scene_manager.h"
#include "engine/ui/image.h"
#include "game/race/carloader.h"
#include "game/race/damage_collider.h"
#include "game/race/in_game_ui.h"
#include "game/race/section_challenge.h"
#include "game/race/time_challenge.h"
#include "game/race/timer.h"

#include <algorithm>
#include <cmath>

using EventFunctions = EventHandler::EventFunctions;
using EventType = selectEvent::EventType;

// ---------------------------------------------------------------- EventHandler

EventFunctions* EventHandler::getRunningEvent() {
    EventHandler* handler = Instance();
    // The handler keeps ownership and replaces the object in `initEventHandler`, so this pointer
    // must not be kept across an `Init`.
    return handler ? handler->eventManager.get() : nullptr;
}

std::unique_ptr<EventFunctions> EventHandler::getEventManager(const Event& eventData) {
    std::unique_ptr<EventFunctions> rules;
    switch (eventData.eventType) {
    case EventType::time:
        rules = std::make_unique<TimeChallenge>();
        break;
    case EventType::competition:
        rules = std::make_unique<Competition>();
        break;
    case EventType::section:
        rules = std::make_unique<SectionChallenge>();
        break;
    default:
        rules = std::make_unique<DummyEvent>();
        break;
    }
    rules->eventData = eventData;
    return rules;
}

void EventHandler::Awake() {
    InGameScript::Awake();
    initEventHandler();
}

void EventHandler::Init() {
    initEventHandler();
    eventManager->initRaceMapData();
}

void EventHandler::Update() {
    eventManager->OnUpdate();
}

void EventHandler::initEventHandler() {
    Event event;
    if (selectEvent::currentEvent) {
        event = *selectEvent::currentEvent;
    } else {
        event.map = BuildNumbers::Map::Desert;
        event.trackNumber = -1;
        event.basePoints = 10000;
        event.firstPlaceTime = 55;
        event.eventType = EventType::competition;
        event.eventName = "empty_default_event";
    }
    eventManager = getEventManager(event);
}

Picture EventHandler::DummyEvent::getSprite() const {
    return Eventresources::picture(&Eventresources::imgTypeTime);
}

// ---------------------------------------------------------------- EventFunctions

void EventFunctions::initRaceMapData() {
    engine::SceneManager* scenes = engine::SceneManager::current();
    if (!scenes) return;
    for (engine::Collider* collider : scenes->findObjectsOfType<engine::Collider>()) {
        engine::SceneObject& object = collider->sceneObject();
        // Triggers are driven through rather than hit, so they get none. The component check keeps
        // an object with several solid colliders, or one prepared by an earlier run, from getting
        // a second reporter.
        if (collider->isTrigger() || object.getComponent<DamageCollider>()) continue;
        object.addComponent<DamageCollider>();
    }
}

void EventFunctions::OnUpdate() {
    const engine::Rigidbody* body = carloader::getSpawnedCarBody();
    // Velocity is in m/s; 3.6 turns it into km/h, so 10 m/s reads as 36.
    currentSpeed = body ? glm::length(body->velocity()) * 3.6f : 0.0f;
    if (timer::isGameActive()) checkIfTooSlow();
    if (collisionTimerEnabled) {
        timeSinceLastCollision += engine::Time::deltaTime();
        if (timeSinceLastCollision >= COLLISION_SUSPEND_TIME) {
            collisionTimerEnabled = false;
            timeSinceLastCollision = 0;
        }
    }
}

void EventFunctions::checkIfTooSlow() {
    if (currentSpeed < MINIMUM_SPEED) {
        timeTooSlow += engine::Time::deltaTime();
        // The wait must be unbroken: one checked frame at `MINIMUM_SPEED` or more clears it.
        // Restarting it here makes the call repeat about every 2.7 s while the car stays slow.
        if (timeTooSlow > TIME_UNTIL_MIN_SPEED_POINT_DEDUCTION) {
            timeTooSlow = 0;
            OnVehicleTooSlow();
        }
    } else {
        timeTooSlow = 0;
    }
}

void EventFunctions::OnVehicleTooSlow() {
    if (InGameUI* ui = InGameUI::Instance()) ui->enableRespawnButton(true);
}

void EventFunctions::OnDamageColliderTriggered(const engine::Collision& c) {
    // Further hits during the 0.5 s pause are dropped, even harder ones, so one crash with many
    // contacts is charged once.
    if (collisionTimerEnabled) return;
    // Capped before truncation, so no impulse is too large to count; a broken contact
    // (infinite or NaN impulse) counts as nothing.
    const double impulse = glm::length(glm::dvec3(c.impulse));
    if (!std::isfinite(impulse)) return;
    // Linear up to the cap: 5000 N·s gives 50, 15000 and above give 150. Below 100 N·s the result
    // truncates to 0, and such a touch does not start the pause.
    const double scaled = impulse * MAX_COLLISION_DEDUCTION / IMPULSE_AT_MAX_COLLISION_DEDUCTION;
    const int amount = static_cast<int>(std::min(scaled, static_cast<double>(MAX_COLLISION_DEDUCTION)));
    if (amount <= 0) return;
    collisionTimerEnabled = true;
    doCollisionPointDeduction(amount);

    // This is the running total, not this hit alone. A total of 400 leaves the bar at 0.6, 800
    // adds colour and smoke, 1000 empties the bar and destroys the car.
    const float damage = static_cast<float>(collisionDecrease.deductions);
    InGameUI* ui = InGameUI::Instance();
    if (!ui) return;
    if (engine::Image* bar = ui->imgDamageBar.get())
        bar->setFillAmount(1 - damage / COLLISION_DAMAGE_UNTIL_DESTRUCTION);
    if (damage >= COLLISION_DAMAGE_UNTIL_SMOKE_EFFECT) {
        for (const auto* icon : {&ui->imgDamageBar, &ui->imgWarningOil, &ui->imgWarningEngine})
            if (engine::Image* image = icon->get()) image->color = damageColor;
        ui->enableSmokeEffect(true);
    }
    if (damage >= COLLISION_DAMAGE_UNTIL_DESTRUCTION) ui->setCarDestroyed();
}

void EventFunctions::doCollisionPointDeduction(int deduction) {
    collisionDecrease.doPointDeduction(*this, deduction);
}

std::string EventFunctions::getRankRequirements(int rank) const {
    (void)rank;
    return "-";
}

std::string EventFunctions::getAchievedRankData() const {
    return "-";
}

int EventFunctions::getRanking(int points, float time) const {
    (void)points;
    (void)time;
    return 0;
}

int EventFunctions::getStoredRanking() const {
    // Goes through the virtual `getRanking`, so an event type can rank by its own scale; the base
    // answers 0.
    return getRanking(eventData.highscorePoints(), eventData.highscoreTime());
}

int EventFunctions::getEarnedPoints() const {
    return std::max(computeFinalPoints(), 0);
}

// ---------------------------------------------------------------- PointDeduction

void EventFunctions::PointDeduction::doPointDeduction(EventFunctions& handler, int deduction) {
    doPointDeduction(handler, deduction, true);
}

void EventFunctions::PointDeduction::doPointDeductionWithoutMessage(EventFunctions& handler, int deduction) {
    doPointDeduction(handler, deduction, false);
}

void EventFunctions::PointDeduction::doPointDeduction(EventFunctions& handler, int deduction,
                                                      bool showMessage) {
    // The category's total moves together with the handler's points and overall deductions, so
    // outside an active game all three stay untouched and no message appears.
    if (!timer::isGameActive()) return;
    if (showMessage)
        if (InGameUI* ui = InGameUI::Instance())
            ui->showRedPointMessage(std::to_string(-deduction) + " Points " + IN_GAME_MESSAGE);
    handler.currentPoints -= deduction;
    handler.totalEventDeductions += deduction;
    deductions += deduction;
}

// ---------------------------------------------------------------- Event

int selectEvent::Event::computeRanking() const {
    // A temporary rules object is built just to rank the stored bests; the running event's rules
    // are not touched.
    return EventHandler::getEventManager(*this)->getStoredRanking();
}

std::string selectEvent::Event::getEventType() const {
    return EventHandler::getEventManager(*this)->ToString();
}
