// engine/render/texture.h — textures and cube maps as CPU images; the renderer keeps GPU copies.
#pragma once
#include "engine/render/bitmap.h"

#include <array>
#include <memory>
#include <string>

namespace engine {

enum class TextureWrap { Repeat, Clamp };

/// A 2D picture. Bump `version` after editing `image` so the GPU copy follows.
class Texture {
public:
    Texture() = default;
    explicit Texture(Bitmap img, std::string textureName = {})
        : image(std::move(img)), name(std::move(textureName)) {}
    Bitmap image;
    std::string name;
    TextureWrap wrap = TextureWrap::Repeat;
    bool mipmaps = true;
    unsigned version = 0;
    [[nodiscard]] int width() const { return image.width; }
    [[nodiscard]] int height() const { return image.height; }
};
using TexturePtr = std::shared_ptr<Texture>;

/// Six square faces in the order +X, -X, +Y, -Y, +Z, -Z.
class Cubemap {
public:
    std::array<Bitmap, 6> faces;
    std::string name;
    unsigned version = 0;
};
using CubemapPtr = std::shared_ptr<Cubemap>;

/// Ground kinds the procedural texture generator knows.
enum class GroundKind { Grass, Dirt, Rock, Sand, Snow, Ice, Asphalt };

/// Tileable value-noise picture blending two colours; `seed` makes it repeatable.
[[nodiscard]] TexturePtr makeNoiseTexture(int size, Color a, Color b, float featureSize, unsigned seed);
/// A tileable ground picture of the kind, 128 × 128.
[[nodiscard]] TexturePtr makeGroundTexture(GroundKind kind, unsigned seed = 1);
/// Checker of two colours, `cells` per side.
[[nodiscard]] TexturePtr makeCheckerTexture(int size, int cells, Color a, Color b);
/// A round medal of `metal` on a clear background: a bevelled rim, a lit face and a five-pointed star.
[[nodiscard]] TexturePtr makeMedalTexture(int size, Color metal);
/// A ring of `color` on a clear background (a place without a medal).
[[nodiscard]] TexturePtr makeRingTexture(int size, Color color);
/// An environment for reflections: `ground` below the horizon, `horizon` to `top` above it.
[[nodiscard]] CubemapPtr makeGradientCubemap(int size, Color top, Color horizon, Color ground);

} // namespace engine
