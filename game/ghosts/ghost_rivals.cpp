/*
 * Races the chosen ghosts after the first and keeps names over the ghost cars. `Init` turns each
 * readable run into points 0.1 s apart, a car and a label; `Update` advances one race clock shared
 * by these cars, and `place` works out each pose afresh from it; `LateUpdate` then moves the names
 * to the cars. The first ghost is only named, shown or hidden here: `Ghosts` owns and drives its
 * car, so its `Init` has to come first, as the event and the stored run are read from it.
 */
#include "game/ghosts/ghost_rivals.h"

#include "engine/core/time.h"
#include "engine/physics/collider.h"
#include "engine/scene/camera.h"
#include "engine/scene/scene.h"
#include "engine/scene/scene_object.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/rect_utility.h"
#include "engine/ui/text.h"
#include "game/framework/widget_binding.h"
#include "game/ghosts/ghost_choice.h"
#include "game/ghosts/ghost_exchange.h"
#include "game/ghosts/ghosts.h"
#include "game/ghosts/quat_lerp.h"
#include "game/race/carloader.h"
#include "game/race/countdown.h"
#include "game/race/timer.h"

#include <cmath>

// After `Ghosts`, whose run and name the first label follows.
GhostRivals::GhostRivals() {
    setExecutionOrder(11);
}

void GhostRivals::Init() {
    // A repeated `Init` must not leave the previous attempt's cars and names in the scene. A car
    // whose run ended is already gone, and its reference gives null.
    for (Rival& r : rivals_)
        if (engine::SceneObject* car = r.car.get()) car->scene().manager().destroy(*car);
    rivals_.clear();
    for (auto& l : labels_)
        if (engine::Text* t = l.get()) t->sceneObject().scene().manager().destroy(t->sceneObject());
    labels_.clear();
    // Has to be zero before `place` is called below, or a restarted race would put the new cars
    // partway along their runs.
    raceTime_ = 0;
    firstName_.clear();
    const Ghosts* ghosts = Ghosts::Instance();
    const std::vector<GhostChoice::Entry>* chosen =
        ghosts ? GhostChoice::chosenFor(ghosts->EventType, ghosts->EventName) : nullptr;
    // Null and empty differ: null means no choice is held for the event, so the stored run races
    // if there is one; an empty list means no ghost at all.
    if (!chosen) {
        if (ghosts && !ghosts->noRecordedGhostfound()) firstName_ = "Best run";
    } else if (!chosen->empty()) {
        firstName_ = chosen->front().name;
    }
    if (!firstName_.empty()) makeLabel(0, firstName_, GhostChoice::colourOf(0));
    if (!chosen) return;
    const engine::SceneObject* player = carloader::getSpawnedCar();
    for (std::size_t n = 1; n < chosen->size(); ++n) {
        const GhostChoice::Entry& entry = (*chosen)[n];
        GhostExchange::Foreign run = GhostExchange::readForeign(entry.path);
        // An unreadable run costs only its own ghost: it gets no car, label or entry in `rivals_`,
        // and the loop goes on.
        if (!run.ok()) {
            engine::logError("Failed to read ghost file " + entry.path.string() + ": " + run.error);
            continue;
        }
        Rival r{entry.name, GhostChoice::colourOf(n), {}, {}};
        // As the first ghost does: from where the player starts, through every sample.
        std::vector<PositionAndRotation>& samples = run.samples;
        // The first sample is recorded one second into a run, so the pose put in front stands for
        // second 0 and keeps the index equal to the time in seconds.
        samples.insert(samples.begin(), player ? PositionAndRotation{player->transform().position(),
                                                                     player->transform().rotation()}
                                               : samples.front());
        r.points.assign(1, samples.front());
        // Each pair of neighbours adds 10 points to the starting one: 60 samples and the start
        // pose make 60 segments and 601 points, the last at 60 s.
        for (int pos = 0; pos + 1 < static_cast<int>(samples.size()); ++pos)
            Ghosts::splineinterpolation::DisplayCatmullRomSpline(samples, pos, Ghosts::SPLINE_INTERPOLATION_VALUE,
                                                                 r.points);
        engine::Scene& scene = sceneObject().scene();
        engine::SceneObject* car = nullptr;
        if (makeGhostCar) {
            car = &makeGhostCar(scene, r.colour);
        } else {
            car = &scene.createObject("Cube");
            car->addComponent<engine::BoxCollider>(engine::Vec3(1)).setEnabled(false);
        }
        car->setName("Ghost " + r.name);
        r.car = car;
        place(r);
        makeLabel(n, r.name, r.colour);
        engine::logInfo("ghosts: racing " + r.name + " too, " + std::to_string(samples.size() - 1) + " samples");
        rivals_.push_back(std::move(r));
    }
    // The mode outlives a restart, but fewer ghosts may race now: mode 4 (none of three) is beyond
    // 2, the highest for a single ghost, and falls back to showing all.
    if (showMode_ > ghostCount() + 1) showMode_ = 0;
    applyShowMode();
}

int GhostRivals::ghostCount() const {
    return (firstName_.empty() ? 0 : 1) + static_cast<int>(rivals_.size());
}

engine::Text* GhostRivals::label(std::size_t n) const {
    return n < labels_.size() ? labels_[n].get() : nullptr;
}

void GhostRivals::makeLabel(std::size_t n, const std::string& name, const engine::Color& colour) {
    engine::SceneObject* area = labelArea.get();
    engine::SceneObject& o = area ? engine::createUiObject(*area, "GhostLabel" + std::to_string(n))
                                  : sceneObject().scene().createObject("GhostLabel" + std::to_string(n));
    engine::rectTransformOf(o).place(engine::Vec2(0.5f), engine::Vec2(0), LABEL_SIZE);
    auto& t = o.addComponent<engine::Text>();
    t.text = name;
    t.fontSize = 24;
    t.fontStyle = engine::FontStyle::Bold;
    t.alignment = engine::TextAnchor::MiddleCenter;
    t.horizontalOverflow = engine::HorizontalWrap::Overflow;
    t.color = colour;
    t.raycastTarget = false;
    // Slots passed over stay empty references: storing label 2 in a list of one makes three slots,
    // with slot 1 null.
    if (labels_.size() <= n) labels_.resize(n + 1);
    labels_[n] = &t;
}

void GhostRivals::cycle() {
    // The two extra modes are "all" and "none": with two ghosts the steps run 0, 1, 2, 3 and back
    // to 0.
    showMode_ = (showMode_ + 1) % (ghostCount() + 2);
    applyShowMode();
}

void GhostRivals::applyShowMode() {
    // `n` counts ghosts from 0 while modes count from 1. With a first ghost and two rivals, mode 3
    // shows only `rivals_[1]`. Hidden cars are still moved by `place`, so they reappear where
    // their run has got to.
    const auto shows = [&](int n) { return showMode_ == 0 || showMode_ == n + 1; };
    if (Ghosts* ghosts = Ghosts::Instance(); ghosts && !firstName_.empty())
        if (engine::SceneObject* ghost = ghosts->Ghost()) ghost->setActive(shows(0));
    const int first = firstName_.empty() ? 0 : 1;
    for (std::size_t i = 0; i < rivals_.size(); ++i)
        if (engine::SceneObject* car = rivals_[i].car.get()) car->setActive(shows(first + static_cast<int>(i)));
}

void GhostRivals::place(Rival& r) const {
    engine::SceneObject* car = r.car.get();
    if (!car || r.points.empty()) return;
    // At 2.34 s this is 23.4: the car stands 0.4 of the way from point 23 to point 24. Nothing is
    // carried over between frames, so a long frame simply skips points.
    const float steps = raceTime_ / Ghosts::INTERPOLATED_GHOST_FRAME_LEN;
    const auto last = r.points.size() - 1;
    const auto i = static_cast<std::size_t>(std::floor(steps));
    if (i >= last) {
        // Its run is over: the ghost leaves the track, as the first one does.
        car->scene().manager().destroy(*car);
        // The entry stays in `rivals_`, so `ghostCount` and the cycle keep their length and the
        // loop in `Update` stays valid; the empty reference makes later calls return at once.
        r.car.reset();
        return;
    }
    const float f = steps - static_cast<float>(i);
    const engine::Vec3 from = r.points[i].position, to = r.points[i + 1].position;
    car->transform().setPositionAndRotation(
        from + (to - from) * f, ghosts_detail::nlerpUnclamped(r.points[i].rotation, r.points[i + 1].rotation, f));
}

void GhostRivals::Update() {
    // Asked before the early returns, so the ghosts can be cycled during the countdown and after
    // the finish too.
    if (cycleRequested && cycleRequested()) cycle();
    if (countdown::isCountDownActive()) {
        raceTime_ = 0;
        return;
    }
    if (timer::gameFinished || !carloader::getSpawnedCar()) return;
    raceTime_ += engine::Time::deltaTime();
    for (Rival& r : rivals_) place(r);
}

void GhostRivals::LateUpdate() {
    const engine::Camera* cam = engine::Camera::main();
    engine::SceneObject* area = labelArea.get();
    const Ghosts* ghosts = Ghosts::Instance();
    // Ghosts close together on screen would write their names over each other: later ones stack above.
    std::vector<engine::Vec2> placed;
    for (std::size_t n = 0; n < labels_.size(); ++n) {
        engine::Text* t = labels_[n].get();
        if (!t) continue;
        const engine::SceneObject* car = nullptr;
        if (n == 0 && !firstName_.empty())
            car = ghosts ? ghosts->Ghost() : nullptr;
        else if (const std::size_t i = n - (firstName_.empty() ? 0 : 1); i < rivals_.size())
            car = rivals_[i].car.get();
        // A ghost right at the camera is faded out (it would hide the player's car); so is its name.
        bool shown = car && car->activeInHierarchy() && cam && area &&
                     glm::distance(car->transform().position(), cam->transform().position()) > LABEL_NEAR;
        if (shown) {
            const engine::Vec3 screen =
                cam->worldToScreenPoint(car->transform().position() + engine::Vec3(0, LABEL_HEIGHT, 0));
            // A point behind the camera can still yield x and y, so they count only when the depth
            // `z` is positive.
            const auto local = screen.z > 0 ? engine::screenPointToLocalPointInRectangle(
                                                  engine::rectTransformOf(*area), engine::Vec2(screen), nullptr)
                                            : std::nullopt;
            shown = local.has_value();
            if (local) {
                engine::Vec2 at = *local;
                // Each pass lifts the name above one it covers, so one pass per placed name is
                // enough; the slack keeps a lifted name from meeting the same one again by rounding.
                bool moved = true;
                // A lift can land on a name compared earlier in the pass. With names placed at y
                // 130, then 100, a new one at 100 goes to 130 in the first pass and 160 in the
                // second; the third moves nothing.
                for (std::size_t pass = 0; moved && pass <= placed.size(); ++pass) {
                    moved = false;
                    for (const engine::Vec2& other : placed)
                        if (std::abs(other.x - at.x) < LABEL_SIZE.x * 0.8f &&
                            std::abs(other.y - at.y) < LABEL_SIZE.y - 0.5f) {
                            at.y = other.y + LABEL_SIZE.y;
                            moved = true;
                        }
                }
                // Only names that show are added, at their final height, so hidden ones push
                // nothing up.
                placed.push_back(at);
                engine::rectTransformOf(t->sceneObject()).setAnchoredPosition(at);
            }
        }
        // Compares the label's own flag, so a hidden parent does not cause a needless call every
        // frame.
        if (t->sceneObject().activeSelf() != shown) t->sceneObject().setActive(shown);
    }
}

namespace {
constexpr WidgetBinding<GhostRivals> WIDGETS[] = {
    widget<&GhostRivals::labelArea>("/HUD/panelGame/ghostLabels")};
} // namespace

// The leading `::` is needed: inside the class the plain name finds this method, not the shared
// template.
void GhostRivals::bindWidgets() {
    ::bindWidgets<GhostRivals>(*this, WIDGETS);
}
