// game/race/run_splits.h — the splits of the running attempt: the race clock at every gate passed
// and at every finish-line crossing, how far the car had driven there, and the live split under the
// clock that compares each one with the event's best run.
#pragma once
#include "engine/core/math.h"
#include "engine/scene/object.h"
#include "game/events/event_splits.h"
#include "game/framework/in_game_script.h"

#include <optional>
#include <string>
#include <vector>

namespace engine {
class Scene;
class SceneObject;
class Text;
} // namespace engine

class RunSplits : public InGameScript<RunSplits> {
public:
    /// Seconds of race time a live split stays under the clock.
    static constexpr float SHOW_TIME = 2;
    static inline const engine::Color AHEAD{0.35f, 1, 0.45f, 1};
    static inline const engine::Color BEHIND{1, 0.5f, 0.45f, 1};
    static inline const engine::Color NEUTRAL{1, 1, 1, 1};

    /// The live split (its difference to the best run, or the split alone) and, smaller, the
    /// segment's difference to the best segment; the plate holds both. Any may be missing.
    engine::Ref<engine::SceneObject> splitPlate;
    engine::Ref<engine::Text> txtSplit, txtSplitSegment;

    /// Race clock at each split of this attempt, s.
    [[nodiscard]] const std::vector<float>& splits() const { return splits_; }
    /// Metres the car had driven at each split.
    [[nodiscard]] const std::vector<float>& distances() const { return distances_; }
    /// What each split was taken at: "Gate 3", "Round 1" (an inner round's finish line), "Finish".
    [[nodiscard]] const std::vector<std::string>& labels() const { return labels_; }
    /// The event's stored splits, read when the attempt started.
    [[nodiscard]] const EventSplits& stored() const { return stored_; }
    /// The split of the gate just passed while it is shown; none otherwise.
    [[nodiscard]] std::optional<float> liveSplit() const;
    /// Takes the finish split once the run is finished (again: nothing) and answers every split.
    const std::vector<float>& finishSplits();

    /// "-0:00.31" when `difference` is below 0, "+0:00.42" above, "0:00.00" at 0 (to hundredths).
    [[nodiscard]] static std::string signedTime(float difference);
    /// −1 ahead, +1 behind, 0 equal, to the hundredth the texts show.
    [[nodiscard]] static int signOf(float difference);
    /// The colour of `signedTime`'s text for `difference`.
    [[nodiscard]] static engine::Color colorFor(float difference);

    /// The live split's widgets under the race clock of `panelGame`, and the component on `host`.
    static RunSplits& build(engine::Scene& s, engine::SceneObject& host, engine::SceneObject& panelGame);

protected:
    void Init() override;
    void OnEnable() override;
    void OnDisable() override;
    void Update() override;

private:
    void onProgress();
    void take(float time, std::string label);
    void show(std::size_t index);
    [[nodiscard]] float raceTime() const;

    std::vector<float> splits_, distances_;
    std::vector<std::string> labels_;
    EventSplits stored_;
    int lastGate_ = 1;
    bool finishTaken_ = false;
    float shownFor_ = 0;
    float driven_ = 0;
    std::optional<engine::Vec3> lastCarPosition_;
};
