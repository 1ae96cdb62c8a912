// game/ghosts/distance_to_ghost.h — the race screen's live gap to the ghost car: the distance
// between the cars as time at 50 m/s, who is ahead decided by the checkpoints where they can.
#pragma once
#include "engine/core/math.h"
#include "engine/scene/object.h"
#include "game/framework/in_game_script.h"

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

class Ghosts;
namespace engine {
class SceneObject;
class Text;
} // namespace engine

class DistanceToGhost : public InGameScript<DistanceToGhost> {
public:
    /// The seconds of its run a ghost had recorded at each checkpoint, stored beside its file, and
    /// the same records of the current run.
    class Checkpointcounter {
    public:
        static constexpr const char* SAVESTRING = "Checkpointvalues";

        /// Reads the stored records of the current event.
        explicit Checkpointcounter(Ghosts* ghosts);

        /// Takes a record when the run has passed more checkpoints than it has records (one a call).
        void checkifnewcheckpointTriggered();
        /// True when the ghost has passed the checkpoint the player heads for, false when it has not
        /// reached the one the player passed last, none when the records cannot tell.
        [[nodiscard]] std::optional<bool> GhosthasmoreCheckpointsthanplayer() const;
        /// Stores the current run's records under the event's record key.
        void storeCheckpointrecords() const;

        [[nodiscard]] const std::vector<int>& recordedPointsAtCheckpoint_saved() const { return saved_; }
        std::vector<int> recordedPointsAtCheckpoint_recording;
        /// A record key for this event exists in the store.
        bool Checkpointsstored = false;
        engine::Ref<Ghosts> ghostscript;

        /// "[Checkpointvalues, <event type text>, <event name>]" of the current event.
        [[nodiscard]] static std::string SaveValue();

    private:
        void restoreCheckpointrecords();
        std::vector<int> saved_;
    };

    /// Arrays as the JSON text of an object whose only member "Items" holds them.
    class JsonHelper {
    public:
        JsonHelper() = delete;
        template <class T> struct Wrapper { std::vector<T> Items; };
        /// Instantiated for int and float.
        template <class T> [[nodiscard]] static std::string ToJson(const std::vector<T>& array);
        /// The "Items" array; an object without it (or with null) reads as an empty array. None, with
        /// the reason in `error`, when the text is not such an object or an item is not a T.
        template <class T>
        [[nodiscard]] static std::optional<std::vector<T>> FromJson(std::string_view json,
                                                                    std::string* error = nullptr);
    };

    static constexpr float METERS_PER_SECOND = 50.0f;     ///< the speed the gap is measured in
    static constexpr float MIN_INTERVAL = 0.35f;          ///< s between calculations close up
    static constexpr float MAX_UNCHANGED_INTERVAL = 5.0f; ///< gaps above it use FAR_INTERVAL
    static constexpr float FAR_INTERVAL = 2.5f;
    static constexpr float SMOOTHING_FROM_INTERVAL = 0.6f;
    static constexpr float DISPLAY_PERIOD = 0.25f;
    static constexpr int LOOK_STEPS = 19;
    /// The gap's sign while the player is ahead of the ghost (green) and behind it (red).
    static constexpr char AHEAD_SIGN = '-', BEHIND_SIGN = '+';

    DistanceToGhost();

    engine::Color m_TextColorGhostAhead = engine::Color::red();
    engine::Color m_TextColorPlayerAhead = engine::Color::green();
    engine::Color m_TextColorNeutral = engine::Color::white();
    engine::Ref<engine::Text> Distance;
    /// Fills `Distance` from the race screen "HUD" (see `WIDGETS` in distance_to_ghost.cpp).
    void bindWidgets();

    /// The records of the current attempt; none until 1.75 s after the first `Init`.
    std::unique_ptr<Checkpointcounter> checkpointcounter;

    [[nodiscard]] float displayedDistance() const { return m_currentDisplayedDistance; }
    [[nodiscard]] float computedDistance() const { return m_currentDistance; }
    [[nodiscard]] float timeUntilNewCalculation() const { return m_time_until_new_calculation; }
    [[nodiscard]] bool playerAheadOfGhost() const { return m_Player_Ahead_of_Ghost; }
    [[nodiscard]] const std::string& signToDisplay() const { return m_Sign_to_display; }

    /// The shown text of a gap in seconds: sign, whole minutes, ":", seconds "00.00" in the device's
    /// number format, rounded to hundredths first so 59.996 reads 1:00.00.
    [[nodiscard]] static std::string gapText(std::string_view sign, float seconds);
    /// The recalculation interval for a computed gap.
    [[nodiscard]] static float intervalFor(float gap);

protected:
    void Init() override;
    void Update() override;
    void OnDisable() override;

private:
    void initCheckpointCounter();
    void ResetValuesForRestart();
    void GetGhostAndPlayerCar();
    void CalculateTimeDifferenceToGhost();
    void DisplayCalculatedDistance();
    [[nodiscard]] static float AbsValueBetweenTwoPositions(const engine::Vec3& a, const engine::Vec3& b);
    [[nodiscard]] bool Verify_If_Player_really_Ahead_Of_Ghost(float currentDistance,
                                                              const engine::Vec3& player) const;

    float m_currentDisplayedDistance = 0;
    float m_currentDistance = 0;
    float m_time_until_new_calculation = MIN_INTERVAL;
    engine::Ref<Ghosts> m_Ghosts;
    engine::Ref<engine::SceneObject> m_PlayerCar, m_GhostCar;
    bool m_Player_Ahead_of_Ghost = true;
    std::string m_Sign_to_display;
};
