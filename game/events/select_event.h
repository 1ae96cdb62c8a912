// game/events/select_event.h — the menu's event tile (name, type, cover, best result, medal, lock),
// its event record, the event types and the process-wide chosen event that carries the menu's
// choice into the race scene.
#pragma once
#include "engine/core/static_state.h"
#include "engine/scene/component.h"
#include "game/events/build_numbers.h"

#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace engine {
class Image;
class SceneObject;
class Text;
} // namespace engine

class selectEvent : public engine::Component {
public:
    /// How a run is scored; each value has its own rules, any other value the fallback rules.
    enum class EventType { time = 0, competition = 1, section = 2, NONE = 3 };

    /// One race of the menu. `eventName` is also its memory name, the suffix of its stored results.
    class Event {
    public:
        static constexpr const char* HIGHSCORE_KEY = "rank";
        static constexpr const char* BEST_TIME_KEY = "besttime";

        std::string eventName;
        BuildNumbers::Map map = BuildNumbers::Map::Desert;
        int trackNumber = -1;   ///< track layout inside the map scene
        int medalsToUnlock = 0; ///< medals the events of the same list must hold first
        EventType eventType = EventType::time;
        int basePoints = 10000;    ///< the event's score scale
        float firstPlaceTime = 55; ///< reference time of first place, in s

        [[nodiscard]] const std::string& getEventName() const { return eventName; }
        /// Renames the event: display name and stored results move to the new name together.
        void setFakeMemoryName(std::string memoryName) { eventName = std::move(memoryName); }

        /// Best points ever stored ("rank" + memory name), 0 without a result.
        [[nodiscard]] int highscorePoints() const;
        /// Stores `value` only when it beats the stored points; true when it did.
        bool setHighscorePoints(int value);
        /// Best time ever stored in s ("besttime" + memory name); 0 when never finished.
        [[nodiscard]] float highscoreTime() const;
        /// Stores `value` when it is lower than the stored time or no time (below 0.1 s) exists;
        /// true when it did.
        bool setHighscoreTime(float value);

        /// True when the name contains "open world" in any case: no checkpoint hint in the race.
        [[nodiscard]] bool isOpenWorld() const;

        /// The stored ranking (0 none, 1..3 medals, 4..10 placed), by the rules of its type.
        [[nodiscard]] int computeRanking() const;
        /// The display name of its type ("Time Challenge").
        [[nodiscard]] std::string getEventType() const;

    private:
        [[nodiscard]] const std::string& getMemoryName() const { return eventName; }
    };

    static constexpr BuildNumbers::Map DEFAULT_MAP = BuildNumbers::Map::Desert;

    // The tile, configured in the menu scene; every widget may be missing.
    Event eventData;
    engine::Ref<engine::Text> txtHighScore, txtRank, txtEventName;
    /// The lock overlay; its first text tells the medals missing, its first image covers the tile.
    engine::Ref<engine::SceneObject> locked;
    engine::Ref<engine::Image> imgCoverBox, imgMedal, imgEventType, imgEventBorder;
    /// The stored ranking once computed; −1 until then.
    int cachedRanking = -1;
    /// Shown instead of the event's name when not empty.
    std::string visibleEventName;

    [[nodiscard]] int getRanking();
    [[nodiscard]] bool hasMedal() { return getRanking() >= 1 && getRanking() <= 3; }
    /// Every event tile that exists, active or not.
    [[nodiscard]] static std::vector<selectEvent*> findAllValidEvents();
    /// Shows or hides the lock overlay; in developer mode the tile shows through it.
    void setEventLocked(bool eventLocked);
    void setupVisibleEventName(int eventNumberInCup);
    /// Makes this tile's event the current one and opens the camp; nothing while locked (unless
    /// developer mode is on).
    void startEvent();
    /// "Win N more medal(s) to unlock!"
    [[nodiscard]] static std::string unlockText(int missing);

    /// How the menu opens its camp; set by the menu while it lives.
    static inline std::function<void()> openCamp;

    /// The event chosen for the next race; none until a tile, a cup or the tutorial sets it.
    /// Lives for the app run across scene loads.
    static inline std::optional<Event> currentEvent;

    /// Shows `ranking` as a medal: gold, silver and bronze pictures with their colours on
    /// `txtRank` and `imgEventBorder`, the placed picture with "7." for places 4 and up; for 0 or
    /// less `imgMedal`'s object is hidden. Never shows that object itself. Any widget may be null.
    static void setMedalImage(engine::Image* imgMedal, engine::Text* txtRank, int ranking,
                              engine::Image* imgEventBorder);

    /// Fills the widget fields from the component's tree (see `WIDGETS` in select_event_tile.cpp).
    void bindWidgets();

protected:
    void Awake() override;
    void Start() override;

private:
    static void setAlpha(engine::Image* image, float alpha);
    static inline engine::StaticReset reset_{[] {
        currentEvent.reset();
        openCamp = nullptr;
    }};
};
