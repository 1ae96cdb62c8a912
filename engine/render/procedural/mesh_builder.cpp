/*
 * Assembles flat-shaded meshes from simple solids. Each shape computes its corners and hands them
 * to `quad` or `triangle`, and `triangle` is where vertices are finally written, under the
 * builder's current transform and colour. Callers need not care about winding: they pass a point
 * outside the face, and the triangle is turned towards it. `build` then hands out a copy of what
 * has been gathered.
 */
#include "engine/render/procedural/mesh_builder.h"

#include <cmath>

namespace engine {

// The outside point is transformed along with the corners and the facing is tested afterwards, so
// the winding comes out right even under a mirroring transform.
void MeshBuilder::triangle(Vec3 a, Vec3 b, Vec3 c, const Vec3& outside) {
    a = Vec3(transform_ * Vec4(a, 1));
    b = Vec3(transform_ * Vec4(b, 1));
    c = Vec3(transform_ * Vec4(c, 1));
    const Vec3 out = Vec3(transform_ * Vec4(outside, 1));
    Vec3 n = glm::cross(b - a, c - a);
    const float len = glm::length(n);
    // The cross product's length is twice the area. Slivers are dropped here, which also protects
    // the division that normalizes n.
    if (len < 1e-9f) return;
    // The normal points away from the outside point, so swapping two corners reverses the winding,
    // and the normal is negated to match.
    if (glm::dot(n, out - (a + b + c) / 3.0f) < 0) {
        std::swap(b, c);
        n = -n;
    }
    n /= len;
    // Each triangle gets three vertices of its own, so neighbours don't share normals and edges
    // stay sharp.
    const auto base = static_cast<std::uint32_t>(mesh_.positions.size());
    for (const Vec3& p : {a, b, c}) {
        mesh_.positions.push_back(p);
        mesh_.normals.push_back(n);
        // Texture coordinates come from the transformed position, so the texture keeps one scale
        // across shapes of different size.
        mesh_.uvs.emplace_back(p.x + p.z, p.y);
        mesh_.colors.push_back(color_);
    }
    mesh_.indices.insert(mesh_.indices.end(), {base, base + 1, base + 2});
}

// The corners must run around the edge in order, as the quad is split along a to c. Each half
// finds its own facing.
void MeshBuilder::quad(const Vec3& a, const Vec3& b, const Vec3& c, const Vec3& d, const Vec3& outside) {
    triangle(a, b, c, outside);
    triangle(a, c, d, outside);
}

void MeshBuilder::box(const Vec3& center, const Vec3& size) {
    taperedBox(center, size, 0, 0, 0);
}

void MeshBuilder::taperedBox(const Vec3& center, const Vec3& size, float taperFront, float taperBack,
                             float taperSides) {
    const Vec3 h = size * 0.5f;
    // Bottom corners, then top corners pulled in by the tapers.
    const Vec3 b[4] = {{-h.x, -h.y, -h.z}, {h.x, -h.y, -h.z}, {h.x, -h.y, h.z}, {-h.x, -h.y, h.z}};
    // Front is +z. The tapers are distances taken off the top edges, with the sides losing theirs
    // twice: a 4 long box with `taperFront` 0.5 has its top from z = -2 to 1.5.
    const Vec3 t[4] = {{-h.x + taperSides, h.y, -h.z + taperBack},
                       {h.x - taperSides, h.y, -h.z + taperBack},
                       {h.x - taperSides, h.y, h.z - taperFront},
                       {-h.x + taperSides, h.y, h.z - taperFront}};
    Vec3 B[4], T[4];
    for (int i = 0; i < 4; ++i)
        B[i] = center + b[i], T[i] = center + t[i];
    const Vec3 away = center; // every face of a convex box faces away from its centre
    const auto outside = [&](const Vec3& p, const Vec3& q, const Vec3& r, const Vec3& s) {
        const Vec3 mid = (p + q + r + s) * 0.25f;
        // Goes from the centre through the middle of the face and as far again, which lands beyond
        // the face.
        return mid + (mid - away);
    };
    quad(B[0], B[1], B[2], B[3], outside(B[0], B[1], B[2], B[3]));
    quad(T[0], T[1], T[2], T[3], outside(T[0], T[1], T[2], T[3]));
    for (int i = 0; i < 4; ++i) {
        const int j = (i + 1) % 4;
        quad(B[i], B[j], T[j], T[i], outside(B[i], B[j], T[j], T[i]));
    }
}

// `radius` applies at the negative end of the axis and `radiusTop` at the positive end. `axis`
// must be 0, 1 or 2 for x, y or z, since it also indexes a vector below.
void MeshBuilder::cylinder(const Vec3& center, float radius, float radiusTop, float length, int segments,
                           int axis, bool caps) {
    segments = std::max(segments, 3);
    const auto point = [&](float r, float angle, float along) {
        const float u = r * std::cos(angle), v = r * std::sin(angle);
        if (axis == 0) return center + Vec3(along, u, v);
        if (axis == 2) return center + Vec3(u, v, along);
        return center + Vec3(u, along, v);
    };
    const float h = length * 0.5f;
    const float step = 6.2831853f / static_cast<float>(segments);
    for (int i = 0; i < segments; ++i) {
        const float a0 = static_cast<float>(i) * step, a1 = a0 + step;
        const Vec3 p0 = point(radius, a0, -h), p1 = point(radius, a1, -h);
        const Vec3 q0 = point(radiusTop, a0, h), q1 = point(radiusTop, a1, h);
        const Vec3 mid = (p0 + p1 + q0 + q1) * 0.25f;
        // The side faces away from the axis (cones included).
        Vec3 axisDir(0);
        axisDir[axis] = 1;
        const Vec3 radial = mid - center;
        // Removing the part along the axis leaves a purely sideways direction, so the outside
        // point lies straight out from the side.
        const Vec3 out = mid + (radial - axisDir * glm::dot(radial, axisDir));
        // With the top radius near zero both top corners meet, so the side is a single triangle
        // and the top needs no cap.
        if (radiusTop > 1e-5f)
            quad(p0, p1, q1, q0, out);
        else
            triangle(p0, p1, q0, out);
        if (caps) {
            // Caps are fans around the axis point, one triangle per segment, facing a point one
            // unit beyond the end.
            triangle(point(0, 0, -h), p0, p1, point(0, 0, -h - 1));
            if (radiusTop > 1e-5f) triangle(point(0, 0, h), q0, q1, point(0, 0, h + 1));
        }
    }
}

// Rings run from the +y pole (theta 0) down to the -y pole, segments around the y axis. Fewer than
// 2 rings or 3 segments would enclose no volume, so both are raised to that.
void MeshBuilder::sphere(const Vec3& center, float radius, int rings, int segments) {
    rings = std::max(rings, 2);
    segments = std::max(segments, 3);
    const auto point = [&](int ring, int seg) {
        const float theta = 3.14159265f * static_cast<float>(ring) / static_cast<float>(rings);
        const float phi = 6.2831853f * static_cast<float>(seg) / static_cast<float>(segments);
        return center + radius * Vec3(std::sin(theta) * std::cos(phi), std::cos(theta),
                                      std::sin(theta) * std::sin(phi));
    };
    for (int r = 0; r < rings; ++r)
        for (int s = 0; s < segments; ++s) {
            const Vec3 a = point(r, s), b = point(r, s + 1), c = point(r + 1, s + 1), d = point(r + 1, s);
            const Vec3 mid = (a + b + c + d) * 0.25f;
            const Vec3 out = mid + (mid - center);
            // At the poles two corners of the patch coincide: a and b in the first ring, c and d
            // in the last. One triangle covers it there.
            if (r == 0)
                triangle(a, c, d, out);
            else if (r == rings - 1)
                triangle(a, b, c, out);
            else
                quad(a, b, c, d, out);
        }
}

// Copies the geometry, so the builder can go on adding shapes without changing meshes already
// handed out.
MeshPtr MeshBuilder::build(std::string name) const {
    auto m = std::make_shared<Mesh>(mesh_);
    m->name = std::move(name);
    m->version = 1;
    return m;
}

} // namespace engine
