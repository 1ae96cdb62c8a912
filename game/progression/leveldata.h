// game/progression/leveldata.h — the level curve and the total play time, updated when the app
// pauses or quits. Put one on the app-wide object so every scene's pause and quit reach it.
#pragma once
#include "engine/core/static_state.h"
#include "engine/scene/component.h"
#include "game/progression/persistent_keys.h"

class leveldata : public engine::Component {
public:
    static constexpr const char* TOTAL_TIME_KEY = PersistentKeys::TOTAL_TIME;

    /// Level 1 spans 5000 XP, level 2 too, then each level 1.2 times the one before (truncated).
    /// `xpForNextLevel` is the width after the loop, `missingXpForNextLevel` the XP still needed.
    static int calcLevelData(int& missingXpForNextLevel, int& xpForNextLevel);
    [[nodiscard]] static int getCurrentXPLevel();
    /// The stored total in seconds, without updating it.
    [[nodiscard]] static float getTotalPlayTime();
    /// Adds the game time since the last update to the stored total and answers the new total.
    static float incrementTotalPlayTime();

protected:
    void OnApplicationPause(bool paused) override;
    void OnApplicationQuit() override;

private:
    static inline float lastTime = 0;
    static inline engine::StaticReset reset_{[] { lastTime = 0; }};
};
