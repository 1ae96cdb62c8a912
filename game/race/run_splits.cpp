/*
 * Times the gates, rounds and finish of a run and shows how they compare with the stored best. The
 * checkpoint event calls onProgress, which works out the kind of crossing and hands it to take;
 * take records it and has show fill the plate. Update hides the plate again, takes the finish and
 * adds up the distance driven. Times, distances and labels share one index, and Init empties them
 * together.
 */
#include "game/race/run_splits.h"

#include "engine/core/time.h"
#include "engine/scene/scene.h"
#include "engine/scene/scene_object.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"
#include "game/events/eventresources.h"
#include "game/race/carloader.h"
#include "game/race/checkpointcollider.h"
#include "game/race/timer.h"

#include <cmath>

namespace {
/// A frame's move longer than this is a respawn or a restart, not driving.
constexpr float MAX_FRAME_MOVE = 40;

void setShown(engine::SceneObject* o, bool shown) {
    if (o) o->setActive(shown);
}
} // namespace

void RunSplits::OnEnable() {
    checkpointcollider::CheckpointPassed.add<&RunSplits::onProgress>(this);
}

void RunSplits::OnDisable() {
    checkpointcollider::CheckpointPassed.remove<&RunSplits::onProgress>(this);
}

void RunSplits::Init() {
    splits_.clear();
    distances_.clear();
    labels_.clear();
    lastGate_ = 1;
    finishTaken_ = false;
    shownFor_ = 0;
    driven_ = 0;
    lastCarPosition_.reset();
    // Loaded once here, so the run is compared with the best as it was stored at this point.
    stored_ = selectEvent::currentEvent ? EventSplits::load(*selectEvent::currentEvent) : EventSplits{};
    setShown(splitPlate.get(), false);
}

float RunSplits::raceTime() const {
    const timer* clock = timer::Instance();
    return clock ? clock->pasttime : 0.0f;
}

void RunSplits::onProgress() {
    if (timer::isGameFinished()) return;
    const int next = timer::CURRENT_CHECKPOINT_TO_UNLOCK;
    // A gate passed raises the next gate; the finish line of an inner round sets it back to 1.
    const bool gatePassed = next > lastGate_;
    // Requiring lastGate_ > 1 ignores an event that leaves the gate at 1. Going from 2 to 3
    // records "Gate 2"; going from 3 to 1 records a round.
    const bool roundCrossed = next == 1 && lastGate_ > 1;
    lastGate_ = next;
    if (gatePassed) take(raceTime(), "Gate " + std::to_string(next - 1));
    if (roundCrossed) {
        const timer* clock = timer::Instance();
        take(raceTime(), "Round " + std::to_string(clock ? clock->getRoundCount() : 0));
    }
}

// Takes the finish at the first call after the race ends, from Update or from another caller, so
// the result does not depend on which runs first in that frame. finishTaken_ keeps later calls
// from adding it again until Init.
const std::vector<float>& RunSplits::finishSplits() {
    if (timer::isGameFinished() && !finishTaken_) {
        finishTaken_ = true;
        take(raceTime(), "Finish");
    }
    return splits_;
}

void RunSplits::take(float time, std::string label) {
    // Past the limit a crossing is left out of all three lists, so their lengths stay equal.
    if (splits_.size() >= EventSplits::MAX_SPLITS) return;
    splits_.push_back(time);
    distances_.push_back(driven_);
    labels_.push_back(std::move(label));
    show(splits_.size() - 1);
}

void RunSplits::show(std::size_t index) {
    shownFor_ = SHOW_TIME;
    setShown(splitPlate.get(), true);
    const float split = splits_[index];
    engine::Text* main = txtSplit.get();
    engine::Text* segment = txtSplitSegment.get();
    // A split of 62.40 against a stored 63.00 gives -0.60 in the AHEAD colour. Without a stored
    // split at this index the plain time is shown instead.
    if (index < stored_.bestRun.size()) {
        const float difference = split - stored_.bestRun[index];
        if (main) {
            main->text = signedTime(difference);
            main->color = colorFor(difference);
        }
    } else if (main) {
        main->text = Eventresources::getPreciseTimeString(split);
        main->color = NEUTRAL;
    }
    if (!segment) return;
    if (index < stored_.bestSegments.size()) {
        // A segment runs from the previous split, the first one from 0. Splits of 30.0 and 62.5
        // make the second segment 32.5, which is -0.5 against a best of 33.0.
        const float own = index == 0 ? split : split - splits_[index - 1];
        const float difference = own - stored_.bestSegments[index];
        segment->text = "Segment " + signedTime(difference);
        segment->color = colorFor(difference);
    } else {
        segment->text.clear();
    }
}

std::optional<float> RunSplits::liveSplit() const {
    if (shownFor_ <= 0 || splits_.empty()) return std::nullopt;
    return splits_.back();
}

void RunSplits::Update() {
    if (shownFor_ > 0) {
        shownFor_ -= engine::Time::deltaTime();
        if (shownFor_ <= 0) setShown(splitPlate.get(), false);
    }
    (void)finishSplits();
    const engine::SceneObject* car = carloader::getSpawnedCar();
    if (!car || !timer::isGameActive()) {
        // Forgetting the position keeps movement outside the active race from counting as
        // distance.
        lastCarPosition_.reset();
        return;
    }
    const engine::Vec3 at = car->transform().position();
    if (lastCarPosition_) {
        const float moved = glm::length(at - *lastCarPosition_);
        // A jump of 120 adds nothing, yet the new position is still stored below, so the next
        // frame measures from there.
        if (moved < MAX_FRAME_MOVE) driven_ += moved;
    }
    lastCarPosition_ = at;
}

std::string RunSplits::signedTime(float difference) {
    // Rounding to hundredths before choosing the sign avoids a signed zero: -0.004 becomes 0 and
    // gets no sign, while -0.604 becomes -60 and puts a minus before the time for 0.6.
    const long hundredths = std::lround(static_cast<double>(difference) * 100.0);
    std::string magnitude = Eventresources::getPreciseTimeString(std::abs(hundredths) / 100.0);
    if (hundredths < 0) return "-" + magnitude;
    if (hundredths > 0) return "+" + magnitude;
    return magnitude;
}

// Rounds as signedTime does, so colour and text agree: a difference shown without a sign is
// NEUTRAL.
int RunSplits::signOf(float difference) {
    const long hundredths = std::lround(static_cast<double>(difference) * 100.0);
    return hundredths < 0 ? -1 : hundredths > 0 ? 1 : 0;
}

engine::Color RunSplits::colorFor(float difference) {
    const int sign = signOf(difference);
    return sign < 0 ? AHEAD : sign > 0 ? BEHIND : NEUTRAL;
}

RunSplits& RunSplits::build(engine::Scene& s, engine::SceneObject& host, engine::SceneObject& panelGame) {
    (void)s;
    auto& splits = host.addComponent<RunSplits>();
    // Under the race clock, on a dark plate so it reads over snow and sky alike.
    engine::SceneObject& plate = engine::createUiObject(panelGame, "panelSplit");
    engine::rectTransformOf(plate).place({0.5f, 1}, {0, -79}, {340, 34});
    auto& back = plate.addComponent<engine::Image>();
    back.color = {0, 0, 0, 0.8f};
    back.raycastTarget = false;
    // The split on the left of the plate, the segment's smaller difference on the right.
    const auto line = [&plate](const char* name, float x, float width, int size) -> engine::Text& {
        engine::SceneObject& o = engine::createUiObject(plate, name);
        engine::rectTransformOf(o).place({0, 0.5f}, {x, 0}, {width, 32});
        auto& t = o.addComponent<engine::Text>();
        t.fontSize = size;
        t.alignment = engine::TextAnchor::MiddleLeft;
        t.fontStyle = engine::FontStyle::Bold;
        t.raycastTarget = false;
        return t;
    };
    splits.txtSplit = &line("txtSplit", 10, 150, 28);
    splits.txtSplitSegment = &line("txtSplitSegment", 166, 168, 18);
    splits.splitPlate = &plate;
    // Stays hidden until show turns it on with the first split.
    plate.setActive(false);
    return splits;
}
