/*
 * Makes textures and a sky cubemap in code, pixel by pixel, with no image files. Ground textures
 * are tiled noise with a colour pair per kind; medal and ring are drawn from signed distances to
 * their edges, which become soft alpha. The same arguments give the same picture, because the
 * noise comes from a hash of lattice position and seed, not from a random generator with state.
 */
#include "engine/render/texture.h"

#include <algorithm>
#include <cmath>

namespace engine {

namespace {

float hash2(int x, int y, unsigned seed) {
    // Unsigned arithmetic wraps by definition, so large products and negative coordinates are well
    // defined. The low 24 bits fit a float exactly and give 0 to 1, both ends included.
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
    // `%` keeps the sign of a negative value, hence the second step: with period 4, -1 becomes 3.
    const auto wrap = [period](int v) { return ((v % period) + period) % period; };
    // Eases the blend so that its slope is zero at lattice points, which hides the grid lines.
    const float sx = fx * fx * (3 - 2 * fx), sy = fy * fy * (3 - 2 * fy);
    const float a = hash2(wrap(x0), wrap(y0), seed), b = hash2(wrap(x0 + 1), wrap(y0), seed);
    const float c = hash2(wrap(x0), wrap(y0 + 1), seed), d = hash2(wrap(x0 + 1), wrap(y0 + 1), seed);
    return (a + (b - a) * sx) + ((c + (d - c) * sx) - (a + (b - a) * sx)) * sy;
}

} // namespace

TexturePtr makeNoiseTexture(int size, Color a, Color b, float featureSize, unsigned seed) {
    Bitmap img(size, size);
    // Lattice cells across the picture, cut to a whole number so that it tiles: size 128 with
    // feature 10 gives 12. At least 1, because the wrap divides by it.
    const int basePeriod =
        std::max(1, static_cast<int>(static_cast<float>(size) / std::max(featureSize, 1.0f)));
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x) {
            float v = 0, amp = 0.5f, total = 0;
            int period = basePeriod;
            for (int octave = 0; octave < 4; ++octave) {
                // Maps the full width to exactly `period` cells, so the pixel after the last one
                // would fall on cell 0 again. Doubling the period keeps that true in every octave.
                const float scale = static_cast<float>(period) / static_cast<float>(size);
                v += amp * tiledNoise(static_cast<float>(x) * scale, static_cast<float>(y) * scale, period,
                                      seed + static_cast<unsigned>(octave) * 17u);
                total += amp;
                amp *= 0.5f;
                period *= 2;
            }
            // The amplitudes 0.5, 0.25, 0.125 and 0.0625 add up to 0.9375; dividing by that sum
            // lets the blend use the whole range from `a` to `b`.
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
    // Picked by the enum's number, so the rows must stay in the enum's order, and a new kind needs
    // its own row.
    const Look& look = LOOKS[static_cast<int>(kind)];
    // The kind shifts the seed, so two kinds made with one seed do not share a pattern.
    TexturePtr t =
        makeNoiseTexture(128, look.a, look.b, look.feature, seed + static_cast<unsigned>(kind) * 101u);
    t->name = "ground";
    return t;
}

TexturePtr makeCheckerTexture(int size, int cells, Color a, Color b) {
    Bitmap img(size, size);
    // Squares are whole pixels, at least one: size 100 with 8 cells gives 12-pixel squares and a
    // 4-pixel strip left at the far edges.
    const int cell = std::max(1, size / std::max(cells, 1));
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x)
            img.setPixel(x, y, ((x / cell + y / cell) % 2) ? b : a);
    return std::make_shared<Texture>(std::move(img), "checker");
}

namespace {

// Coverage of a disc edge at distance `d` from it (negative inside), over one pixel.
float coverage(float d) {
    // A pixel centred on the edge gets 0.5; half a pixel further in gets 1, half a pixel out 0.
    return std::clamp(0.5f - d, 0.0f, 1.0f);
}

// Signed distance to a five-pointed star of outer radius `r` centred on the origin, pointing up.
float starDistance(Vec2 p, float r) {
    // Fold into one of the ten half-arms, then measure against its edge.
    constexpr float PI = 3.14159265f;
    constexpr float ARM = 2 * PI / 5;
    // The swapped arguments measure the angle from straight up, so one arm points there.
    float angle = std::atan2(p.x, p.y);
    // Adding ten whole arms keeps the dividend positive, as `fmod` would keep a minus sign. The
    // half arm added and taken off centres the result on the arm's axis, within half an arm either
    // way.
    angle = std::fmod(angle + ARM * 10.5f, ARM) - ARM * 0.5f;
    const float len = glm::length(p);
    const Vec2 q(std::abs(std::sin(angle)) * len, std::cos(angle) * len);
    const Vec2 tip(0, r), inner(r * 0.382f * std::sin(ARM / 2), r * 0.382f * std::cos(ARM / 2));
    const Vec2 edge = inner - tip, toQ = q - tip;
    // Clamped so the nearest point stays on the edge between tip and inner corner, not on its
    // extension.
    const float t = std::clamp(glm::dot(toQ, edge) / glm::dot(edge, edge), 0.0f, 1.0f);
    const float dist = glm::length(toQ - edge * t);
    const float side = edge.x * toQ.y - edge.y * toQ.x; // positive outside the star
    return side > 0 ? dist : -dist;
}

Color scaled(Color c, float k) {
    return {std::clamp(c.r * k, 0.0f, 1.0f), std::clamp(c.g * k, 0.0f, 1.0f), std::clamp(c.b * k, 0.0f, 1.0f), c.a};
}

} // namespace

TexturePtr makeMedalTexture(int size, Color metal) {
    Bitmap img(size, size, 4, Color::clear());
    const float half = static_cast<float>(size) * 0.5f;
    // The one-pixel margin leaves room for the soft edge inside the picture.
    const float outer = half - 1, rim = outer * 0.84f;
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x) {
            // Measured from pixel centres with y pointing up: at size 64, pixel (0, 0) lies at
            // (-31.5, 31.5).
            const Vec2 p(static_cast<float>(x) + 0.5f - half, half - (static_cast<float>(y) + 0.5f));
            const float r = glm::length(p);
            const float alpha = coverage(r - outer);
            if (alpha <= 0) continue;
            // Light from the upper left: the rim bevels the other way round from the face.
            const float light = glm::dot(p / std::max(r, 1.0f), Vec2(-0.6f, 0.8f));
            // The light term runs from -1 to 1, so the rim goes from 1.1 at the upper left to 0.5
            // at the lower right, while the face is slightly darker towards the light. The face
            // term fades to nothing at the centre.
            Color c = r > rim ? scaled(metal, 0.8f + 0.3f * light) : scaled(metal, 1.0f - 0.15f * light * (r / rim));
            const float star = coverage(starDistance(p, rim * 0.62f));
            const Color bright = scaled(metal, 1.25f);
            c = Color(c.r + (bright.r - c.r) * star, c.g + (bright.g - c.g) * star, c.b + (bright.b - c.b) * star, 1);
            // Alpha comes from the disc's edge alone; the alpha of `metal` has no effect.
            c.a = alpha;
            img.setPixel(x, y, c);
        }
    auto texture = std::make_shared<Texture>(std::move(img), "medal");
    texture->wrap = TextureWrap::Clamp;
    return texture;
}

TexturePtr makeRingTexture(int size, Color color) {
    Bitmap img(size, size, 4, Color::clear());
    const float half = static_cast<float>(size) * 0.5f;
    const float outer = half - 1, inner = outer * 0.78f;
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x) {
            const float r = glm::length(Vec2(static_cast<float>(x) + 0.5f - half, static_cast<float>(y) + 0.5f - half));
            // The smaller of the two coverages is high only between both edges. At size 64 the
            // radii are 31 and 24.18, so r = 27 is full and r = 31 is half.
            const float alpha = std::min(coverage(r - outer), coverage(inner - r)) * color.a;
            if (alpha <= 0) continue;
            img.setPixel(x, y, Color(color.r, color.g, color.b, alpha));
        }
    auto texture = std::make_shared<Texture>(std::move(img), "ring");
    texture->wrap = TextureWrap::Clamp;
    return texture;
}

CubemapPtr makeGradientCubemap(int size, Color top, Color horizon, Color ground) {
    auto cube = std::make_shared<Cubemap>();
    cube->name = "gradient";
    for (int face = 0; face < 6; ++face) {
        Bitmap img(size, size);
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
                // The square root makes colours leave the horizon quickly. Below it, the doubled
                // weight reaches full ground colour already at a height of -0.25, since sqrt(0.25)
                // * 2 = 1.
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
