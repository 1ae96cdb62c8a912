#include "game/menus/select_cup.h"

#include "engine/core/log.h"
#include "engine/scene/scene_object.h"
#include "engine/ui/button.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"
#include "game/cars/cardata.h"
#include "game/events/select_event.h"
#include "game/framework/widget_binding.h"
#include "game/progression/dev_mode.h"

#include <algorithm>
#include <cctype>

namespace {

void show(engine::SceneObject* o, bool on) {
    if (o) o->setActive(on);
}

} // namespace

std::vector<selectEvent*> selectCup::getEvents() const {
    std::vector<selectEvent*> out;
    for (const auto& e : events)
        if (selectEvent* tile = e.get()) out.push_back(tile);
    return out;
}

void selectCup::setupEventReferences() {
    events.clear();
    if (!pnlCup) return;
    int number = 1;
    for (selectEvent* tile : pnlCup->getComponentsInChildren<selectEvent>(true)) {
        events.emplace_back(tile);
        tile->setupVisibleEventName(number++);
    }
}

xppoints::ScoreStatistics selectCup::calcCupStats() const {
    std::vector<xppoints::EventResult> results;
    for (selectEvent* tile : getEvents())
        results.push_back({tile->eventData.highscorePoints(), tile->getRanking()});
    return xppoints::getScoreStatisticsFromEvents(results);
}

bool selectCup::computeCupLocking(const selectCup* requirement, int& missing) {
    if (!requirement) {
        missing = 0;
        return false;
    }
    const auto required = static_cast<int>(static_cast<float>(requirement->events.size()) * 0.14f);
    missing = required - requirement->calcCupStats().getNumberOfMedals();
    return missing > 0;
}

selectCup::Progress selectCup::progressOf(const xppoints::ScoreStatistics& s) {
    Progress p;
    const int n = s.eventCnt * 3;
    if (n <= 0) {
        p.text = "NEW";
        return p;
    }
    p.percent = (3 * s.goldCnt + 2 * s.silverCnt + s.bronzeCnt) * 100 / n;
    p.trophy = p.percent >= 100;
    p.text = p.percent != 0 ? std::to_string(p.percent) + "%" : "NEW";
    return p;
}

std::string selectCup::unlockConditionText(const selectCup* requirement, int missing) {
    if (requirement && requirement->cupLocked) return {};
    return selectEvent::unlockText(missing);
}

void selectCup::Awake() {
    setupEventReferences();
}

void selectCup::checkAllowedCars() {
    carsAlreadyChecked = false;
    std::span<Car> cars = cardata::getCars();
    for (const std::string& name : allowedCars) {
        auto it = std::find_if(cars.begin(), cars.end(), [&](const Car& c) { return c.carModel == name; });
        if (it != cars.end())
            it->setAssignedToCup(true);
        else
            engine::logWarning("Warning: The car " + name + " has been assigned to cup " + CupName +
                               " although it is not included in the game.");
    }
}

void selectCup::checkCarsInGame() {
    if (carsAlreadyChecked) return;
    for (const Car& car : cardata::getCars())
        if (!car.assignedToCup())
            engine::logError("Fatal Error: The car " + car.getFullName() +
                             " has not been assigned to any cup although it is included in the game. It is "
                             "impossible to test this car even in dev mode.");
    carsAlreadyChecked = true;
}

void selectCup::Start() {
    checkAllowedCars();
    if (engine::Button* b = btnCup.get())
        b->onClick.addListener([self = engine::Ref<selectCup>(this)] {
            if (self) self->onCupClicked();
        });
    show(pnlCup.get(), false);
    cupLocked = computeCupLocking(unlockRequirement.get(), missingMedals);
    if (engine::SceneObject* lock = pnlLocked.get()) {
        lock->setActive(cupLocked);
        if (engine::SceneObject* parent = lock->parent()) show(parent->child(2), !cupLocked);
    }
    const int medals = calcCupStats().getNumberOfMedals();
    for (selectEvent* tile : getEvents())
        tile->setEventLocked(medals < tile->eventData.medalsToUnlock);
    const Progress p = progressOf(calcCupStats());
    if (engine::Text* t = txtPercent.get()) t->text = p.text;
    if (engine::Image* trophy = imgTrophy.get(); trophy && p.trophy) trophy->sceneObject().setActive(true);
    if (engine::Image* bar = imgProgress.get()) bar->setFillAmount(static_cast<float>(p.percent) / 100.0f);
    if (engine::Text* t = txtCupName.get()) {
        std::string upper = CupName;
        std::transform(upper.begin(), upper.end(), upper.begin(),
                       [](unsigned char c) { return static_cast<char>(std::toupper(c)); });
        t->text = upper;
    }
    if (engine::Image* cover = imgCoverBox.get()) cover->sprite.path = texCover;
}

void selectCup::Update() {
    if (afterStartCalled) return;
    afterStartCalled = true;
    checkCarsInGame();
    if (cupLocked)
        if (engine::Text* t = txtUnlockCondition.get())
            t->text = unlockConditionText(unlockRequirement.get(), missingMedals);
}

void selectCup::onCupClicked() {
    if (cupLocked && !DevMode::isEnabled()) return;
    currentCupName = CupName;
    if (openEventSelection)
        openEventSelection();
    else
        engine::logError("[selectCup] No menu to open the cup in");
}

namespace {
constexpr WidgetBinding<selectCup> WIDGETS[] = {
    widget<&selectCup::btnCup>(""),
    widget<&selectCup::imgCoverBox>("imgCoverBox"),
    widget<&selectCup::txtCupName>("txtCupName"),
    widget<&selectCup::txtPercent>("Progress/txtPercent"),
    widget<&selectCup::imgProgress>("Progress/imgProgress/Fill"),
    widget<&selectCup::imgTrophy>("Progress/imgTrophy"),
    widget<&selectCup::pnlLocked>("pnlLocked"),
    widget<&selectCup::txtUnlockCondition>("pnlLocked/txtUnlockCondition"),
};
} // namespace

void selectCup::bindWidgets() {
    ::bindWidgets<selectCup>(*this, WIDGETS);
}
