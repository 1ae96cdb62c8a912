// engine/render/procedural/mesh_builder.h — assembles flat-shaded low-poly meshes from faces.
#pragma once
#include "engine/core/math.h"
#include "engine/scene/mesh.h"

#include <string>

namespace engine {

/// Faces are given with a point on their outer side; the builder orders each triangle so its
/// normal (cross product of its first two edges) points there. Positions pass through the
/// current transform first.
class MeshBuilder {
public:
    MeshBuilder& setColor(const Color& c) {
        color_ = c;
        return *this;
    }
    MeshBuilder& setTransform(const Mat4& m) {
        transform_ = m;
        return *this;
    }
    void triangle(Vec3 a, Vec3 b, Vec3 c, const Vec3& outside);
    /// a, b, c, d around the quad's edge in either direction.
    void quad(const Vec3& a, const Vec3& b, const Vec3& c, const Vec3& d, const Vec3& outside);
    /// A box `size` in m around `center`.
    void box(const Vec3& center, const Vec3& size);
    /// A box whose top face is narrowed towards +Z by `taperFront` and towards -Z by `taperBack`
    /// (m), as hoods and cabins are.
    void taperedBox(const Vec3& center, const Vec3& size, float taperFront, float taperBack,
                    float taperSides = 0);
    /// Along `axis` (0 X, 1 Y, 2 Z), `segments` sides; `radiusTop` may differ (cones).
    void cylinder(const Vec3& center, float radius, float radiusTop, float length, int segments, int axis = 1,
                  bool caps = true);
    void sphere(const Vec3& center, float radius, int rings, int segments);
    /// The mesh so far, named, with version 1.
    [[nodiscard]] MeshPtr build(std::string name) const;
    [[nodiscard]] const Mesh& mesh() const { return mesh_; }

private:
    Mesh mesh_;
    Color color_ = Color::white();
    Mat4 transform_{1};
};

} // namespace engine
