// game/scenes/hazard_dressing.h — the looks of a race scene's hazards, scenery and computer cars.
#pragma once

namespace engine {
class Scene;
} // namespace engine

/// Call before the generic dressing, which leaves objects that already have a "Look" alone.
void dressHazards(engine::Scene& scene);
