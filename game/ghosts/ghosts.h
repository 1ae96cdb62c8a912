// game/ghosts/ghosts.h — records the player's run once a second, stores the best run of an event as
// its ghost file, and drives a ghost car along the stored run.
#pragma once
#include "engine/core/routine.h"
#include "engine/scene/object.h"
#include "engine/scene/scene_manager.h"
#include "game/framework/in_game_script.h"
#include "game/ghosts/position_and_rotation.h"

#include <optional>
#include <string>
#include <vector>

namespace engine {
class SceneObject;
}

class Ghosts : public InGameScript<Ghosts> {
public:
    /// Refines one-second samples into playback points along a uniform Catmull-Rom spline.
    class splineinterpolation {
    public:
        splineinterpolation() = delete;
        /// Appends the `interpolationcount` points of the segment from entry `pos` (a valid index)
        /// to entry `pos` + 1 of `positions`, the last one at entry `pos` + 1 itself; entry `pos` is
        /// not appended, it ended the segment before.
        static void DisplayCatmullRomSpline(const std::vector<PositionAndRotation>& positions, int pos,
                                            int interpolationcount,
                                            std::vector<PositionAndRotation>& returnvaluelist);
        /// `pos` raised to 0, then lowered to `length` − 1.
        [[nodiscard]] static int ClampListPos(int pos, int length);
        /// The spline point at `t` (0 gives p1, 1 gives p2), tension 0.5.
        [[nodiscard]] static engine::Vec3 GetCatmullRomPosition(float t, const engine::Vec3& p0,
                                                                const engine::Vec3& p1,
                                                                const engine::Vec3& p2,
                                                                const engine::Vec3& p3);
    };

    static constexpr float GHOST_FRAME_LEN = 1.0f;              ///< sampling period, s
    static constexpr int SPLINE_INTERPOLATION_VALUE = 10;       ///< playback points per stored sample
    static constexpr float INTERPOLATED_GHOST_FRAME_LEN = 0.1f; ///< playback period, s
    /// A run keeps at most this many samples (about 2 h 47 min).
    static constexpr std::size_t MAX_SAMPLES = 10001;
    static constexpr float INTERPOLATION_DELAY = 0.75f; ///< s from `Init` to the first playback points
    static constexpr float CAR_RETRY_DELAY = 0.25f;     ///< s between looks for the player's car

    Ghosts();

    /// The model playback copies as the ghost car; without one a unit cube stands in.
    engine::ObjectTemplate ghostCar;

    /// Offers the current run for storing: it replaces the stored ghost when it passed more
    /// checkpoints, or as many in no more time (an unfinished run never wins at equal progress),
    /// or when there is no ghost file. The file is written first; only once it is on disk do the two
    /// keys and the checkpoint records follow, so they always describe the file. Answers whether the
    /// run is now the stored ghost.
    bool storeGhost();

    /// The position of playback point `currentSavedGhostPosition` + `offset` (0.1 s per step).
    [[nodiscard]] engine::Vec3 GetFutureGhostPosition(int offset) const;

    /// Samples of the current run.
    [[nodiscard]] int currentRecordedGhostPosition() const { return static_cast<int>(positions.size()); }
    [[nodiscard]] const std::vector<PositionAndRotation>& recordedPositions() const { return positions; }
    [[nodiscard]] const std::vector<PositionAndRotation>& storedRun() const { return storedPositions; }
    [[nodiscard]] const std::vector<PositionAndRotation>& playbackPoints() const {
        return interpolatedstoredPositions;
    }
    /// Index of the playback point the ghost moves towards.
    [[nodiscard]] int currentSavedGhostPosition() const { return currentSavedGhostPosition_; }
    [[nodiscard]] const std::optional<PositionAndRotation>& nextPosition() const { return nextPosition_; }
    [[nodiscard]] const std::optional<PositionAndRotation>& currentPosition() const {
        return currentPosition_;
    }
    /// The ghost car; none before it is made and after its run has ended.
    [[nodiscard]] engine::SceneObject* Ghost() const { return ghost_.get(); }
    /// The player's car; none until found.
    [[nodiscard]] engine::SceneObject* Car() const { return car_.get(); }
    /// True when the last `Init` found no stored run.
    [[nodiscard]] bool noRecordedGhostfound() const { return noRecordedGhostfound_; }
    /// False when the player chose to race another ghost first (or none): the stored run's
    /// checkpoint records then describe no ghost on the track.
    [[nodiscard]] bool playsStoredGhost() const { return playsStoredGhost_; }
    /// Samples of the stored run the last `Init` read; 0 without one.
    [[nodiscard]] std::size_t storedRunLength() const { return storedRunLength_; }
    [[nodiscard]] float ghostRecordTimer() const { return ghostRecordTimer_; }
    [[nodiscard]] float ghostTimer() const { return ghostTimer_; }

    /// Type text and name of the event the files and keys belong to.
    std::string EventType;
    std::string EventName;

    [[nodiscard]] std::string getGhostPath() const;
    [[nodiscard]] std::string getGhostTimeKey() const;
    [[nodiscard]] std::string getGhostCurrentCheckpointToUnlockKey() const;

protected:
    void Init() override;
    void Start_() override;
    void Update() override;
    void OnDestroy() override;

private:
    void loadGhostData();
    void Record();
    void SpawnandConfigGhost();
    void getSpawnedPlayerCar();
    engine::Routine interpolatestoredGhostlist();
    void playbackStep();
    [[nodiscard]] PositionAndRotation getGhost(int counter) const;
    [[nodiscard]] PositionAndRotation ownPose() const;

    std::vector<PositionAndRotation> positions;
    std::vector<PositionAndRotation> storedPositions;
    std::vector<PositionAndRotation> interpolatedstoredPositions;
    float ghostRecordTimer_ = 0;
    float ghostTimer_ = 0;
    int currentSavedGhostPosition_ = 1;
    std::optional<PositionAndRotation> currentPosition_;
    std::optional<PositionAndRotation> nextPosition_;
    engine::Ref<engine::SceneObject> ghost_;
    engine::Ref<engine::SceneObject> car_;
    bool noRecordedGhostfound_ = true;
    std::size_t storedRunLength_ = 0;
    bool playsStoredGhost_ = true;
    // Playback waits for this attempt's first points, so a scene without a countdown does not end
    // the ghost's run on an empty point list before they exist.
    bool playbackReady_ = false;
    engine::RoutineId interpolation_;
};
