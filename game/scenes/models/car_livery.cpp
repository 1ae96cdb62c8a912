#include "game/scenes/models/car_livery.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <map>

using namespace engine;

namespace {

constexpr int HEIGHT = 64;
constexpr int ROUNDEL = HEIGHT;   ///< width of the roof's part
constexpr int PANEL = HEIGHT * 2; ///< width of the door's part
constexpr int WIDTH = ROUNDEL + PANEL;
constexpr int BAND = HEIGHT / 2; ///< height of the tail's band, under the rest, the full width
constexpr int ALL_HEIGHT = HEIGHT + BAND;
constexpr int SAMPLES = 3; ///< per pixel and axis, for smooth edges

const Color WHITE = Color::rgba8(242, 242, 238);
const Color INK = Color::rgba8(22, 22, 26);
const Color ACCENT = Color::rgba8(232, 120, 24);

/// The bars of a seven-segment digit, lit per digit: a, b, c, d, e, f, g.
constexpr unsigned char SEGMENTS[10] = {0x3F, 0x06, 0x5B, 0x4F, 0x66, 0x6D, 0x7D, 0x07, 0x7F, 0x6F};

float segmentDistance(Vec2 p, Vec2 a, Vec2 b) {
    const Vec2 ab = b - a;
    const float t = std::clamp(glm::dot(p - a, ab) / std::max(glm::dot(ab, ab), 1e-6f), 0.0f, 1.0f);
    return glm::length(p - (a + ab * t));
}

/// Whether `p` (pixels, y down) lies on the number drawn `height` high round `centre`: rounded,
/// slightly slanted bars as on a race car's door.
bool onNumber(Vec2 p, Vec2 centre, float height, int value) {
    value = std::clamp(value, 0, 99);
    const int digits = value < 10 ? 1 : 2;
    if (digits == 2) height *= 0.78f; // two side by side still fit the roundel
    const float w = height * 0.52f, half = height * 0.5f, thick = height * 0.2f;
    // a, b, c, d, e, f, g as end points in (right, down) units from the digit's centre.
    const std::array<std::array<Vec2, 2>, 7> bars = {{{{{-w * 0.5f, -half}, {w * 0.5f, -half}}},
                                                      {{{w * 0.5f, -half}, {w * 0.5f, 0}}},
                                                      {{{w * 0.5f, 0}, {w * 0.5f, half}}},
                                                      {{{-w * 0.5f, half}, {w * 0.5f, half}}},
                                                      {{{-w * 0.5f, 0}, {-w * 0.5f, half}}},
                                                      {{{-w * 0.5f, -half}, {-w * 0.5f, 0}}},
                                                      {{{-w * 0.5f, 0}, {w * 0.5f, 0}}}}};
    for (int i = 0; i < digits; ++i) {
        const int d = digits == 1 ? value : (i == 0 ? value / 10 : value % 10);
        const float offset = digits == 1 ? 0 : (i == 0 ? -1.0f : 1.0f) * height * 0.42f;
        Vec2 q = p - centre - Vec2(offset, 0);
        q.x += q.y * 0.12f; // the slant
        for (std::size_t s = 0; s < 7; ++s)
            if (SEGMENTS[d] & (1u << s) && segmentDistance(q, bars[s][0], bars[s][1]) < thick * 0.5f)
                return true;
    }
    return false;
}

/// The colour at `p` (pixels from the picture's top left) and whether anything is there.
bool liveryAt(Vec2 p, int number, Color& out) {
    if (p.y >= HEIGHT) {
        // The tail: the stripe across, the number at both ends, clear of a spare wheel between.
        const float y = p.y - HEIGHT;
        if (y > BAND * 0.1f && y < BAND * 0.72f) {
            const bool ink = onNumber(p, Vec2(WIDTH * 0.14f, HEIGHT + BAND * 0.41f), BAND * 0.5f, number) ||
                             onNumber(p, Vec2(WIDTH * 0.86f, HEIGHT + BAND * 0.41f), BAND * 0.5f, number);
            out = ink ? INK : WHITE;
            return true;
        }
        if (y > BAND * 0.78f && y < BAND * 0.92f) {
            out = ACCENT;
            return true;
        }
        return false;
    }
    const bool roof = p.x < ROUNDEL;
    const Vec2 centre = roof ? Vec2(ROUNDEL * 0.5f, HEIGHT * 0.5f) : Vec2(WIDTH * 0.5f, HEIGHT * 0.5f);
    const float radius = HEIGHT * 0.46f;
    const float d = glm::length(p - centre);
    if (d < radius) {
        out = onNumber(p, centre, HEIGHT * 0.56f, number) ? INK : (d > radius - 3.5f ? INK : WHITE);
        return true;
    }
    if (roof) return false;
    // The stripe runs along the door through the roundel's lower half, an accent line under it.
    if (p.y > HEIGHT * 0.58f && p.y < HEIGHT * 0.74f) {
        out = WHITE;
        return true;
    }
    if (p.y > HEIGHT * 0.78f && p.y < HEIGHT * 0.84f) {
        out = ACCENT;
        return true;
    }
    return false;
}

Bitmap paintLivery(int number) {
    Bitmap image(WIDTH, ALL_HEIGHT, 4, Color(1, 1, 1, 0));
    for (int y = 0; y < ALL_HEIGHT; ++y)
        for (int x = 0; x < WIDTH; ++x) {
            Vec4 sum(0);
            int hits = 0;
            for (int sy = 0; sy < SAMPLES; ++sy)
                for (int sx = 0; sx < SAMPLES; ++sx) {
                    const Vec2 p(static_cast<float>(x) + (static_cast<float>(sx) + 0.5f) / SAMPLES,
                                 static_cast<float>(y) + (static_cast<float>(sy) + 0.5f) / SAMPLES);
                    Color c;
                    if (!liveryAt(p, number, c)) continue;
                    sum += Vec4(c.r, c.g, c.b, 1);
                    ++hits;
                }
            if (hits == 0) continue;
            const float n = static_cast<float>(hits);
            image.setPixel(x, y, Color(sum.x / n, sum.y / n, sum.z / n, n / (SAMPLES * SAMPLES)));
        }
    return image;
}

/// One flat panel: `right` and `up` as the reader sees it, `out` off the body; `uv0` and `uv1`
/// the top left and bottom right of the part of the picture it shows.
void panel(Mesh& m, const Vec3& at, const Vec3& right, const Vec3& up, Vec2 size, Vec2 uv0, Vec2 uv1) {
    const Vec3 out = glm::normalize(glm::cross(up, right));
    const auto first = static_cast<std::uint32_t>(m.positions.size());
    const Vec3 r = right * (size.x * 0.5f), u = up * (size.y * 0.5f);
    const std::array<Vec3, 4> corners = {at - r - u, at + r - u, at + r + u, at - r + u};
    // The picture's first row is its top, and the texture's v runs from its first row.
    const std::array<Vec2, 4> uvs = {Vec2(uv0.x, uv1.y), uv1, Vec2(uv1.x, uv0.y), uv0};
    for (std::size_t i = 0; i < 4; ++i) {
        m.positions.push_back(corners[i]);
        m.normals.push_back(out);
        m.uvs.push_back(uvs[i]);
        m.colors.push_back(Color::white());
    }
    const bool frontFacing = glm::dot(glm::cross(corners[1] - corners[0], corners[2] - corners[0]), out) > 0;
    const std::array<std::uint32_t, 6> order = frontFacing ? std::array<std::uint32_t, 6>{0, 1, 2, 0, 2, 3}
                                                           : std::array<std::uint32_t, 6>{0, 2, 1, 0, 3, 2};
    for (const std::uint32_t i : order)
        m.indices.push_back(first + i);
}

} // namespace

TexturePtr liveryTexture(int number) {
    static std::map<int, TexturePtr> made;
    number = std::clamp(number, 1, 99);
    TexturePtr& t = made[number];
    if (!t) {
        t = std::make_shared<Texture>(paintLivery(number), "livery " + std::to_string(number));
        t->wrap = TextureWrap::Clamp;
        // Seen along the door, mipmaps would blur the number away long before it is too small.
        t->mipmaps = false;
    }
    return t;
}

MeshPtr buildLiveryMesh(const CarShapeParts& p) {
    auto mesh = std::make_shared<Mesh>();
    mesh->name = "car livery";
    const float split = static_cast<float>(ROUNDEL) / static_cast<float>(WIDTH);
    const float top = static_cast<float>(HEIGHT) / static_cast<float>(ALL_HEIGHT);
    if (p.door.height > 0) {
        const float h = std::min(p.door.height * 0.8f, p.door.length * 0.75f);
        for (const float sx : {-1.0f, 1.0f}) {
            // Read from outside, the front is to the right on the right-hand side.
            const Vec3 at(sx * (p.door.at.x + 0.012f), p.door.at.y, p.door.at.z);
            panel(*mesh, at, Vec3(0, 0, sx), Vec3(0, 1, 0), Vec2(h * 2, h), Vec2(split, 0), Vec2(1, top));
        }
    }
    if (p.roof.size.x > 0) {
        // Read from behind: X to the right, the front up the plate.
        const float s = std::min(p.roof.size.x, p.roof.size.y);
        panel(*mesh, p.roof.at + Vec3(0, 0.012f, 0), Vec3(1, 0, 0), Vec3(0, 0, 1), Vec2(s, s), Vec2(0, 0),
              Vec2(split, top));
    }
    if (p.tail.width > 0) {
        // Read from behind: X to the right.
        const float w = p.tail.width;
        panel(*mesh, p.tail.at - Vec3(0, 0, 0.015f), Vec3(1, 0, 0), Vec3(0, 1, 0),
              Vec2(w, w * BAND / static_cast<float>(WIDTH)), Vec2(0, top), Vec2(1, 1));
    }
    mesh->version = 1;
    return mesh;
}
