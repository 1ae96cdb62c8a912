// game/race/countdown.h — holds the car before a run and starts the clock.
#pragma once
#include "engine/core/static_state.h"
#include "engine/scene/object.h"
#include "game/framework/light_singleton.h"

namespace engine {
class Text;
}

class countdown : public LightSingleton<countdown> {
public:
    static constexpr int COUNTDOWN_LENGTH = 3;
    static constexpr float COUNTDOWN_LENGTH_AFTER_RESTART = 2.5f;
    static constexpr float TIME_TO_SHOW_START = 1.1f;
    /// Position X and Z and every rotation frozen: the held car can only settle vertically.
    static constexpr int FROZEN_CONSTRAINTS = 122;

    countdown();

    [[nodiscard]] static bool isCountDownActive() { return countDownActive; }
    /// A countdown of 2.5 s: the car is frozen until it ends.
    void activateCountdown();
    /// Freezes (false) or frees (true) the spawned car.
    void enableDisableDrivingScripts(bool enable);

    engine::Ref<engine::Text> txtCountdown;
    /// Fills `txtCountdown` from the race screen "HUD" (see `WIDGETS` in countdown.cpp).
    void bindWidgets();
    /// Seconds left; below 0 while "START" shows.
    float counter = 0;
    bool textBoxEnabled = false;

protected:
    void Awake() override;
    void Start() override;
    void Update() override;
    void OnDestroy() override;

private:
    void setText(const char* text);
    static inline bool countDownActive = false;
    static inline engine::StaticReset reset_{[] { countDownActive = false; }};
};
