// game/scenes/models/car_shapes.h — the painted shell, glass, trim and lamps of each body shape.
#pragma once
#include "engine/render/procedural/mesh_builder.h"
#include "game/scenes/models/car_body.h"

/// What one shape adds to the car, in the car's space (faces +Z, origin on the ground).
struct CarShapeParts {
    engine::MeshBuilder paint, glass, trim, lamps;
    /// The wheels' rims: their metal's colour and number of spokes.
    engine::Color rim = engine::Color::rgba8(176, 178, 184);
    int spokes = 6;
    /// The right-hand door panel the livery goes on (mirrored on the left): its centre on the
    /// body's side, its height and length in m; no livery when the height is 0.
    struct Door {
        engine::Vec3 at{0, 0, 0};
        float height = 0;
        float length = 0;
    } door;
    /// The roof's number plate: its centre on the roof and its size across (x) and along (y).
    struct Roof {
        engine::Vec3 at{0, 0, 0};
        engine::Vec2 size{0, 0};
    } roof;
    /// The tail's band, which the chase camera sees: its centre on the rear face and its width;
    /// no band when the width is 0.
    struct Tail {
        engine::Vec3 at{0, 0, 0};
        float width = 0;
    } tail;
    engine::Vec3 seat{0, 0, 0}; ///< where the driver figure sits
    bool spareWheel = false;    ///< a spare at `spareAt`, its axle along X
    engine::Vec3 spareAt{0, 0, 0};
    bool spareFlat = false; ///< lying on its side, as on a truck's bed
};

void buildShapeParts(const CarBodyDef& def, CarShapeParts& parts);
/// The face of a rim on both sides of a wheel `radius` m and `width` m: an outer ring, `spokes`
/// spokes and a hub in `metal`, rolling about X like the tyre it sits in.
[[nodiscard]] engine::MeshPtr makeRimMesh(float radius, float width, int spokes, const engine::Color& metal);
