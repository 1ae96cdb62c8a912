#include "game/ghosts/ghosts.h"

#include "engine/core/log.h"
#include "engine/core/time.h"
#include "engine/physics/collider.h"
#include "engine/scene/scene_object.h"
#include "engine/storage/app_paths.h"
#include "engine/storage/store_session.h"
#include "game/events/select_event.h"
#include "game/ghosts/distance_to_ghost.h"
#include "game/ghosts/ghost_file.h"
#include "game/ghosts/quat_lerp.h"
#include "game/progression/persistent_keys.h"
#include "game/race/carloader.h"
#include "game/race/countdown.h"
#include "game/race/race_exit.h"
#include "game/race/timer.h"

#include <algorithm>
#include <filesystem>

namespace {

// Ghost files sit beside the stores of this app run; without a store folder, in the app's data folder.
std::string persistentDataPath() {
    if (engine::StoreSession::hasCurrent() && !engine::StoreSession::current().dataDir().empty())
        return engine::StoreSession::current().dataDir().string();
    return engine::AppPaths::current().data.string();
}

PositionAndRotation poseOf(const engine::SceneObject& object) {
    return {object.transform().position(), object.transform().rotation()};
}

} // namespace

// After the race objects, so the clock, the countdown and the car loader are ready when `Init` runs.
Ghosts::Ghosts() {
    setExecutionOrder(10);
}

std::string Ghosts::getGhostPath() const {
    return persistentDataPath() + "/" + EventType + EventName + ".gd";
}
std::string Ghosts::getGhostTimeKey() const {
    return PersistentKeys::ghosttime(EventType, EventName);
}
std::string Ghosts::getGhostCurrentCheckpointToUnlockKey() const {
    return PersistentKeys::currentCheckpointToUnlock(EventType, EventName);
}

void Ghosts::Init() {
    if (selectEvent::currentEvent) {
        EventType = selectEvent::currentEvent->getEventType();
        EventName = selectEvent::currentEvent->eventName;
    }
    positions = {};
    loadGhostData();
    ghostRecordTimer_ = 0;
    ghostTimer_ = 0;
    currentSavedGhostPosition_ = 1;
    currentPosition_ = storedPositions.front();
    nextPosition_ = storedPositions.front();
    playbackReady_ = false;
    SpawnandConfigGhost();
    getSpawnedPlayerCar();
    if (interpolation_) stopRoutine(interpolation_);
    interpolation_ = startRoutine(interpolatestoredGhostlist());
}

// The finish screen and the pause menu offer runs through the race's exit seam.
void Ghosts::Start_() {
    const engine::Ref<Ghosts> self(this);
    race_exit::setRunKeeper(this, [self] { return self && self->storeGhost(); });
}

void Ghosts::OnDestroy() {
    InGameScript<Ghosts>::OnDestroy();
    race_exit::clearRunKeeper(this);
}

void Ghosts::loadGhostData() {
    GhostFile::Loaded loaded = GhostFile::read(getGhostPath());
    storedPositions = std::move(loaded.samples);
    storedRunLength_ = storedPositions.size();
    noRecordedGhostfound_ = storedPositions.empty();
    // Playback always needs a point to start from.
    if (storedPositions.empty()) storedPositions.push_back(ownPose());
}

void Ghosts::Update() {
    if (countdown::isCountDownActive()) {
        ghostTimer_ = 0;
        return;
    }
    if (timer::gameFinished || !car_) return;
    const float dt = engine::Time::deltaTime();
    ghostTimer_ += dt;
    ghostRecordTimer_ += dt;
    // The remainder carries over, so samples stay on a one-second grid whatever the frame rate.
    if (ghostRecordTimer_ >= GHOST_FRAME_LEN) {
        ghostRecordTimer_ -= GHOST_FRAME_LEN;
        Record();
    }
    playbackStep();
}

void Ghosts::Record() {
    if (positions.size() >= MAX_SAMPLES) return;
    if (const engine::SceneObject* car = car_.get()) positions.push_back(poseOf(*car));
}

bool Ghosts::storeGhost() {
    const int c = timer::CURRENT_CHECKPOINT_TO_UNLOCK;
    const timer* clock = timer::Instance();
    const float t = clock ? clock->pasttime : 0.0f;
    const std::string path = getGhostPath();
    const int sc = engine::PlayerPrefs::getInt(getGhostCurrentCheckpointToUnlockKey(), c);
    const float st = engine::PlayerPrefs::getFloat(getGhostTimeKey(), t + 1);
    std::error_code ec;
    if (std::filesystem::exists(path, ec)) {
        // A run abandoned after the last gate has the finished run's checkpoint number and less
        // time; at equal progress only a finished run may take the stored one's place.
        const bool unfinishedAtEqual =
            !timer::gameFinished && engine::PlayerPrefs::hasKey(getGhostCurrentCheckpointToUnlockKey());
        const bool storedIsBetter = c < sc || (c == sc && (st < t || unfinishedAtEqual));
        if (storedIsBetter) return false;
    }
    if (!GhostFile::write(path, positions)) return false; // the old file, its keys and records stay together
    engine::PlayerPrefs::setFloat(getGhostTimeKey(), t);
    engine::PlayerPrefs::setInt(getGhostCurrentCheckpointToUnlockKey(), c);
    if (auto* display = getComponent<DistanceToGhost>(); display && display->checkpointcounter)
        display->checkpointcounter->storeCheckpointrecords();
    return true;
}

void Ghosts::SpawnandConfigGhost() {
    if (!ghost_) {
        engine::SceneManager& scenes = sceneObject().scene().manager();
        if (ghostCar.valid()) {
            ghost_ = scenes.instantiate(ghostCar, engine::Vec3(0), engine::identityQuat());
        } else {
            engine::SceneObject& cube = sceneObject().scene().createObject("Cube");
            cube.addComponent<engine::BoxCollider>(engine::Vec3(1));
            ghost_ = &cube;
        }
    }
    // The ghost must never collide with the player's car.
    if (engine::SceneObject* ghost = ghost_.get())
        if (auto* box = ghost->getComponent<engine::BoxCollider>()) box->setEnabled(false);
}

void Ghosts::getSpawnedPlayerCar() {
    car_ = carloader::getSpawnedCar();
    if (car_) return;
    engine::logError("Ghost setup seems to be broken");
    if (!isInvoking("getSpawnedPlayerCar"))
        invoke("getSpawnedPlayerCar", CAR_RETRY_DELAY, [this] { getSpawnedPlayerCar(); });
}

engine::Routine Ghosts::interpolatestoredGhostlist() {
    co_await engine::WaitSeconds{INTERPOLATION_DELAY};
    const PositionAndRotation start = car_ ? poseOf(*car_) : storedPositions.front();
    interpolatedstoredPositions.assign(1, start);
    storedPositions.insert(storedPositions.begin(), start);
    splineinterpolation::DisplayCatmullRomSpline(storedPositions, 0, SPLINE_INTERPOLATION_VALUE,
                                                 interpolatedstoredPositions);
    currentPosition_ = interpolatedstoredPositions[0];
    nextPosition_ = interpolatedstoredPositions[1];
    playbackReady_ = true;
    // One segment per frame, so a long run costs no pause at the start.
    for (int pos = 1; pos < static_cast<int>(storedPositions.size()); ++pos) {
        co_await engine::NextFrame{};
        splineinterpolation::DisplayCatmullRomSpline(storedPositions, pos, SPLINE_INTERPOLATION_VALUE,
                                                     interpolatedstoredPositions);
    }
    storedPositions = {};
}

void Ghosts::playbackStep() {
    if (!playbackReady_) return;
    if (ghostTimer_ >= INTERPOLATED_GHOST_FRAME_LEN) {
        if (currentSavedGhostPosition_ >= static_cast<int>(interpolatedstoredPositions.size()) - 1) {
            if (engine::SceneObject* ghost = ghost_.get()) {
                ghost->setActive(false);
                ghost->scene().manager().destroy(*ghost);
            }
            ghost_.reset();
            return;
        }
        ++currentSavedGhostPosition_;
        ghostTimer_ -= INTERPOLATED_GHOST_FRAME_LEN;
        currentPosition_ = nextPosition_;
        nextPosition_ = getGhost(currentSavedGhostPosition_);
    }
    engine::SceneObject* ghost = ghost_.get();
    if (!ghost || !currentPosition_ || !nextPosition_) return;
    // Not clamped: after a long frame the ghost runs on along the same line until it has caught up.
    const float f = ghostTimer_ / INTERPOLATED_GHOST_FRAME_LEN;
    const engine::Vec3 from = currentPosition_->position, to = nextPosition_->position;
    ghost->transform().setPositionAndRotation(
        from + (to - from) * f,
        ghosts_detail::nlerpUnclamped(currentPosition_->rotation, nextPosition_->rotation, f));
}

PositionAndRotation Ghosts::getGhost(int counter) const {
    if (counter < 0 || interpolatedstoredPositions.empty()) return ownPose();
    const auto last = static_cast<int>(interpolatedstoredPositions.size()) - 1;
    return interpolatedstoredPositions[static_cast<std::size_t>(std::min(counter, last))];
}

engine::Vec3 Ghosts::GetFutureGhostPosition(int offset) const {
    return getGhost(currentSavedGhostPosition_ + offset).position;
}

PositionAndRotation Ghosts::ownPose() const {
    return poseOf(sceneObject());
}
