#include "engine/render/texture.h"

#include <cmath>

namespace engine {

namespace {

float hash2(int x, int y, unsigned seed) {
    unsigned h =
        static_cast<unsigned>(x) * 374761393u + static_cast<unsigned>(y) * 668265263u + seed * 2246822519u;
    h = (h ^ (h >> 13)) * 1274126177u;
    h ^= h >> 16;
    return static_cast<float>(h & 0xFFFFFF) / static_cast<float>(0xFFFFFF);
}

// Value noise on a lattice of `period` cells, wrapping so the picture tiles.
float tiledNoise(float x, float y, int period, unsigned seed) {
    const int x0 = static_cast<int>(std::floor(x)), y0 = static_cast<int>(std::floor(y));
    const float fx = x - static_cast<float>(x0), fy = y - static_cast<float>(y0);
    const auto wrap = [period](int v) { return ((v % period) + period) % period; };
    const float sx = fx * fx * (3 - 2 * fx), sy = fy * fy * (3 - 2 * fy);
    const float a = hash2(wrap(x0), wrap(y0), seed), b = hash2(wrap(x0 + 1), wrap(y0), seed);
    const float c = hash2(wrap(x0), wrap(y0 + 1), seed), d = hash2(wrap(x0 + 1), wrap(y0 + 1), seed);
    return (a + (b - a) * sx) + ((c + (d - c) * sx) - (a + (b - a) * sx)) * sy;
}

} // namespace

TexturePtr makeNoiseTexture(int size, Color a, Color b, float featureSize, unsigned seed) {
    Image img(size, size);
    const int basePeriod =
        std::max(1, static_cast<int>(static_cast<float>(size) / std::max(featureSize, 1.0f)));
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x) {
            float v = 0, amp = 0.5f, total = 0;
            int period = basePeriod;
            for (int octave = 0; octave < 4; ++octave) {
                const float scale = static_cast<float>(period) / static_cast<float>(size);
                v += amp * tiledNoise(static_cast<float>(x) * scale, static_cast<float>(y) * scale, period,
                                      seed + static_cast<unsigned>(octave) * 17u);
                total += amp;
                amp *= 0.5f;
                period *= 2;
            }
            img.setPixel(x, y, lerp(a, b, v / total));
        }
    return std::make_shared<Texture>(std::move(img), "noise");
}

TexturePtr makeGroundTexture(GroundKind kind, unsigned seed) {
    struct Look {
        Color a, b;
        float feature;
    };
    static constexpr Look LOOKS[] = {
        {Color::rgba8(58, 102, 38), Color::rgba8(98, 140, 52), 10},     // grass
        {Color::rgba8(92, 70, 48), Color::rgba8(140, 110, 76), 8},      // dirt
        {Color::rgba8(92, 90, 88), Color::rgba8(150, 146, 140), 14},    // rock
        {Color::rgba8(196, 168, 118), Color::rgba8(226, 204, 156), 12}, // sand
        {Color::rgba8(222, 228, 236), Color::rgba8(250, 252, 255), 16}, // snow
        {Color::rgba8(170, 200, 224), Color::rgba8(214, 232, 246), 20}, // ice
        {Color::rgba8(48, 48, 52), Color::rgba8(78, 78, 84), 4},        // asphalt
    };
    const Look& look = LOOKS[static_cast<int>(kind)];
    TexturePtr t =
        makeNoiseTexture(128, look.a, look.b, look.feature, seed + static_cast<unsigned>(kind) * 101u);
    t->name = "ground";
    return t;
}

TexturePtr makeCheckerTexture(int size, int cells, Color a, Color b) {
    Image img(size, size);
    const int cell = std::max(1, size / std::max(cells, 1));
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x)
            img.setPixel(x, y, ((x / cell + y / cell) % 2) ? b : a);
    return std::make_shared<Texture>(std::move(img), "checker");
}

CubemapPtr makeGradientCubemap(int size, Color top, Color horizon, Color ground) {
    auto cube = std::make_shared<Cubemap>();
    cube->name = "gradient";
    for (int face = 0; face < 6; ++face) {
        Image img(size, size);
        for (int y = 0; y < size; ++y)
            for (int x = 0; x < size; ++x) {
                // Direction through the texel, per the usual cube-map face orientation.
                const float u = 2 * (static_cast<float>(x) + 0.5f) / static_cast<float>(size) - 1;
                const float v = 2 * (static_cast<float>(y) + 0.5f) / static_cast<float>(size) - 1;
                Vec3 d;
                switch (face) {
                case 0:
                    d = {1, -v, -u};
                    break;
                case 1:
                    d = {-1, -v, u};
                    break;
                case 2:
                    d = {u, 1, v};
                    break;
                case 3:
                    d = {u, -1, -v};
                    break;
                case 4:
                    d = {u, -v, 1};
                    break;
                default:
                    d = {-u, -v, -1};
                    break;
                }
                const float up = glm::normalize(d).y;
                img.setPixel(x, y,
                             up >= 0 ? lerp(horizon, top, std::sqrt(up))
                                     : lerp(horizon, ground, std::sqrt(-up) * 2));
            }
        cube->faces[static_cast<std::size_t>(face)] = std::move(img);
    }
    return cube;
}

} // namespace engine
