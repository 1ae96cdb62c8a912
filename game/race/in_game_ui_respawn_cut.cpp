// The cut after a missed gate: the view goes black at once and comes back on the car standing at
// its last gate, so the jump reads as the game putting the player back, not as a glitch.
#include "game/race/in_game_ui.h"

#include "engine/scene/scene_object.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"

#include <algorithm>
#include <string>

namespace {
/// Share of the cut that stays fully black before the fade starts.
constexpr float HOLD = 0.3f;
} // namespace

float InGameUI::respawnCutAlpha(float left) {
    if (!(left > 0)) return 0;
    const float t = std::min(left / RESPAWN_CUT_DURATION, 1.0f); // 1 at the start, 0 at the end
    const float fade = std::min(t / (1 - HOLD), 1.0f);
    return fade * fade * (3 - 2 * fade);
}

void InGameUI::playRespawnCut(int gate) {
    respawnCutLeft = RESPAWN_CUT_DURATION;
    if (engine::Text* caption = txtRespawnCut.get())
        caption->text = gate > 0 ? "Back to gate " + std::to_string(gate) : std::string();
    showRespawnCut(0);
}

void InGameUI::showRespawnCut(float dt) {
    if (respawnCutLeft > 0) respawnCutLeft = std::max(respawnCutLeft - dt, 0.0f);
    engine::Image* cut = imgRespawnCut.get();
    if (!cut) return;
    const float alpha = respawnCutAlpha(respawnCutLeft);
    const bool shown = alpha > 0.001f;
    if (cut->sceneObject().activeSelf() != shown) cut->sceneObject().setActive(shown);
    if (!shown) return;
    cut->color.a = alpha;
    if (engine::Text* caption = txtRespawnCut.get()) caption->color.a = std::min(1.0f, alpha * 1.5f);
}
