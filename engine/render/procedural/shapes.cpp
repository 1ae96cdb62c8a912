/*
 * Builds each prop by feeding boxes, cylinders, spheres or single faces to a local MeshBuilder and
 * returning what it builds. The colour set on the builder applies to the faces added after it, so
 * the order of setColor and shape calls decides which part gets which colour. Sizes are mostly
 * fractions of the caller's dimensions, which keeps proportions when a prop is scaled. Variation
 * comes only from a hash of the seed, so equal arguments give equal shapes.
 */
#include "engine/render/procedural/shapes.h"

#include "engine/render/procedural/mesh_builder.h"

#include <glm/gtc/matrix_transform.hpp>

#include <cmath>

namespace engine {

namespace {
// Unsigned arithmetic wraps, so large seeds are fine and the same pair gives the same value. The
// low 16 bits are scaled to 0..1, both ends included.
float hashUnit(unsigned seed, unsigned i) {
    unsigned h = seed * 747796405u + i * 2891336453u;
    h = ((h >> ((h >> 28u) + 4u)) ^ h) * 277803737u;
    h = (h >> 22u) ^ h;
    return static_cast<float>(h & 0xFFFF) / 65535.0f;
}
} // namespace

MeshPtr makeBoxMesh(const Vec3& size, const Color& color) {
    MeshBuilder b;
    b.setColor(color).box(Vec3(0), size);
    return b.build("box");
}

MeshPtr makeCylinderMesh(float radius, float height, int segments, const Color& color) {
    MeshBuilder b;
    b.setColor(color).cylinder(Vec3(0), radius, radius, height, segments);
    return b.build("cylinder");
}

MeshPtr makeSphereMesh(float radius, int rings, int segments, const Color& color) {
    MeshBuilder b;
    b.setColor(color).sphere(Vec3(0), radius, rings, segments);
    return b.build("sphere");
}

MeshPtr makeWheelMesh(float radius, float width, int treadBlocks, const Color& tyre, const Color& rim) {
    MeshBuilder b;
    treadBlocks = std::max(treadBlocks, 6);
    // One segment for the block and one for the gap after it. The count is even, so the pattern
    // closes without two blocks meeting where the ring ends.
    const int segments = treadBlocks * 2;
    const float step = 6.2831853f / static_cast<float>(segments);
    const float inner = radius * 0.9f; // tyre surface between blocks
    const float hub = radius * 0.62f;  // where the rim starts
    const float hw = width * 0.5f;
    const auto at = [](float r, float a, float x) { return Vec3(x, r * std::cos(a), r * std::sin(a)); };
    b.setColor(tyre);
    for (int i = 0; i < segments; ++i) {
        const float a0 = static_cast<float>(i) * step, a1 = a0 + step;
        // Every other segment is a raised tread block.
        const float r = (i % 2 == 0) ? radius : inner;
        // A point well beyond the tread at the segment's middle angle, which makes the tread quad
        // face away from the axle.
        const Vec3 out = at(r * 2, (a0 + a1) * 0.5f, 0);
        b.quad(at(r, a0, -hw), at(r, a1, -hw), at(r, a1, hw), at(r, a0, hw), out);
        // Sidewalls of the tyre, down to the rim.
        b.quad(at(r, a0, -hw), at(r, a1, -hw), at(hub, a1, -hw), at(hub, a0, -hw),
               at(r, a0, -hw) + Vec3(-1, 0, 0));
        b.quad(at(r, a0, hw), at(r, a1, hw), at(hub, a1, hw), at(hub, a0, hw), at(r, a0, hw) + Vec3(1, 0, 0));
        // Block flanks facing round the tyre.
        if (i % 2 == 0) {
            // Closes the step between block and gap at the block's first edge. The outside point
            // lies one segment back, over the neighbouring gap, so the flank faces that way; the
            // quad below mirrors it at the other edge.
            b.quad(at(inner, a0, -hw), at(radius, a0, -hw), at(radius, a0, hw), at(inner, a0, hw),
                   at(radius, a0 - step, 0));
            b.quad(at(inner, a1, -hw), at(radius, a1, -hw), at(radius, a1, hw), at(inner, a1, hw),
                   at(radius, a1 + step, 0));
        }
    }
    // The rim: a recessed disc on each side with a hub cap.
    b.setColor(rim);
    // The rim ends at 0.7 of the half width, leaving it recessed in the tyre. The hub cap, 1.9
    // half widths long, reaches 0.95 on each side: past the rim but still within the tyre.
    const float rimX = hw * 0.7f;
    b.cylinder(Vec3(0), hub, hub, rimX * 2, segments / 2, 0, true);
    b.setColor(Color(rim.r * 0.6f, rim.g * 0.6f, rim.b * 0.6f));
    b.cylinder(Vec3(0), hub * 0.3f, hub * 0.3f, hw * 1.9f, 8, 0, true);
    return b.build("wheel");
}

MeshPtr makeBarrelMesh(float radius, float height, const Color& color) {
    MeshBuilder b;
    b.setColor(color).cylinder(Vec3(0, height * 0.5f, 0), radius, radius, height, 14);
    const Color hoop(color.r * 0.55f, color.g * 0.55f, color.b * 0.55f);
    b.setColor(hoop);
    // Hoops are centred at 20% and 80% of the height and are 4% wider than the body, so their
    // sides don't coincide with its surface.
    for (float y : {0.2f, 0.8f})
        b.cylinder(Vec3(0, height * y, 0), radius * 1.04f, radius * 1.04f, height * 0.06f, 14);
    return b.build("barrel");
}

MeshPtr makeCrateMesh(float size, const Color& color) {
    MeshBuilder b;
    // At 96% of the size, the body's faces lie 2% of the size inside the frame's outer faces.
    b.setColor(color).box(Vec3(0, size * 0.5f, 0), Vec3(size * 0.96f));
    // Frame boards proud of each face edge.
    const Color frame(color.r * 0.7f, color.g * 0.7f, color.b * 0.7f);
    b.setColor(frame);
    const float t = size * 0.1f, h = size * 0.5f;
    for (int sx : {-1, 1})
        for (int sz : {-1, 1})
            b.box(Vec3(sx * (h - t * 0.5f), h, sz * (h - t * 0.5f)), Vec3(t, size, t));
    // `sy` picks the bottom or top board. For size 1 the board is 0.1 thick and its centre is at y
    // = 0.05 or 0.95, flush with the crate's ends.
    for (int sy : {0, 1})
        for (int sz : {-1, 1})
            b.box(Vec3(0, sy * (size - t) + t * 0.5f, sz * (h - t * 0.5f)), Vec3(size, t, t));
    for (int sy : {0, 1})
        for (int sx : {-1, 1})
            b.box(Vec3(sx * (h - t * 0.5f), sy * (size - t) + t * 0.5f, 0), Vec3(t, t, size));
    return b.build("crate");
}

MeshPtr makeRockMesh(float radius, unsigned seed, const Color& color) {
    // A sphere whose vertices are pushed in and out by a repeatable amount, flattened at the base.
    const int rings = 6, segments = 9;
    std::vector<Vec3> points;
    for (int r = 0; r <= rings; ++r)
        for (int s = 0; s < segments; ++s) {
            const float theta = 3.14159265f * static_cast<float>(r) / rings;
            const float phi = 6.2831853f * static_cast<float>(s) / segments;
            // All points of a pole ring share one key and so one radius factor; with separate keys
            // the pole would split into points at different heights. Keys 0 and 600 don't clash
            // with the 9..53 of the rings between.
            const unsigned key = (r == 0 || r == rings) ? static_cast<unsigned>(r * 100)
                                                        : static_cast<unsigned>(r * segments + s);
            const float k = 0.75f + 0.5f * hashUnit(seed, key);
            Vec3 p = radius * k *
                     Vec3(std::sin(theta) * std::cos(phi), std::cos(theta) * 0.7f,
                          std::sin(theta) * std::sin(phi));
            // Cuts everything below a quarter radius under the centre to a flat base, then lifts
            // the rock so that base is at y = 0.
            p.y = std::max(p.y, -radius * 0.25f) + radius * 0.25f;
            points.push_back(p);
        }
    MeshBuilder b;
    b.setColor(color);
    const Vec3 center(0, radius * 0.3f, 0);
    const auto P = [&](int r, int s) {
        // The modulo joins the last column to the first: s + 1 = 9 reads column 0.
        return points[static_cast<std::size_t>(r * segments + (s % segments))];
    };
    for (int r = 0; r < rings; ++r)
        for (int s = 0; s < segments; ++s) {
            const Vec3 a = P(r, s), bb = P(r, s + 1), c = P(r + 1, s + 1), d = P(r + 1, s);
            // Each triangle's middle is pushed on, away from a point inside the rock, to get its
            // outer side. The two halves need their own middles because the displaced quad is
            // generally not flat.
            const Vec3 mid1 = (a + bb + c) / 3.0f, mid2 = (a + c + d) / 3.0f;
            b.triangle(a, bb, c, mid1 + (mid1 - center));
            b.triangle(a, c, d, mid2 + (mid2 - center));
        }
    return b.build("rock");
}

MeshPtr makeTreeMesh(float height, bool broadleaf, unsigned seed) {
    MeshBuilder b;
    const float trunkH = height * (broadleaf ? 0.45f : 0.3f);
    b.setColor(Color::rgba8(96, 66, 40))
        .cylinder(Vec3(0, trunkH * 0.5f, 0), height * 0.04f, height * 0.03f, trunkH, 7);
    // The seed changes only the leaves' brightness, from 0.85 to 1.15, not the tree's shape.
    const float tint = 0.85f + 0.3f * hashUnit(seed, 1);
    const Color leaves(0.16f * tint, 0.38f * tint, 0.14f * tint);
    b.setColor(leaves);
    if (broadleaf) {
        const float r = height * 0.28f;
        // The main crown's centre is only 0.8 radii above the trunk's top, so the crown encloses
        // the trunk's end.
        b.sphere(Vec3(0, trunkH + r * 0.8f, 0), r, 4, 7);
        b.sphere(Vec3(r * 0.5f, trunkH + r * 0.5f, r * 0.3f), r * 0.7f, 4, 6);
    } else {
        // Three stacked cones, each narrower.
        float base = trunkH * 0.8f;
        for (int i = 0; i < 3; ++i) {
            // The last cone's tip is the tree's top.
            const float h = i == 2
                                ? height - base
                                : (height - base) * (0.55f - 0.1f * static_cast<float>(i)) + height * 0.12f;
            const float r = height * (0.26f - 0.06f * static_cast<float>(i));
            b.cylinder(Vec3(0, base + h * 0.5f, 0), r, 0, h, 8, 1, true);
            // Advancing by 55% of the cone's height starts the next one inside it, leaving no gap.
            // At height 10 the bases are at 2.4, about 5.36 and about 7.17, and the last cone
            // takes the remaining 2.83.
            base += h * 0.55f;
        }
    }
    return b.build("tree");
}

MeshPtr makeFenceMesh(float length, float height, int posts, const Color& color) {
    MeshBuilder b;
    b.setColor(color);
    // Two posts at least, as the spacing divides by posts - 1. Three posts over 6 m stand at x =
    // 0, 3 and 6.
    posts = std::max(posts, 2);
    const float t = 0.1f;
    for (int i = 0; i < posts; ++i) {
        const float x = length * static_cast<float>(i) / static_cast<float>(posts - 1);
        b.box(Vec3(x, height * 0.5f, 0), Vec3(t, height, t));
    }
    for (float y : {0.4f, 0.85f})
        b.box(Vec3(length * 0.5f, height * y, t * 0.8f), Vec3(length, t * 0.9f, t * 0.4f));
    return b.build("fence");
}

MeshPtr makeArchMesh(float width, float height, float thickness, const Color& color) {
    MeshBuilder b;
    b.setColor(color);
    // Half a thickness is added so `width` stays the clear gap: 9 wide and 0.45 thick puts pillar
    // centres at 4.725 and inner faces at 4.5.
    const float half = width * 0.5f + thickness * 0.5f;
    for (int s : {-1, 1})
        b.box(Vec3(static_cast<float>(s) * half, height * 0.5f, 0), Vec3(thickness, height, thickness));
    b.box(Vec3(0, height + thickness * 0.5f, 0), Vec3(width + thickness * 2, thickness, thickness * 1.2f));
    return b.build("arch");
}

} // namespace engine
