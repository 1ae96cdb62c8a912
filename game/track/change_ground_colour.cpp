/*
 * Dresses the ground for the current event's map while it is visible: texture, exponential fog,
 * rain and snow. Becoming visible saves the scene's fog and then overrides it; becoming invisible
 * writes the saved fog back. Texture and particles are left as they were set.
 */
#include "game/track/change_ground_colour.h"

#include "engine/scene/scene_object.h"
#include "game/events/select_event.h"

namespace {
// Entry i, or entry 0 when the list is shorter; null for an empty list.
template <class List> auto entry(const List& list, int i) -> const typename List::value_type* {
    if (list.empty()) return nullptr;
    // The sign is tested before the cast, because a negative index would turn into a huge unsigned
    // one. With three entries, index 5 or -1 gives entry 0 and index 2 gives entry 2.
    const std::size_t at =
        i >= 0 && static_cast<std::size_t>(i) < list.size() ? static_cast<std::size_t>(i) : 0;
    return &list[at];
}
// The same rule for the weather flags (a list of bools hands out no addresses).
bool flag(const std::vector<bool>& list, int i) {
    if (list.empty()) return false;
    return i >= 0 && static_cast<std::size_t>(i) < list.size() ? list[static_cast<std::size_t>(i)] : list[0];
}
} // namespace

int ChangeGroundColour::mapIndex() {
    return selectEvent::currentEvent ? static_cast<int>(selectEvent::currentEvent->map) : 0;
}

void ChangeGroundColour::rememberFog() {
    fogmodebefore = engine::RenderSettings::fogMode();
    fogdensitybefore = engine::RenderSettings::fogDensity();
    fogenabeledbefore = engine::RenderSettings::fog();
}

void ChangeGroundColour::Start() {
    rememberFog();
    adjustFogjustonce = false;
}

void ChangeGroundColour::OnBecameVisible() {
    // Runs once per visible period; a second pass would save this component's own fog as the
    // scene's.
    if (adjustFogjustonce) return;
    adjustFogjustonce = true;
    const int i = mapIndex();
    if (const auto* texture = entry(textures, i); texture && zelt_Ground) zelt_Ground->mainTexture = *texture;
    // Must precede the fog setters below, and picks up fog changes made since `Start`.
    rememberFog();
    engine::RenderSettings::setFog(true);
    engine::RenderSettings::setFogMode(engine::FogMode::Exponential);
    if (const float* density = entry(fogDensity, i)) engine::RenderSettings::setFogDensity(*density);
    if (engine::SceneObject* o = rainParticles.get()) o->setActive(flag(rain, i));
    if (engine::SceneObject* o = snowParticles.get()) o->setActive(flag(snowfall, i));
}

void ChangeGroundColour::OnBecameInvisible() {
    adjustFogjustonce = false;
    engine::RenderSettings::setFogMode(fogmodebefore);
    engine::RenderSettings::setFogDensity(fogdensitybefore);
    engine::RenderSettings::setFog(fogenabeledbefore);
}
