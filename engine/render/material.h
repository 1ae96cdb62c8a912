// engine/render/material.h — how a surface looks: colour, textures, reflection, glow.
#pragma once
#include "engine/core/math.h"
#include "engine/render/texture.h"

#include <memory>
#include <string>
#include <string_view>

namespace engine {

enum class MaterialShading {
    Lit,         ///< sun, ambient, shadows, fog
    Unlit,       ///< colour and texture only (still fogged)
    Transparent, ///< lit, blended by the colour's alpha, drawn after opaque surfaces
};

/// Shared by every renderer that uses it, so changing one changes them all.
class Material {
public:
    Material() = default;
    explicit Material(Color c, std::string materialName = {}) : name(std::move(materialName)), color(c) {}

    std::string name;
    MaterialShading shading = MaterialShading::Lit;
    /// Multiplies the texture and the mesh's vertex colours.
    Color color = Color::white();
    TexturePtr mainTexture;
    /// Texture repeats over the mesh's uv range.
    Vec2 mainTextureScale{1, 1};
    /// Environment reflected by the surface (car paint); strength follows `smoothness`.
    CubemapPtr reflectionCube;
    /// Added light, not shaded (gate lights, lamps). Black for none.
    Color emissionColor = Color::black();
    float metallic = 0;      ///< 0..1
    float smoothness = 0.3f; ///< 0..1: highlight tightness and reflection strength
    /// Lit surfaces only: light and fog are worked out at the vertices and blended across each
    /// triangle, which costs far less per pixel. For broad smooth surfaces such as ground, whose
    /// light hardly changes within a triangle; ignored with a reflection cube.
    bool lightPerVertex = false;

    /// Sets a texture by shader property name: "_MainTex". False (and a warning) for others.
    bool setTexture(std::string_view property, TexturePtr texture);
    /// Sets a cube map by shader property name: "_Cube". False (and a warning) for others.
    bool setCubemap(std::string_view property, CubemapPtr cube);
    [[nodiscard]] bool hasProperty(std::string_view property) const;
};
using MaterialPtr = std::shared_ptr<Material>;

[[nodiscard]] inline MaterialPtr makeMaterial(Color c, std::string name = {}) {
    return std::make_shared<Material>(c, std::move(name));
}

} // namespace engine
