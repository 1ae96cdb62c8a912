// game/race/event_handler.h — the race scene's owner of the running event's rules object, and
// the rules' common base: speed, standing still, collision deductions and car damage.
#pragma once
#include "engine/core/math.h"
#include "game/events/eventresources.h"
#include "game/events/select_event.h"
#include "game/framework/in_game_script.h"

#include <memory>
#include <string>

namespace engine {
struct Collision;
}

class EventHandler : public InGameScript<EventHandler> {
public:
    using Event = selectEvent::Event;

    /// The rules of one run of one event. A fresh object starts every run.
    class EventFunctions {
    public:
        /// One category of deductions and its running total.
        class PointDeduction {
        public:
            explicit PointDeduction(std::string message) : IN_GAME_MESSAGE(std::move(message)) {}
            const std::string IN_GAME_MESSAGE;
            int deductions = 0;

            [[nodiscard]] int getTotalDeduction() const { return deductions; }
            /// Deducts and shows the red message "-N Points <category>"; only while the game is active.
            void doPointDeduction(EventFunctions& handler, int deduction);
            void doPointDeductionWithoutMessage(EventFunctions& handler, int deduction);

        private:
            void doPointDeduction(EventFunctions& handler, int deduction, bool showMessage);
        };

        static constexpr int POINTS_AT_BEGINNING = 1000;
        static constexpr float MINIMUM_SPEED = 5.0f;                        ///< km/h
        static constexpr float TIME_UNTIL_MIN_SPEED_POINT_DEDUCTION = 2.7f; ///< s
        static constexpr int TIME_RANKING_DIVIDER = 10;
        static constexpr int POINT_RANKING_STEP_DIVIDER = 10;
        static constexpr float COLLISION_DAMAGE_UNTIL_DESTRUCTION = 1000.0f;
        static constexpr float COLLISION_DAMAGE_UNTIL_SMOKE_EFFECT = 800.0f;
        static constexpr float MAX_COLLISION_DEDUCTION = 150.0f;
        static constexpr float IMPULSE_AT_MAX_COLLISION_DEDUCTION = 15000.0f; ///< N·s
        static constexpr float COLLISION_SUSPEND_TIME = 0.5f;                 ///< s

        Event eventData;
        float currentSpeed = 0; ///< km/h
        engine::Color damageColor{1.0f, 0.25f, 0.25f, 200.0f / 255.0f};
        int currentPoints = POINTS_AT_BEGINNING;
        int totalEventDeductions = 0;
        float timeTooSlow = 0; ///< s below MINIMUM_SPEED without a break
        PointDeduction collisionDecrease{"Collision"};
        float timeSinceLastCollision = 0;
        bool collisionTimerEnabled = false;

        EventFunctions() = default;
        virtual ~EventFunctions() = default;
        EventFunctions(const EventFunctions&) = delete;
        EventFunctions& operator=(const EventFunctions&) = delete;

        /// The event type's display name.
        [[nodiscard]] virtual std::string ToString() const = 0;
        [[nodiscard]] virtual Picture getSprite() const = 0;
        [[nodiscard]] virtual std::string getHighScoreText() const = 0;
        [[nodiscard]] virtual std::string getCurrentTime() const = 0;
        [[nodiscard]] virtual std::string getCurrentPoints() const = 0;
        virtual void OnCheckPointTriggered(int checkPointNumber) { (void)checkPointNumber; }
        /// Gives every solid collider of the scene a damage collider (once per object).
        virtual void initRaceMapData();
        /// Every frame: speed, the standing check (while the game is active), the collision pause.
        virtual void OnUpdate();
        /// A collision of the player's car with a scene object began.
        virtual void OnDamageColliderTriggered(const engine::Collision& c);
        [[nodiscard]] virtual std::string getRankRequirements(int rank) const;
        [[nodiscard]] virtual std::string getAchievedRankData() const;
        /// 0 no result, 1..3 medals, 4..10 placed.
        [[nodiscard]] virtual int getRanking(int points, float time) const;

        [[nodiscard]] int getTotalDeductions() const { return totalEventDeductions; }
        [[nodiscard]] float getCurrentSpeed() const { return currentSpeed; }
        [[nodiscard]] bool isMaxDamageReached() const {
            return collisionDecrease.deductions >= COLLISION_DAMAGE_UNTIL_DESTRUCTION;
        }
        /// The ranking of the event's stored best points and best time.
        [[nodiscard]] int getStoredRanking() const;
        /// The final points, or 0 when they are negative.
        [[nodiscard]] int getEarnedPoints() const;

    protected:
        /// Shows the respawn button.
        virtual void OnVehicleTooSlow();
        [[nodiscard]] virtual int computeFinalPoints() const { return 0; }
        virtual void doCollisionPointDeduction(int deduction);

    private:
        void checkIfTooSlow();
    };

    /// The rules of an event type without rules of its own: it can be driven, it scores nothing.
    class DummyEvent final : public EventFunctions {
    public:
        [[nodiscard]] std::string ToString() const override { return "Unspecified event type"; }
        [[nodiscard]] Picture getSprite() const override;
        [[nodiscard]] std::string getHighScoreText() const override { return "No information available"; }
        [[nodiscard]] std::string getCurrentTime() const override { return "Invalid event"; }
        [[nodiscard]] std::string getCurrentPoints() const override { return "Invalid event"; }
    };

    /// The running rules of the scene's handler; null without a handler.
    [[nodiscard]] static EventFunctions* getRunningEvent();
    /// New rules for `eventData` by its type.
    [[nodiscard]] static std::unique_ptr<EventFunctions> getEventManager(const Event& eventData);

    std::unique_ptr<EventFunctions> eventManager;

protected:
    void Awake() override;
    void Init() override;
    void Update() override;

private:
    void initEventHandler();
};
