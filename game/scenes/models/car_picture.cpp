/*
 * Draws a car on the CPU by turning its shape, wheels and rims into one list of parts, then
 * walking that list twice. The first walk projects every vertex to find the extent on screen,
 * which fixes the scale and centre; the second lights each triangle with one flat colour and fills
 * it into an oversized canvas. A depth buffer there sorts out overlaps, so triangles need no
 * sorting. The shadow has to go in before the triangles, and averaging blocks of samples comes
 * last.
 */
#include "game/scenes/models/car_picture.h"
#include "game/scenes/models/car_shapes.h"

#include "engine/render/procedural/shapes.h"

#include <glm/gtc/matrix_transform.hpp>

#include <algorithm>
#include <cmath>
#include <limits>
#include <vector>

using namespace engine;

namespace {

enum class Surface { Paint, Glass, Trim, Lamp };

// Borrows its mesh: the builders and mesh pointers in renderCarPicture own the geometry and must
// outlive the list, unchanged.
struct Part {
    const Mesh* mesh;
    Mat4 model;
    Surface surface;
};

/// Drawn at this many samples per pixel side, then averaged: smooth edges on small pictures.
constexpr int SAMPLES = 3;

// Both directions point from the surface towards the light and have unit length, so a dot product
// with a unit normal is the cosine of the angle.
const Vec3 KEY = glm::normalize(Vec3(-0.55f, 0.75f, 0.45f));
const Vec3 FILL = glm::normalize(Vec3(0.8f, 0.3f, 0.2f));
const Vec3 KEY_COLOR(1.0f, 0.97f, 0.9f);
const Vec3 FILL_COLOR(0.32f, 0.36f, 0.42f);
const Vec3 SKY(0.42f, 0.46f, 0.52f);
const Vec3 GROUND(0.16f, 0.15f, 0.14f);

Vec3 rgb(const Color& c) {
    return {c.r, c.g, c.b};
}

/// The light a surface of `albedo` facing `n` sends towards `toEye`.
Vec3 shade(Surface surface, const Vec3& albedo, const Vec3& n, const Vec3& toEye) {
    // Lamps skip the lighting and look lit from any angle. A channel at 1 becomes 1.05 here and is
    // cut back to 1 in downsample.
    if (surface == Surface::Lamp) return albedo * 1.05f;
    // Turns n.y from -1..1 into 0..1: a face looking up gets SKY, one looking down GROUND, and an
    // upright one the middle, (0.29, 0.305, 0.33).
    const float up = n.y * 0.5f + 0.5f;
    const Vec3 ambient = GROUND + (SKY - GROUND) * up;
    const float key = std::max(glm::dot(n, KEY), 0.0f);
    const float fill = std::max(glm::dot(n, FILL), 0.0f);
    Vec3 c = albedo * (ambient + KEY_COLOR * key + FILL_COLOR * fill);
    float shininess = 12, strength = 0.08f;
    if (surface == Surface::Paint) {
        shininess = 48;
        strength = 0.45f;
    } else if (surface == Surface::Glass) {
        shininess = 90;
        strength = 0.8f;
        // Glass shows the sky it faces more than its own dark tint.
        const float facing = std::max(glm::dot(n, toEye), 0.0f);
        // The sky's share grows from 0.15 seen head-on to 0.65 seen edge-on, then shrinks with
        // `up`, so glass facing down reflects none.
        c += SKY * (0.15f + 0.5f * std::pow(1 - facing, 3.0f)) * up;
    }
    const Vec3 h = glm::normalize(KEY + toEye);
    // The test on `key` matters: a face turned away from the key light can still lean towards h
    // and would otherwise shine.
    if (key > 0) c += KEY_COLOR * std::pow(std::max(glm::dot(n, h), 0.0f), shininess) * strength;
    return c;
}

// Only paint takes the car's colour, multiplied in, so a white vertex gives exactly `paint` and
// darker ones shade it. Glass ignores both colours.
Vec3 albedoOf(Surface surface, const Color& vertex, const Color& paint) {
    switch (surface) {
    case Surface::Paint:
        return rgb(vertex) * rgb(paint);
    case Surface::Glass:
        return {0.08f, 0.1f, 0.13f};
    case Surface::Trim:
    case Surface::Lamp:
        return rgb(vertex);
    }
    return rgb(vertex);
}

// Samples stored row by row. Colour is not premultiplied, w is coverage, and a depth at the float
// maximum means nothing has been drawn there.
class Canvas {
public:
    Canvas(int w, int h)
        : w_(w), h_(h), color_(static_cast<std::size_t>(w * h), Vec4(0)),
          depth_(static_cast<std::size_t>(w * h), std::numeric_limits<float>::max()) {}

    /// A triangle given in pixels (x right, y down) with its depth, filled with one colour.
    void fill(const Vec3& a, const Vec3& b, const Vec3& c, const Vec4& colour) {
        // Twice the signed area; the sign follows the winding. Dividing the edge values by it
        // makes the weights positive inside for either winding, so mirrored and back-facing
        // triangles fill too.
        const float area = edge(a, b, c);
        if (std::abs(area) < 1e-8f) return;
        // The bounding box is cut to the canvas, which keeps the index in range; a triangle wholly
        // outside leaves an empty loop.
        const int x0 = std::max(0, static_cast<int>(std::floor(std::min({a.x, b.x, c.x}))));
        const int x1 = std::min(w_ - 1, static_cast<int>(std::ceil(std::max({a.x, b.x, c.x}))));
        const int y0 = std::max(0, static_cast<int>(std::floor(std::min({a.y, b.y, c.y}))));
        const int y1 = std::min(h_ - 1, static_cast<int>(std::ceil(std::max({a.y, b.y, c.y}))));
        for (int y = y0; y <= y1; ++y)
            for (int x = x0; x <= x1; ++x) {
                const Vec3 p(static_cast<float>(x) + 0.5f, static_cast<float>(y) + 0.5f, 0);
                const float w0 = edge(b, c, p) / area, w1 = edge(c, a, p) / area, w2 = edge(a, b, p) / area;
                // Zero counts as inside, so neighbours sharing an edge leave no gap between them.
                if (w0 < 0 || w1 < 0 || w2 < 0) continue;
                // Depth after the divide by w is linear across the screen, so plain weights are
                // exact.
                const float z = w0 * a.z + w1 * b.z + w2 * c.z;
                const std::size_t i =
                    static_cast<std::size_t>(y) * static_cast<std::size_t>(w_) + static_cast<std::size_t>(x);
                // Nearer is smaller. On equal depth the first triangle drawn stays, so the order
                // of the parts decides ties.
                if (z >= depth_[i]) continue;
                depth_[i] = z;
                color_[i] = colour;
            }
    }
    /// Darkens the clear pixels under an ellipse centred at (cx, cy) with radii (rx, ry).
    void shadow(float cx, float cy, float rx, float ry, float strength) {
        // Overwrites the colour instead of blending and leaves depth untouched, so it must run
        // before any fill; later triangles then cover it.
        for (int y = 0; y < h_; ++y)
            for (int x = 0; x < w_; ++x) {
                const float u = (static_cast<float>(x) + 0.5f - cx) / rx,
                            v = (static_cast<float>(y) + 0.5f - cy) / ry;
                const float d = std::sqrt(u * u + v * v);
                if (d >= 1) continue;
                // A smooth fall-off: full strength at the centre, half at t = 0.5 (0.25 * 2), none
                // at the rim. With strength 0.55 that is 0.55, 0.275 and 0.
                const float t = 1 - d;
                color_[static_cast<std::size_t>(y) * static_cast<std::size_t>(w_) +
                       static_cast<std::size_t>(x)] = Vec4(0, 0, 0, strength * t * t * (3 - 2 * t));
            }
    }
    /// Averages each `n` × `n` block into one pixel, colour weighted by coverage.
    [[nodiscard]] Bitmap downsample(int n) const {
        const int w = w_ / n, h = h_ / n;
        Bitmap out(w, h, 4, Color::clear());
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) {
                Vec4 sum(0);
                for (int j = 0; j < n; ++j)
                    for (int i = 0; i < n; ++i) {
                        const Vec4& s =
                            color_[static_cast<std::size_t>(y * n + j) * static_cast<std::size_t>(w_) +
                                   static_cast<std::size_t>(x * n + i)];
                        // Weighting by coverage keeps clear samples from darkening edges: six
                        // opaque red samples of nine sum to red 6, w 6, and come out as full red
                        // at alpha 0.667.
                        sum += Vec4(Vec3(s) * s.w, s.w);
                    }
                sum /= static_cast<float>(n * n);
                const Vec3 c = sum.w > 1e-4f ? Vec3(sum) / sum.w : Vec3(0);
                // Light adds up past 1, so channels are capped here, after averaging.
                out.setPixel(x, y,
                             Color(std::min(c.x, 1.0f), std::min(c.y, 1.0f), std::min(c.z, 1.0f), sum.w));
            }
        return out;
    }

private:
    // Twice the signed area of a, b, p using x and y only: zero on the line through a and b, with
    // opposite signs on its two sides.
    static float edge(const Vec3& a, const Vec3& b, const Vec3& p) {
        return (b.x - a.x) * (p.y - a.y) - (b.y - a.y) * (p.x - a.x);
    }
    int w_, h_;
    std::vector<Vec4> color_;
    std::vector<float> depth_;
};

} // namespace

Bitmap renderCarPicture(const CarBodyDef& def, int width, int height) {
    width = std::max(width, 8);
    height = std::max(height, 8);
    CarShapeParts shapes;
    // Must come first: it sets the spokes, rim colour and spare wheel fields read below.
    buildShapeParts(def, shapes);
    const MeshPtr wheel = makeWheelMesh(def.wheelRadius, def.wheelWidth);
    const MeshPtr spare = makeWheelMesh(def.wheelRadius * 0.9f, def.wheelWidth * 0.9f);
    const MeshPtr rim = makeRimMesh(def.wheelRadius, def.wheelWidth, shapes.spokes, shapes.rim);

    std::vector<Part> parts{{&shapes.paint.mesh(), Mat4(1), Surface::Paint},
                            {&shapes.glass.mesh(), Mat4(1), Surface::Glass},
                            {&shapes.trim.mesh(), Mat4(1), Surface::Trim},
                            {&shapes.lamps.mesh(), Mat4(1), Surface::Lamp}};
    // The order is front -x, front +x, rear -x, rear +x. Hubs sit one wheel radius up, so the
    // tyres touch the ground at y = 0.
    for (int i = 0; i < 4; ++i) {
        const float x = (i % 2 == 0 ? -1.0f : 1.0f) * def.track * 0.5f;
        const float z = (i < 2 ? 1.0f : -1.0f) * def.wheelBase * 0.5f;
        parts.push_back({wheel.get(), glm::translate(Mat4(1), Vec3(x, def.wheelRadius, z)), Surface::Trim});
        parts.push_back({rim.get(), glm::translate(Mat4(1), Vec3(x, def.wheelRadius, z)), Surface::Trim});
    }
    if (shapes.spareWheel) {
        // The wheel's axle runs along X. Turning about Z stands the axle upright, so the spare
        // lies flat; turning about Y points it along the car, as on a tailgate. The turn applies
        // before the move.
        const Mat4 turn = shapes.spareFlat ? glm::rotate(Mat4(1), glm::radians(90.0f), Vec3(0, 0, 1))
                                           : glm::rotate(Mat4(1), glm::radians(90.0f), Vec3(0, 1, 0));
        parts.push_back({spare.get(), glm::translate(Mat4(1), shapes.spareAt) * turn, Surface::Trim});
    }

    // Front left, a little above: the face, one side and the roof read at once.
    const Vec3 target(0, def.height * 0.45f, 0);
    // Distance grows with length, so long and short cars get similar perspective: a length of 5
    // puts the eye 16 away.
    const Vec3 eye = target + glm::normalize(Vec3(-0.62f, 0.36f, 0.7f)) * (def.length * 3.2f);
    const Mat4 view = glm::lookAt(eye, target, Vec3(0, 1, 0));
    // The aspect stays 1 for any picture shape, because the uniform scale below does the fitting;
    // another value would stretch the car.
    const Mat4 projection = glm::perspective(glm::radians(24.0f), 1.0f, 0.1f, 100.0f);
    const Mat4 viewProjection = projection * view;

    // The picture's frame: the projected extent of every vertex, and of the shadow's ellipse.
    struct Projected {
        Vec3 ndc;
        Vec3 world;
    };
    // There is no clipping, so points must lie in front of the eye for the divide by w to hold.
    auto project = [&](const Vec3& world) {
        const Vec4 clip = viewProjection * Vec4(world, 1);
        return Projected{Vec3(clip) / clip.w, world};
    };
    Vec2 lo(std::numeric_limits<float>::max()), hi(-std::numeric_limits<float>::max());
    for (const Part& part : parts)
        for (const Vec3& p : part.mesh->positions) {
            const Vec3 ndc = project(Vec3(part.model * Vec4(p, 1))).ndc;
            lo = glm::min(lo, Vec2(ndc));
            hi = glm::max(hi, Vec2(ndc));
        }
    const float shadowRx = def.width * 0.62f, shadowRz = def.length * 0.58f;
    for (int k = 0; k < 16; ++k) {
        const float a = static_cast<float>(k) / 16 * 6.2831853f;
        const Vec3 ndc = project(Vec3(std::cos(a) * shadowRx, 0, std::sin(a) * shadowRz)).ndc;
        lo = glm::min(lo, Vec2(ndc));
        hi = glm::max(hi, Vec2(ndc));
    }
    const int W = width * SAMPLES, H = height * SAMPLES;
    const float margin = 0.06f;
    // The tighter direction wins, so nothing is cut off or stretched. At 200 by 100, W and H are
    // 600 and 300; an extent of 0.4 by 0.1 allows 1320 and 2640, and 1320 is used.
    const float scale = std::min(static_cast<float>(W) * (1 - 2 * margin) / std::max(hi.x - lo.x, 1e-4f),
                                 static_cast<float>(H) * (1 - 2 * margin) / std::max(hi.y - lo.y, 1e-4f));
    const Vec2 mid = (lo + hi) * 0.5f;
    // glm's view is right-handed; the game's X points right of a camera looking along +Z, so the
    // picture is mirrored back to show the car as the game's cameras do.
    auto toPixels = [&](const Vec3& ndc) {
        return Vec3(static_cast<float>(W) * 0.5f - (ndc.x - mid.x) * scale,
                    static_cast<float>(H) * 0.5f - (ndc.y - mid.y) * scale, ndc.z);
    };

    Canvas canvas(W, H);
    // The shadow: an ellipse on the ground, drawn as the screen ellipse through its projected axes.
    {
        const Vec3 c = toPixels(project(Vec3(0)).ndc);
        const Vec3 side = toPixels(project(Vec3(shadowRx, 0, 0)).ndc);
        const Vec3 front = toPixels(project(Vec3(0, 0, shadowRz)).ndc);
        // The projected axes are slanted on screen, so each radius takes the larger reach of the
        // two, plus 5 percent.
        const float rx = std::max(std::abs(side.x - c.x), std::abs(front.x - c.x)) * 1.05f;
        const float ry = std::max(std::abs(side.y - c.y), std::abs(front.y - c.y)) * 1.05f;
        canvas.shadow(c.x, c.y, rx, ry, 0.55f);
    }
    for (const Part& part : parts) {
        const Mesh& m = *part.mesh;
        for (std::size_t t = 0; t + 2 < m.indices.size(); t += 3) {
            const std::uint32_t ia = m.indices[t], ib = m.indices[t + 1], ic = m.indices[t + 2];
            const Vec3 a(part.model * Vec4(m.positions[ia], 1)), b(part.model * Vec4(m.positions[ib], 1)),
                c(part.model * Vec4(m.positions[ic], 1));
            // The normal comes from the placed corners, not the mesh, giving flat facets that
            // already include the part's rotation.
            Vec3 n = glm::cross(b - a, c - a);
            const float len = glm::length(n);
            // A triangle without area has no direction, and dividing by its length would spread
            // NaN into the colour.
            if (len < 1e-9f) continue;
            n /= len;
            const Vec3 centre = (a + b + c) / 3.0f;
            const Vec3 toEye = glm::normalize(eye - centre);
            if (glm::dot(n, toEye) < 0) n = -n; // thin parts show both faces
            // The first corner's colour serves the whole triangle; a mesh without colours counts
            // as white.
            const Color vertex = m.colors.empty() ? Color::white() : m.colors[ia];
            const Vec3 lit = shade(part.surface, albedoOf(part.surface, vertex, def.paint), n, toEye);
            canvas.fill(toPixels(project(a).ndc), toPixels(project(b).ndc), toPixels(project(c).ndc),
                        Vec4(lit, 1));
        }
    }
    return canvas.downsample(SAMPLES);
}
