// game/scenes/map_mood.h — carries a map's look from the race builder to whoever dresses the scene
// for drawing; the headless race never reads it.
#pragma once
#include "engine/scene/component.h"
#include "game/scenes/map_data.h"

class MapMood final : public engine::Component {
public:
    MapLook look;
};

/// Marks a prop of the map; `size` is the whole model's (its collider may be smaller).
class MapProp final : public engine::Component {
public:
    engine::Vec3 size{1, 1, 1}; ///< m
};
