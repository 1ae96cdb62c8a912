// engine/render/procedural/shapes.h — parameterised low-poly meshes: primitives, props, nature.
#pragma once
#include "engine/core/math.h"
#include "engine/scene/mesh.h"

namespace engine {

/// Centred on the origin; `size` in m.
[[nodiscard]] MeshPtr makeBoxMesh(const Vec3& size, const Color& color = Color::white());
/// Axis Y, centred; `segments` sides.
[[nodiscard]] MeshPtr makeCylinderMesh(float radius, float height, int segments = 16,
                                       const Color& color = Color::white());
[[nodiscard]] MeshPtr makeSphereMesh(float radius, int rings = 8, int segments = 12,
                                     const Color& color = Color::white());
/// A wheel rolling about X: a tyre with `treadBlocks` raised blocks round its face and a rim.
[[nodiscard]] MeshPtr makeWheelMesh(float radius, float width, int treadBlocks = 18,
                                    const Color& tyre = Color::rgba8(30, 30, 32),
                                    const Color& rim = Color::rgba8(170, 170, 176));
/// A standing barrel with hoops, base at y = 0.
[[nodiscard]] MeshPtr makeBarrelMesh(float radius, float height, const Color& color);
/// A wooden crate with framed edges, base at y = 0.
[[nodiscard]] MeshPtr makeCrateMesh(float size, const Color& color = Color::rgba8(150, 108, 62));
/// An irregular boulder of about `radius`, base roughly at y = 0; `seed` picks its shape.
[[nodiscard]] MeshPtr makeRockMesh(float radius, unsigned seed,
                                   const Color& color = Color::rgba8(120, 116, 110));
/// A conifer (`broadleaf` false) or a round-crowned tree, base at y = 0.
[[nodiscard]] MeshPtr makeTreeMesh(float height, bool broadleaf, unsigned seed);
/// Posts and two rails along +X from the origin.
[[nodiscard]] MeshPtr makeFenceMesh(float length, float height, int posts,
                                    const Color& color = Color::rgba8(120, 88, 56));
/// A gate: two pillars `width` apart (inner) joined by a beam at `height`, base at y = 0,
/// spanning X, drivers pass along Z.
[[nodiscard]] MeshPtr makeArchMesh(float width, float height, float thickness, const Color& color);

} // namespace engine
