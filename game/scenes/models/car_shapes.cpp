#include "game/scenes/models/car_shapes.h"

#include <glm/gtc/matrix_transform.hpp>

#include <algorithm>
#include <array>
#include <cmath>
#include <vector>

using namespace engine;

namespace {

const Color TRIM = Color::rgba8(38, 38, 40);
const Color STEEL = Color::rgba8(120, 122, 126);
const Color HEADLAMP = Color::rgba8(255, 246, 214);
const Color TAIL_LAMP = Color::rgba8(210, 20, 16);
const Color CANVAS = Color::rgba8(34, 40, 30);
const Color WELL = Color::rgba8(16, 16, 18);

/// Body measures every shape starts from.
struct Frame {
    // frameOf fills these by position from the def. They are all floats, so reordering them would
    // swap measures without a compile error.
    float L, W, H, R, base, track;
    // Heights above the ground: the shell's underside, the line where the windows start, and the
    // pillars' tops. The 0.08 m roof panel sits on top of roof and ends exactly at the def's
    // height.
    float bottom, belt, roof;
};

// beltShare is the part of the height above bottom that the lower shell takes. With the default
// def and a share of 0.45, bottom is 0.42 * 0.85 = 0.357, belt is 0.357 + 1.493 * 0.45 = 1.029 and
// roof is 1.77.
Frame frameOf(const CarBodyDef& s, float beltShare) {
    Frame f{s.length, s.width, s.height, s.wheelRadius, s.wheelBase, s.track, 0, 0, 0};
    f.bottom = f.R * 0.85f;
    f.belt = f.bottom + (f.H - f.bottom) * beltShare;
    f.roof = f.H - 0.08f;
    return f;
}

// Turns a loop's -1 or 1 into a factor, so one expression places mirrored parts on both sides or
// at both ends.
float side(int s) {
    return static_cast<float>(s);
}

/// A round bar from `a` to `b`.
void tube(MeshBuilder& m, const Vec3& a, const Vec3& b, float radius) {
    const Vec3 d = b - a;
    const float length = glm::length(d);
    // Ends that coincide have no direction, so nothing is drawn and the division below never meets
    // a length near zero.
    if (length < 1e-4f) return;
    const Vec3 y = d / length;
    // The helper axis must not run along the bar, or the cross product vanishes and normalising it
    // gives NaN. Bars within about 26 degrees of vertical therefore use VEC3_RIGHT instead of
    // VEC3_UP.
    const Vec3 x = glm::normalize(glm::cross(std::abs(y.y) < 0.9f ? VEC3_UP : VEC3_RIGHT, y));
    const Vec3 z = glm::cross(x, y);
    // The columns are the bar's own axes and its midpoint, so a cylinder built along local Y at
    // the origin ends up reaching from a to b.
    Mat4 t(1);
    t[0] = Vec4(x, 0);
    t[1] = Vec4(y, 0);
    t[2] = Vec4(z, 0);
    t[3] = Vec4((a + b) * 0.5f, 1);
    m.setTransform(t);
    m.cylinder(Vec3(0), radius, radius, length, 6, 1, false);
    // The transform stays on the builder, so without this the next box would land in the bar's
    // space. It goes back to identity, not to an earlier transform, so a caller cannot wrap tube
    // in a transform of its own.
    m.setTransform(Mat4(1));
}

/// Four pillars leaning in like the glass, a roof panel and the glass between them.
void cabin(CarShapeParts& p, const Frame& f, float length, float z, float leanFront, float leanBack,
           float width) {
    const float h = f.roof - f.belt;
    for (int sx : {-1, 1})
        for (int sz : {-1, 1}) {
            const float lean = sz > 0 ? leanFront : leanBack;
            const Vec3 base(side(sx) * (width * 0.5f - 0.1f), f.belt, z + side(sz) * (length * 0.5f - 0.06f));
            const Vec3 top = base + Vec3(-side(sx) * 0.08f, h, side(sz) * lean);
            p.paint.box((base + top) * 0.5f, Vec3(0.09f, h, 0.09f));
        }
    // The roof spans the pillars' tops.
    const float roofLength = std::max(length - 0.03f + leanFront + leanBack, 0.3f);
    const float roofZ = z + 0.5f * (leanFront - leanBack);
    p.paint.box(Vec3(0, f.roof + 0.04f, roofZ), Vec3(width - 0.2f, 0.08f, roofLength));
    p.roof = {Vec3(0, f.roof + 0.08f, roofZ - roofLength * 0.2f),
              Vec2(std::min(width - 0.5f, 0.7f), std::min(roofLength * 0.45f, 0.55f))};
    p.glass.taperedBox(Vec3(0, f.belt + h * 0.5f, z), Vec3(width - 0.24f, h, length - 0.1f), -leanFront,
                       -leanBack, 0.08f);
}

void headAndTailLamps(CarShapeParts& p, const Frame& f, float frontY, float rearY, float frontZ,
                      float rearZ) {
    // Leaves the lamps builder on the tail colour. A shape that adds white lamps afterwards has to
    // set HEADLAMP again, as rallyHatch does.
    p.lamps.setColor(HEADLAMP);
    for (int sx : {-1, 1})
        p.lamps.box(Vec3(side(sx) * f.W * 0.36f, frontY, frontZ), Vec3(0.26f, 0.14f, 0.06f));
    p.lamps.setColor(TAIL_LAMP);
    for (int sx : {-1, 1})
        p.lamps.box(Vec3(side(sx) * f.W * 0.42f, rearY, rearZ), Vec3(0.16f, 0.2f, 0.06f));
}

void bumpers(CarShapeParts& p, const Frame& f, float y, float depth = 0.18f) {
    // Leaves trim on the dark colour, which several shapes rely on for the grille they add next. A
    // centre 0.45 of the depth beyond the body's end sinks the bumper slightly into it: 0.009 m
    // for the default 0.18, so no gap shows.
    p.trim.setColor(TRIM);
    p.trim.box(Vec3(0, y, f.L * 0.5f + depth * 0.45f), Vec3(f.W + 0.06f, 0.24f, depth));
    p.trim.box(Vec3(0, y, -f.L * 0.5f - depth * 0.45f), Vec3(f.W + 0.06f, 0.24f, depth));
}

void underbody(CarShapeParts& p, const Frame& f) {
    p.trim.setColor(TRIM);
    p.trim.box(Vec3(0, f.bottom - 0.06f, 0), Vec3(f.W * 0.7f, 0.14f, f.L * 0.8f));
    // One axle beam per end, at the wheel centres' height and as long as the track.
    for (int sz : {-1, 1})
        p.trim.box(Vec3(0, f.R, side(sz) * f.base * 0.5f), Vec3(f.track, 0.1f, 0.1f));
}

/// Faces with almost no area are left out: the flat shading would give them no normal.
void face(MeshBuilder& m, const Vec3& a, const Vec3& b, const Vec3& c, const Vec3& d, const Vec3& outside) {
    const float area = glm::length(glm::cross(c - a, b - a)) + glm::length(glm::cross(d - a, c - a));
    if (area > 1e-6f) m.quad(a, b, c, d, outside);
}

/// One cross-section of a body shell: its bottom and top at `z`, its half width, and how much of
/// the top corners is cut off.
struct Section {
    float z, bottom, top, halfWidth, bevel;
};

/// The section's outline, round from the bottom left: bevelled at all four corners, the top ones
/// more, so no edge of the body is a hard box corner.
std::array<Vec3, 8> outline(const Section& s) {
    const float lo = std::min(0.04f, (s.top - s.bottom) * 0.2f);
    const float hi = std::min(s.bevel, (s.top - s.bottom) * 0.45f);
    const float w = s.halfWidth;
    return {Vec3(-w + lo, s.bottom, s.z), Vec3(w - lo, s.bottom, s.z), Vec3(w, s.bottom + lo, s.z),
            Vec3(w, s.top - hi, s.z),     Vec3(w - hi, s.top, s.z),    Vec3(-w + hi, s.top, s.z),
            Vec3(-w, s.top - hi, s.z),    Vec3(-w, s.bottom + lo, s.z)};
}

/// Skins the sections (in order of z) and closes both ends.
void loft(MeshBuilder& m, const std::vector<Section>& sections) {
    if (sections.size() < 2) return;
    for (std::size_t i = 0; i + 1 < sections.size(); ++i) {
        const auto a = outline(sections[i]), b = outline(sections[i + 1]);
        const Vec3 axis(0, (sections[i].bottom + sections[i].top) * 0.5f, sections[i].z);
        for (std::size_t k = 0; k < 8; ++k) {
            const std::size_t n = (k + 1) % 8;
            const Vec3 mid = (a[k] + a[n] + b[k] + b[n]) * 0.25f;
            const Vec3 edgeMid = (a[k] + a[n]) * 0.5f;
            face(m, a[k], a[n], b[n], b[k], mid + (edgeMid - axis) * 4.0f);
        }
    }
    for (const bool front : {false, true}) {
        const Section& s = front ? sections.back() : sections.front();
        const auto o = outline(s);
        const Vec3 out(0, (s.bottom + s.top) * 0.5f, s.z + (front ? 1.0f : -1.0f));
        for (std::size_t k = 1; k + 1 < 8; ++k)
            if (glm::length(glm::cross(o[k] - o[0], o[k + 1] - o[0])) > 1e-6f)
                m.triangle(o[0], o[k], o[k + 1], out);
    }
}

/// The lower body of a car, from `rear` to `front`: its sides cut out round each wheel so the
/// wheel sits in an arch, the bonnet and tail dropping towards the ends, every edge bevelled.
struct Shell {
    float rear = 0, front = 0; ///< z of the ends
    float bottom = 0, top = 0; ///< sill and waist line
    float halfWidth = 0;
    float noseLength = 0.5f, noseDrop = 0.1f; ///< the bonnet falls by this much over its last part
    float tailLength = 0.3f, tailDrop = 0.05f;
    float bevel = 0.08f;
    float wheelRadius = 0.4f, archRadius = 0.45f;
    std::vector<float> arches; ///< z of each axle the shell spans
};

float shellTop(const Shell& s, float z) {
    const float nose = std::clamp((z - (s.front - s.noseLength)) / std::max(s.noseLength, 1e-3f), 0.0f, 1.0f);
    const float tail = std::clamp(((s.rear + s.tailLength) - z) / std::max(s.tailLength, 1e-3f), 0.0f, 1.0f);
    return s.top - s.noseDrop * nose * nose - s.tailDrop * tail * tail;
}

void shell(MeshBuilder& m, const Shell& s) {
    std::vector<Section> sections;
    auto add = [&](float z, float bottom, float inset = 0) {
        sections.push_back({z, bottom, shellTop(s, z) - inset * 0.5f, s.halfWidth - inset, s.bevel});
    };
    // The ends are pulled in a little, so the corners seen from above are bevelled too.
    const float endInset = std::min(s.bevel, 0.06f);
    add(s.rear, s.bottom + endInset, endInset);
    add(s.rear + endInset, s.bottom);
    std::vector<float> arches = s.arches;
    std::sort(arches.begin(), arches.end());
    // The arch is no higher than leaves a skin of body over it.
    const float ra = std::min(s.archRadius, s.top - 0.1f - s.wheelRadius);
    for (const float zc : arches) {
        if (zc - ra <= s.rear + endInset || zc + ra >= s.front - endInset) continue;
        add(zc - ra - 0.002f, s.bottom);
        constexpr int STEPS = 9;
        for (int i = 0; i <= STEPS; ++i) {
            const float a = glm::radians(-90.0f + 180.0f * static_cast<float>(i) / STEPS);
            add(zc + ra * std::sin(a), s.wheelRadius + ra * std::cos(a));
        }
        add(zc + ra + 0.002f, s.bottom);
    }
    // Where the bonnet starts to fall the sill may be in an arch.
    auto sill = [&](float z) {
        for (const float zc : arches)
            if (std::abs(z - zc) < ra) return s.wheelRadius + std::sqrt(ra * ra - (z - zc) * (z - zc));
        return s.bottom;
    };
    if (s.noseLength > 0) add(s.front - s.noseLength, sill(s.front - s.noseLength));
    add(s.front - s.noseLength * 0.5f, sill(s.front - s.noseLength * 0.5f));
    add(s.front - endInset, s.bottom);
    add(s.front, s.bottom + endInset, endInset);
    std::stable_sort(sections.begin(), sections.end(),
                     [](const Section& a, const Section& b) { return a.z < b.z; });
    loft(m, sections);
}

/// A dark lip round the arch's edge on both sides and a liner inside it, so the wheel well reads
/// as a well and the far wheel does not show through it.
void archTrim(MeshBuilder& m, MeshBuilder& liner, const Shell& s, float lip, float innerX) {
    const float ra = std::min(s.archRadius, s.top - 0.1f - s.wheelRadius);
    for (const float zc : s.arches) {
        if (zc - ra <= s.rear || zc + ra >= s.front) continue;
        for (int sx : {-1, 1}) {
            const float x0 = side(sx) * (s.halfWidth - 0.03f), x1 = side(sx) * (s.halfWidth + lip);
            constexpr int STEPS = 9;
            for (int i = 0; i < STEPS; ++i) {
                const float a0 = glm::radians(-90.0f + 180.0f * static_cast<float>(i) / STEPS);
                const float a1 = glm::radians(-90.0f + 180.0f * static_cast<float>(i + 1) / STEPS);
                auto at = [&](float r, float a, float x) {
                    return Vec3(x, s.wheelRadius + r * std::cos(a), zc + r * std::sin(a));
                };
                const float r0 = ra - 0.01f, r1 = ra + 0.07f;
                const Vec3 centre(0, s.wheelRadius, zc);
                face(m, at(r0, a0, x1), at(r1, a0, x1), at(r1, a1, x1), at(r0, a1, x1),
                     at(r0, (a0 + a1) * 0.5f, x1) + Vec3(side(sx), 0, 0));
                face(m, at(r0, a0, x0), at(r0, a1, x0), at(r0, a1, x1), at(r0, a0, x1),
                     centre + Vec3(x1, 0, 0));
                face(m, at(r1, a0, x0), at(r1, a1, x0), at(r1, a1, x1), at(r1, a0, x1),
                     at(r1 * 2, (a0 + a1) * 0.5f, x1));
            }
            // The liner: a wall behind the wheel, as high as the arch.
            const float top = s.wheelRadius + ra;
            liner.setColor(WELL).box(Vec3(side(sx) * innerX, (s.bottom + top) * 0.5f, zc),
                                     Vec3(0.03f, top - s.bottom, ra * 2));
        }
    }
}

/// A shell over the car's own wheels: its arches over both axles.
Shell shellOver(const Frame& f, float halfWidth, float top) {
    Shell s;
    s.rear = -f.L * 0.5f;
    s.front = f.L * 0.5f;
    s.bottom = f.bottom;
    s.top = top;
    s.halfWidth = halfWidth;
    s.wheelRadius = f.R;
    s.archRadius = f.R * 1.14f;
    s.arches = {-f.base * 0.5f, f.base * 0.5f};
    return s;
}

/// Where the arch liners stand: just inside the tyres.
float linerX(const CarBodyDef& def) {
    return def.track * 0.5f - def.wheelWidth * 0.5f - 0.05f;
}

/// A cycle wing over an open wheel: a curved band following the tyre over its top.
void mudguard(MeshBuilder& m, const Vec3& hub, float radius, float width) {
    constexpr int STEPS = 7;
    const float t = 0.03f, hw = width * 0.5f;
    for (int i = 0; i < STEPS; ++i) {
        const float a0 = glm::radians(-65.0f + 130.0f * static_cast<float>(i) / STEPS);
        const float a1 = glm::radians(-65.0f + 130.0f * static_cast<float>(i + 1) / STEPS);
        auto at = [&](float r, float a, float x) { return hub + Vec3(x, r * std::cos(a), r * std::sin(a)); };
        const float am = (a0 + a1) * 0.5f;
        face(m, at(radius + t, a0, -hw), at(radius + t, a1, -hw), at(radius + t, a1, hw),
             at(radius + t, a0, hw), at(radius * 2, am, 0));
        face(m, at(radius, a0, -hw), at(radius, a1, -hw), at(radius, a1, hw), at(radius, a0, hw), hub);
        for (int sx : {-1, 1})
            face(m, at(radius, a0, side(sx) * hw), at(radius + t, a0, side(sx) * hw),
                 at(radius + t, a1, side(sx) * hw), at(radius, a1, side(sx) * hw),
                 at(radius, am, side(sx) * hw) + Vec3(side(sx), 0, 0));
    }
}

/// A light bar of `n` lamps across the roof.
void lightBar(CarShapeParts& p, float y, float z, float width, int n) {
    p.trim.setColor(TRIM);
    p.trim.box(Vec3(0, y, z), Vec3(width, 0.1f, 0.12f));
    p.lamps.setColor(HEADLAMP);
    for (int i = 0; i < n; ++i) {
        // Puts each lamp in the middle of one of n equal cells. For width 1.52 and six lamps a
        // cell is 0.253, so the first lamp sits at -0.633. With n at zero the loop never runs, so
        // nothing divides by it.
        const float x = -width * 0.5f + width * (static_cast<float>(i) + 0.5f) / static_cast<float>(n);
        // A lamp fills 70% of its cell, leaving dark bar between lamps, and its face stands 0.025
        // m ahead of the bar.
        p.lamps.box(Vec3(x, y, z + 0.07f), Vec3(width / static_cast<float>(n) * 0.7f, 0.08f, 0.03f));
    }
}

// The expedition 4x4: tall boxy shell, bull bar, roof rack, spare on the tail.
void heavy4x4(const CarBodyDef& s, CarShapeParts& p) {
    p.rim = Color::rgba8(96, 98, 104);
    p.spokes = 6;
    const Frame f = frameOf(s, 0.45f);
    Shell body = shellOver(f, f.W * 0.5f, f.belt);
    body.noseLength = 0.45f;
    body.noseDrop = 0.12f;
    body.tailDrop = 0.03f;
    body.bevel = 0.07f;
    shell(p.paint, body);
    const float cabinLen = f.L * 0.52f, cabinZ = -f.L * 0.1f;
    cabin(p, f, cabinLen, cabinZ, -0.35f, -0.08f, f.W);
    const float bumperY = f.bottom + 0.12f;
    bumpers(p, f, bumperY);
    underbody(p, f);
    p.trim.setColor(TRIM);
    archTrim(p.trim, p.trim, body, 0.07f, linerX(s));
    p.trim.setColor(TRIM).box(Vec3(0, (f.bottom + f.belt) * 0.5f + 0.05f, f.L * 0.5f + 0.005f),
                              Vec3(f.W * 0.45f, 0.22f, 0.02f));
    if (s.bullBar) {
        p.trim.setColor(STEEL);
        for (int sx : {-1, 1})
            p.trim.cylinder(Vec3(side(sx) * f.W * 0.3f, bumperY + 0.3f, f.L * 0.5f + 0.2f), 0.04f, 0.04f,
                            0.55f, 6, 1, false);
        p.trim.cylinder(Vec3(0, bumperY + 0.55f, f.L * 0.5f + 0.2f), 0.04f, 0.04f, f.W * 0.62f, 6, 0, false);
    }
    if (s.roofRack) {
        p.trim.setColor(STEEL);
        for (int sx : {-1, 1})
            p.trim.box(Vec3(side(sx) * (f.W * 0.5f - 0.2f), f.roof + 0.14f, cabinZ - 0.08f),
                       Vec3(0.05f, 0.05f, cabinLen - 0.4f));
        for (int i = 0; i < 3; ++i)
            p.trim.box(
                Vec3(0, f.roof + 0.14f, cabinZ - cabinLen * 0.3f + cabinLen * 0.22f * static_cast<float>(i)),
                Vec3(f.W - 0.36f, 0.04f, 0.04f));
        // A snorkel up the right pillar.
        p.trim.setColor(TRIM);
        tube(p.trim, Vec3(f.W * 0.5f + 0.05f, f.belt - 0.1f, cabinZ + cabinLen * 0.5f + 0.1f),
             Vec3(f.W * 0.5f - 0.02f, f.roof - 0.05f, cabinZ + cabinLen * 0.5f - 0.2f), 0.06f);
    }
    headAndTailLamps(p, f, f.belt - 0.14f, f.belt - 0.12f, f.L * 0.5f - 0.02f, -f.L * 0.5f + 0.02f);
    p.door = {Vec3(f.W * 0.5f, (f.bottom + f.belt) * 0.5f, cabinZ), f.belt - f.bottom, cabinLen * 0.7f};
    p.tail = {Vec3(0, f.bottom + (f.belt - f.bottom) * 0.52f, -f.L * 0.5f), f.W * 0.8f};
    p.seat = Vec3(-f.W * 0.22f, f.belt - 0.1f, cabinZ + 0.15f);
    p.spareWheel = s.spareWheel;
    p.spareAt = Vec3(0, (f.bottom + f.belt) * 0.5f + 0.12f, -f.L * 0.5f - 0.22f);
}

// A tube-frame buggy: a small tub, a cage over the seat, the engine out in the open at the back.
void buggy(const CarBodyDef& s, CarShapeParts& p) {
    p.rim = Color::rgba8(200, 202, 208);
    p.spokes = 5;
    const Frame f = frameOf(s, 0.3f);
    const float tubTop = f.bottom + 0.45f;
    p.paint.taperedBox(Vec3(0, (f.bottom + tubTop) * 0.5f, -0.05f * f.L),
                       Vec3(f.W * 0.55f, tubTop - f.bottom, f.L * 0.62f), 0.25f, 0.1f, 0.05f);
    // A nose cone ahead of the tub and side pods between the wheels.
    p.paint.taperedBox(Vec3(0, f.bottom + 0.2f, f.L * 0.36f), Vec3(f.W * 0.45f, 0.3f, f.L * 0.22f), 0.18f, 0,
                       0.05f);
    for (int sx : {-1, 1})
        p.paint.taperedBox(Vec3(side(sx) * f.W * 0.36f, f.bottom + 0.15f, -0.05f),
                           Vec3(f.W * 0.16f, 0.22f, f.base * 0.55f), 0.1f, 0.1f, 0.02f);
    p.trim.setColor(TRIM);
    p.trim.box(Vec3(0, f.bottom + 0.3f, -f.L * 0.38f), Vec3(f.W * 0.42f, 0.45f, f.L * 0.2f)); // engine
    p.trim.setColor(STEEL);
    for (int sx : {-1, 1}) // exhaust pipes out of the engine
        tube(p.trim, Vec3(side(sx) * 0.18f, f.bottom + 0.4f, -f.L * 0.42f),
             Vec3(side(sx) * 0.25f, f.bottom + 0.55f, -f.L * 0.5f), 0.045f);
    // The cage: two hoops joined at the roof, braced to the nose and the tail.
    const float cw = f.W * 0.3f, top = f.roof, zf = 0.05f * f.L, zr = -0.28f * f.L;
    p.trim.setColor(STEEL);
    for (int sx : {-1, 1}) {
        const float x = side(sx) * cw;
        tube(p.trim, Vec3(x, tubTop, zf + 0.35f), Vec3(x * 0.85f, top, zf - 0.1f), 0.035f);
        tube(p.trim, Vec3(x, tubTop, zr), Vec3(x * 0.85f, top, zr + 0.1f), 0.035f);
        tube(p.trim, Vec3(x * 0.85f, top, zf - 0.1f), Vec3(x * 0.85f, top, zr + 0.1f), 0.035f);
        tube(p.trim, Vec3(x, tubTop, zf + 0.35f), Vec3(side(sx) * f.W * 0.15f, f.bottom + 0.3f, f.L * 0.48f),
             0.03f);
        tube(p.trim, Vec3(x, tubTop, zr), Vec3(side(sx) * f.W * 0.2f, f.bottom + 0.5f, -f.L * 0.48f), 0.03f);
        // Bare arms out to the wheels.
        for (int sz : {-1, 1})
            tube(p.trim, Vec3(side(sx) * f.W * 0.2f, f.R, side(sz) * f.base * 0.5f),
                 Vec3(side(sx) * (f.track * 0.5f - 0.1f), f.R, side(sz) * f.base * 0.5f), 0.04f);
    }
    tube(p.trim, Vec3(-cw * 0.85f, top, zf - 0.1f), Vec3(cw * 0.85f, top, zf - 0.1f), 0.035f);
    tube(p.trim, Vec3(-cw * 0.85f, top, zr + 0.1f), Vec3(cw * 0.85f, top, zr + 0.1f), 0.035f);
    tube(p.trim, Vec3(-f.W * 0.2f, f.bottom + 0.25f, f.L * 0.5f),
         Vec3(f.W * 0.2f, f.bottom + 0.25f, f.L * 0.5f), 0.04f);
    p.trim.setColor(TRIM);
    p.trim.box(Vec3(0, f.bottom + 0.05f, 0), Vec3(f.W * 0.4f, 0.1f, f.L * 0.8f));
    for (int sx : {-1, 1})
        for (int sz : {-1, 1})
            mudguard(p.trim, Vec3(side(sx) * s.track * 0.5f, f.R, side(sz) * f.base * 0.5f), f.R + 0.06f,
                     s.wheelWidth + 0.06f);
    p.lamps.setColor(HEADLAMP);
    for (int sx : {-1, 1})
        p.lamps.box(Vec3(side(sx) * cw * 0.5f, top + 0.08f, zf - 0.1f), Vec3(0.16f, 0.14f, 0.1f));
    p.lamps.setColor(TAIL_LAMP);
    for (int sx : {-1, 1})
        p.lamps.box(Vec3(side(sx) * f.W * 0.18f, f.bottom + 0.5f, -f.L * 0.48f), Vec3(0.1f, 0.1f, 0.05f));
    p.door = {Vec3(f.W * 0.275f, (f.bottom + tubTop) * 0.5f, -0.08f * f.L), tubTop - f.bottom, f.L * 0.3f};
    p.seat = Vec3(0, tubTop - 0.35f, -0.1f * f.L);
}

// A two-door pickup: cab ahead of an open bed with a roll bar.
void pickup(const CarBodyDef& s, CarShapeParts& p) {
    p.rim = Color::rgba8(176, 178, 184);
    p.spokes = 6;
    const Frame f = frameOf(s, 0.45f);
    Shell body = shellOver(f, f.W * 0.5f, f.belt);
    body.noseLength = 0.55f;
    body.noseDrop = 0.12f;
    body.tailDrop = 0.0f;
    body.bevel = 0.06f;
    shell(p.paint, body);
    const float cabLen = f.L * 0.3f, cabZ = f.L * 0.06f;
    cabin(p, f, cabLen, cabZ, -0.3f, -0.02f, f.W);
    // The bed: side walls and a tailgate round a dark floor.
    const float bedFront = cabZ - cabLen * 0.5f - 0.05f, bedBack = -f.L * 0.5f;
    const float bedLen = bedFront - bedBack, wallH = 0.38f;
    for (int sx : {-1, 1})
        p.paint.box(Vec3(side(sx) * (f.W * 0.5f - 0.04f), f.belt + wallH * 0.5f, (bedFront + bedBack) * 0.5f),
                    Vec3(0.08f, wallH, bedLen));
    p.paint.box(Vec3(0, f.belt + wallH * 0.5f, bedBack + 0.04f), Vec3(f.W, wallH, 0.08f));
    p.trim.setColor(TRIM);
    p.trim.box(Vec3(0, f.belt + 0.01f, (bedFront + bedBack) * 0.5f), Vec3(f.W - 0.16f, 0.02f, bedLen - 0.1f));
    p.trim.setColor(STEEL);
    const float barZ = bedFront - 0.15f;
    for (int sx : {-1, 1})
        tube(p.trim, Vec3(side(sx) * (f.W * 0.5f - 0.1f), f.belt + wallH, barZ),
             Vec3(side(sx) * (f.W * 0.5f - 0.2f), f.roof + 0.05f, barZ), 0.04f);
    tube(p.trim, Vec3(-(f.W * 0.5f - 0.2f), f.roof + 0.05f, barZ),
         Vec3(f.W * 0.5f - 0.2f, f.roof + 0.05f, barZ), 0.04f);
    bumpers(p, f, f.bottom + 0.12f);
    underbody(p, f);
    p.trim.setColor(TRIM);
    archTrim(p.trim, p.trim, body, 0.08f, linerX(s));
    p.trim.setColor(TRIM).box(Vec3(0, (f.bottom + f.belt) * 0.5f + 0.05f, f.L * 0.5f + 0.005f),
                              Vec3(f.W * 0.6f, 0.26f, 0.02f));
    headAndTailLamps(p, f, f.belt - 0.14f, f.belt + 0.1f, f.L * 0.5f - 0.02f, -f.L * 0.5f - 0.01f);
    p.door = {Vec3(f.W * 0.5f, (f.bottom + f.belt) * 0.5f, cabZ), f.belt - f.bottom, cabLen * 0.9f};
    p.tail = {Vec3(0, f.belt + wallH * 0.5f, -f.L * 0.5f), f.W * 0.75f}; // on the tailgate
    p.seat = Vec3(-f.W * 0.22f, f.belt - 0.1f, cabZ + 0.05f);
}

// A rally hatchback: low and short, the roof running down to the tail, a roof spoiler, mud flaps.
void rallyHatch(const CarBodyDef& s, CarShapeParts& p) {
    p.rim = Color::rgba8(236, 236, 232);
    p.spokes = 8;
    const Frame f = frameOf(s, 0.5f);
    Shell body = shellOver(f, f.W * 0.5f, f.belt);
    body.noseLength = 0.75f;
    body.noseDrop = 0.16f;
    body.tailLength = 0.35f;
    body.tailDrop = 0.1f;
    body.bevel = 0.1f;
    shell(p.paint, body);
    const float cabinLen = f.L * 0.56f, cabinZ = -f.L * 0.14f;
    cabin(p, f, cabinLen, cabinZ, -0.55f, -0.2f, f.W - 0.05f);
    p.paint.box(Vec3(0, f.roof + 0.02f, cabinZ - cabinLen * 0.5f + 0.05f),
                Vec3(f.W - 0.15f, 0.05f, 0.35f));                                // spoiler
    p.paint.box(Vec3(0, f.roof + 0.1f, cabinZ + 0.15f), Vec3(0.4f, 0.1f, 0.4f)); // roof scoop
    // Wide flared arches in the paint, as a rally car's are.
    archTrim(p.paint, p.trim, body, 0.09f, linerX(s));
    p.trim.setColor(TRIM);
    for (int sx : {-1, 1}) // mud flaps behind every wheel
        for (int sz : {-1, 1})
            p.trim.box(Vec3(side(sx) * f.track * 0.5f, f.R * 0.55f, side(sz) * f.base * 0.5f - f.R - 0.08f),
                       Vec3(0.3f, f.R * 0.8f, 0.02f));
    bumpers(p, f, f.bottom + 0.1f, 0.12f);
    underbody(p, f);
    p.trim.box(Vec3(0, (f.bottom + f.belt) * 0.5f, f.L * 0.5f + 0.005f), Vec3(f.W * 0.5f, 0.14f, 0.02f));
    headAndTailLamps(p, f, f.belt - 0.1f, f.belt - 0.06f, f.L * 0.5f - 0.02f, -f.L * 0.5f + 0.02f);
    // A pod of four rally lamps on the nose.
    p.trim.box(Vec3(0, f.belt - 0.02f, f.L * 0.5f + 0.08f), Vec3(f.W * 0.7f, 0.05f, 0.05f));
    p.lamps.setColor(HEADLAMP);
    for (int i = 0; i < 4; ++i)
        p.lamps.cylinder(
            Vec3(f.W * (-0.27f + 0.18f * static_cast<float>(i)), f.belt + 0.08f, f.L * 0.5f + 0.1f), 0.09f,
            0.09f, 0.06f, 8, 2);
    p.door = {Vec3(f.W * 0.5f, (f.bottom + f.belt) * 0.5f, cabinZ + 0.1f), f.belt - f.bottom,
              cabinLen * 0.7f};
    p.tail = {Vec3(0, f.bottom + (f.belt - f.bottom) * 0.5f, -f.L * 0.5f), f.W * 0.8f};
    p.seat = Vec3(-f.W * 0.22f, f.belt - 0.15f, cabinZ + 0.3f);
}

// A trophy truck: long hood, cab in the middle, an open tail with the spare lying in a cage,
// big fenders, a light bar on the roof.
void trophyTruck(const CarBodyDef& s, CarShapeParts& p) {
    p.rim = Color::rgba8(60, 60, 64);
    p.spokes = 8;
    const Frame f = frameOf(s, 0.45f);
    const float tailStart = -f.L * 0.18f;
    Shell body = shellOver(f, f.W * 0.46f, f.belt);
    body.rear = tailStart;
    body.noseLength = 0.9f;
    body.noseDrop = 0.2f;
    body.tailDrop = 0.0f;
    body.bevel = 0.1f;
    shell(p.paint, body);
    archTrim(p.paint, p.trim, body, 0.12f, linerX(s));
    // Behind the body the rear wheels have wide wings of their own.
    for (int sx : {-1, 1})
        mudguard(p.paint, Vec3(side(sx) * s.track * 0.5f, f.R, -f.base * 0.5f), f.R + 0.08f,
                 s.wheelWidth + 0.14f);
    const float cabLen = f.L * 0.26f, cabZ = -f.L * 0.06f;
    cabin(p, f, cabLen, cabZ, -0.45f, -0.05f, f.W * 0.85f);
    lightBar(p, f.roof + 0.14f, cabZ + cabLen * 0.5f - 0.35f, f.W * 0.8f, 6);
    // The tail: a tube cage carrying the spare flat, the shocks in view.
    p.trim.setColor(STEEL);
    const float y = f.belt + 0.1f, zEnd = -f.L * 0.5f;
    for (int sx : {-1, 1}) {
        const float x = side(sx) * f.W * 0.4f;
        tube(p.trim, Vec3(x, f.belt, tailStart), Vec3(x, y, zEnd), 0.04f);
        tube(p.trim, Vec3(x * 0.8f, f.roof, cabZ - cabLen * 0.5f), Vec3(x, y, zEnd + 0.3f), 0.035f);
        tube(p.trim, Vec3(x, f.bottom, zEnd + 0.1f), Vec3(x, y, zEnd), 0.04f);
        for (int sz : {-1, 1}) // long-travel shocks from the frame to each hub
            tube(p.trim,
                 Vec3(side(sx) * f.W * 0.3f, f.belt + 0.1f, side(sz) * f.base * 0.5f + 0.15f * side(sz)),
                 Vec3(side(sx) * (f.track * 0.5f - 0.15f), f.R, side(sz) * f.base * 0.5f), 0.05f);
    }
    tube(p.trim, Vec3(-f.W * 0.4f, y, zEnd), Vec3(f.W * 0.4f, y, zEnd), 0.04f);
    p.trim.setColor(TRIM);
    p.trim.box(Vec3(0, f.bottom, tailStart * 0.5f + zEnd * 0.5f),
               Vec3(f.W * 0.5f, 0.12f, -tailStart + zEnd + 0.2f));
    underbody(p, f);
    p.trim.box(Vec3(0, f.bottom + 0.15f, f.L * 0.5f + 0.05f), Vec3(f.W * 0.8f, 0.16f, 0.14f));
    headAndTailLamps(p, f, f.belt - 0.12f, y + 0.1f, f.L * 0.5f - 0.04f, zEnd);
    p.door = {Vec3(f.W * 0.46f, (f.bottom + f.belt) * 0.5f, cabZ), f.belt - f.bottom, cabLen * 0.9f};
    p.seat = Vec3(-f.W * 0.2f, f.belt - 0.1f, cabZ);
    p.spareWheel = true;
    p.spareFlat = true;
    p.spareAt = Vec3(0, f.belt + 0.2f, tailStart - 0.6f);
}

// A classic jeep: slab sides, an upright grille with round lamps, a fold-flat screen, no roof.
void classicJeep(const CarBodyDef& s, CarShapeParts& p) {
    p.rim = Color::rgba8(150, 150, 138);
    p.spokes = 5;
    const Frame f = frameOf(s, 0.5f);
    // Slab sides: only a small bevel on the edges.
    Shell body = shellOver(f, f.W * 0.43f, f.belt);
    body.noseLength = 0.15f;
    body.noseDrop = 0.03f;
    body.tailDrop = 0.0f;
    body.bevel = 0.04f;
    shell(p.paint, body);
    p.trim.setColor(TRIM);
    archTrim(p.trim, p.trim, body, 0.03f, linerX(s));
    // Flat front wings over the front wheels, the hood between them.
    for (int sx : {-1, 1}) {
        p.paint.box(Vec3(side(sx) * f.W * 0.45f, f.belt - 0.15f, f.base * 0.5f + 0.1f),
                    Vec3(f.W * 0.12f, 0.05f, f.R * 2.6f));
        p.paint.box(Vec3(side(sx) * f.W * 0.45f, f.belt - 0.15f, -f.base * 0.5f),
                    Vec3(f.W * 0.12f, 0.05f, f.R * 2.3f));
    }
    const float screenZ = f.L * 0.08f, screenH = 0.45f;
    p.paint.box(Vec3(0, f.belt + screenH, screenZ), Vec3(f.W * 0.86f, 0.06f, 0.06f));
    for (int sx : {-1, 1})
        p.paint.box(Vec3(side(sx) * f.W * 0.42f, f.belt + screenH * 0.5f, screenZ),
                    Vec3(0.06f, screenH, 0.06f));
    p.glass.box(Vec3(0, f.belt + screenH * 0.5f, screenZ), Vec3(f.W * 0.8f, screenH - 0.04f, 0.03f));
    // The grille: a flat face with slots, round lamps either side.
    p.trim.setColor(TRIM);
    for (int i = -3; i <= 3; ++i)
        p.trim.box(
            Vec3(static_cast<float>(i) * 0.08f, (f.bottom + f.belt) * 0.5f + 0.05f, f.L * 0.5f + 0.01f),
            Vec3(0.035f, (f.belt - f.bottom) * 0.6f, 0.02f));
    p.lamps.setColor(HEADLAMP);
    for (int sx : {-1, 1})
        p.lamps.cylinder(Vec3(side(sx) * f.W * 0.3f, (f.bottom + f.belt) * 0.5f + 0.08f, f.L * 0.5f + 0.02f),
                         0.1f, 0.1f, 0.04f, 10, 2);
    p.lamps.setColor(TAIL_LAMP);
    for (int sx : {-1, 1})
        p.lamps.box(Vec3(side(sx) * f.W * 0.36f, f.belt - 0.1f, -f.L * 0.5f - 0.01f),
                    Vec3(0.1f, 0.1f, 0.03f));
    // A roll bar over the rear seats and bare seats in the open tub.
    p.trim.setColor(STEEL);
    const float barZ = -f.L * 0.22f;
    for (int sx : {-1, 1})
        tube(p.trim, Vec3(side(sx) * f.W * 0.4f, f.belt, barZ), Vec3(side(sx) * f.W * 0.38f, f.roof, barZ),
             0.04f);
    tube(p.trim, Vec3(-f.W * 0.38f, f.roof, barZ), Vec3(f.W * 0.38f, f.roof, barZ), 0.04f);
    p.trim.setColor(TRIM);
    for (int sx : {-1, 1})
        p.trim.box(Vec3(side(sx) * f.W * 0.2f, f.belt + 0.2f, -f.L * 0.07f), Vec3(0.4f, 0.45f, 0.1f));
    // A canvas soft top from the screen to the tail, open at the doors.
    p.trim.setColor(CANVAS);
    const float topZ = (screenZ - f.L * 0.5f) * 0.5f, topLen = screenZ + f.L * 0.5f - 0.05f;
    p.trim.taperedBox(Vec3(0, f.roof + 0.02f, topZ), Vec3(f.W * 0.84f, 0.06f, topLen), 0, 0, 0);
    p.roof = {Vec3(0, f.roof + 0.05f, topZ),
              Vec2(std::min(f.W * 0.84f - 0.3f, 0.7f), std::min(topLen * 0.4f, 0.55f))};
    p.trim.box(Vec3(0, (f.belt + f.roof) * 0.5f, -f.L * 0.5f + 0.06f),
               Vec3(f.W * 0.84f, f.roof - f.belt, 0.04f));
    for (int sx : {-1, 1})
        p.trim.box(Vec3(side(sx) * f.W * 0.42f, (f.belt + f.roof) * 0.5f, (barZ - f.L * 0.5f) * 0.5f),
                   Vec3(0.04f, f.roof - f.belt, barZ + f.L * 0.5f));
    p.glass.box(Vec3(0, f.belt + (f.roof - f.belt) * 0.6f, -f.L * 0.5f + 0.03f),
                Vec3(f.W * 0.5f, 0.25f, 0.02f));
    bumpers(p, f, f.bottom + 0.1f, 0.12f);
    underbody(p, f);
    p.door = {Vec3(f.W * 0.43f, (f.bottom + f.belt) * 0.5f, -f.L * 0.05f), f.belt - f.bottom, f.L * 0.25f};
    p.tail = {Vec3(0, f.bottom + (f.belt - f.bottom) * 0.5f, -f.L * 0.5f), f.W * 0.7f};
    p.seat = Vec3(-f.W * 0.2f, f.belt - 0.15f, -f.L * 0.02f);
    p.spareWheel = true;
    p.spareAt = Vec3(0, (f.bottom + f.belt) * 0.5f + 0.1f, -f.L * 0.5f - 0.2f);
}

// A sport SUV: a smooth tall shell with a raked screen and tail, side skirts, roof rails.
void sportSuv(const CarBodyDef& s, CarShapeParts& p) {
    p.rim = Color::rgba8(206, 208, 214);
    p.spokes = 10;
    const Frame f = frameOf(s, 0.5f);
    Shell body = shellOver(f, f.W * 0.5f, f.belt);
    body.noseLength = 0.85f;
    body.noseDrop = 0.2f;
    body.tailLength = 0.5f;
    body.tailDrop = 0.14f;
    body.bevel = 0.13f;
    shell(p.paint, body);
    const float cabinLen = f.L * 0.55f, cabinZ = -f.L * 0.08f;
    cabin(p, f, cabinLen, cabinZ, -0.6f, -0.35f, f.W - 0.08f);
    p.paint.box(Vec3(0, f.roof + 0.03f, cabinZ - cabinLen * 0.5f + 0.3f),
                Vec3(f.W - 0.4f, 0.04f, 0.25f)); // spoiler
    p.trim.setColor(TRIM);
    for (int sx : {-1, 1}) {
        p.trim.box(Vec3(side(sx) * (f.W * 0.5f + 0.01f), f.bottom + 0.05f, 0),
                   Vec3(0.06f, 0.12f, f.base - f.R * 2.2f));
        p.trim.box(Vec3(side(sx) * (f.W * 0.5f - 0.25f), f.roof + 0.1f, cabinZ),
                   Vec3(0.04f, 0.04f, cabinLen * 0.8f));
    }
    archTrim(p.trim, p.trim, body, 0.04f, linerX(s));
    p.trim.setColor(TRIM);
    bumpers(p, f, f.bottom + 0.1f, 0.1f);
    underbody(p, f);
    p.trim.box(Vec3(0, f.bottom + 0.28f, f.L * 0.5f + 0.02f), Vec3(f.W * 0.55f, 0.18f, 0.02f)); // wide grille
    p.trim.setColor(STEEL);
    for (int sx : {-1, 1})
        p.trim.cylinder(Vec3(side(sx) * f.W * 0.3f, f.bottom + 0.02f, -f.L * 0.5f - 0.05f), 0.05f, 0.05f,
                        0.15f, 8, 2);
    p.lamps.setColor(HEADLAMP);
    for (int sx : {-1, 1})
        p.lamps.box(Vec3(side(sx) * f.W * 0.34f, f.belt - 0.08f, f.L * 0.5f - 0.06f),
                    Vec3(0.34f, 0.07f, 0.06f));
    p.lamps.setColor(TAIL_LAMP);
    p.lamps.box(Vec3(0, f.belt, -f.L * 0.5f + 0.08f), Vec3(f.W * 0.9f, 0.06f, 0.05f)); // one light band
    p.door = {Vec3(f.W * 0.5f, (f.bottom + f.belt) * 0.5f, cabinZ + 0.1f), f.belt - f.bottom,
              cabinLen * 0.7f};
    p.tail = {Vec3(0, f.bottom + (f.belt - f.bottom) * 0.5f, -f.L * 0.5f), f.W * 0.8f};
    p.seat = Vec3(-f.W * 0.22f, f.belt - 0.15f, cabinZ + 0.3f);
}

// A long-travel desert racer: a low wedge, a narrow canopy in a cage, bare arms and a rear wing.
void desertRacer(const CarBodyDef& s, CarShapeParts& p) {
    p.rim = Color::rgba8(204, 164, 64);
    p.spokes = 6;
    const Frame f = frameOf(s, 0.3f);
    const float top = f.bottom + 0.5f;
    p.paint.taperedBox(Vec3(0, (f.bottom + top) * 0.5f, 0.05f * f.L),
                       Vec3(f.W * 0.6f, top - f.bottom, f.L * 0.85f), 0.65f, 0.1f, 0.1f);
    p.paint.taperedBox(Vec3(0, top + 0.2f, -f.L * 0.33f), Vec3(f.W * 0.45f, 0.4f, f.L * 0.28f), 0.2f, 0.05f,
                       0.1f);
    p.paint.box(Vec3(0, top + 0.5f, -f.L * 0.3f), Vec3(0.04f, 0.5f, f.L * 0.22f)); // fin
    // A narrow canopy under a cage.
    const float canopyZ = -0.02f * f.L, canopyLen = f.L * 0.3f;
    p.glass.taperedBox(Vec3(0, (top + f.roof) * 0.5f, canopyZ), Vec3(f.W * 0.42f, f.roof - top, canopyLen),
                       0.3f, 0.1f, 0.1f);
    p.paint.box(Vec3(0, f.roof + 0.02f, canopyZ - 0.1f), Vec3(f.W * 0.34f, 0.05f, canopyLen * 0.5f));
    p.trim.setColor(STEEL);
    for (int sx : {-1, 1}) {
        const float x = side(sx) * f.W * 0.24f;
        tube(p.trim, Vec3(x, top, canopyZ + canopyLen * 0.5f), Vec3(x * 0.7f, f.roof + 0.04f, canopyZ),
             0.03f);
        tube(p.trim, Vec3(x, top, canopyZ - canopyLen * 0.5f), Vec3(x * 0.7f, f.roof + 0.04f, canopyZ),
             0.03f);
        // Long arms and tall shocks out to every wheel.
        for (int sz : {-1, 1}) {
            const float z = side(sz) * f.base * 0.5f;
            tube(p.trim, Vec3(side(sx) * f.W * 0.28f, f.bottom + 0.05f, z),
                 Vec3(side(sx) * (f.track * 0.5f - 0.12f), f.R, z), 0.04f);
            tube(p.trim, Vec3(side(sx) * f.W * 0.26f, top + 0.1f, z - 0.1f * side(sz)),
                 Vec3(side(sx) * (f.track * 0.5f - 0.18f), f.R + 0.05f, z), 0.05f);
        }
        // Wing struts.
        tube(p.trim, Vec3(side(sx) * f.W * 0.18f, top + 0.3f, -f.L * 0.42f),
             Vec3(side(sx) * f.W * 0.22f, f.roof + 0.15f, -f.L * 0.48f), 0.03f);
    }
    p.paint.taperedBox(Vec3(0, f.roof + 0.18f, -f.L * 0.48f), Vec3(f.W * 0.95f, 0.06f, 0.45f), 0.1f, 0, 0);
    for (int sx : {-1, 1})
        for (int sz : {-1, 1})
            mudguard(p.paint, Vec3(side(sx) * s.track * 0.5f, f.R, side(sz) * f.base * 0.5f), f.R + 0.07f,
                     s.wheelWidth + 0.1f);
    p.trim.setColor(TRIM);
    p.trim.box(Vec3(0, f.bottom, 0), Vec3(f.W * 0.5f, 0.1f, f.L * 0.85f));
    lightBar(p, top + 0.05f, f.L * 0.46f, f.W * 0.45f, 4);
    p.lamps.setColor(TAIL_LAMP);
    for (int sx : {-1, 1})
        p.lamps.box(Vec3(side(sx) * f.W * 0.2f, top + 0.15f, -f.L * 0.47f - 0.02f),
                    Vec3(0.12f, 0.08f, 0.04f));
    p.door = {Vec3(f.W * 0.3f, (f.bottom + top) * 0.5f, -0.05f * f.L), top - f.bottom, f.L * 0.3f};
    p.seat = Vec3(0, top - 0.45f, canopyZ - 0.05f);
}

void buildShape(const CarBodyDef& def, CarShapeParts& parts) {
    switch (def.shape) {
    case CarShape::Heavy4x4:
        heavy4x4(def, parts);
        return;
    case CarShape::Buggy:
        buggy(def, parts);
        return;
    case CarShape::Pickup:
        pickup(def, parts);
        return;
    case CarShape::RallyHatch:
        rallyHatch(def, parts);
        return;
    case CarShape::TrophyTruck:
        trophyTruck(def, parts);
        return;
    case CarShape::ClassicJeep:
        classicJeep(def, parts);
        return;
    case CarShape::SportSuv:
        sportSuv(def, parts);
        return;
    case CarShape::DesertRacer:
        desertRacer(def, parts);
        return;
    }
    heavy4x4(def, parts);
}

} // namespace

void buildShapeParts(const CarBodyDef& def, CarShapeParts& parts) {
    buildShape(def, parts);
}

MeshPtr makeRimMesh(float radius, float width, int spokes, const Color& metal) {
    MeshBuilder b;
    b.setColor(metal);
    const float outer = radius * 0.62f, inner = radius * 0.5f;
    constexpr int SEGMENTS = 16;
    const float step = 6.2831853f / SEGMENTS;
    const auto at = [](float r, float a, float x) { return Vec3(x, r * std::cos(a), r * std::sin(a)); };
    for (const float sx : {-1.0f, 1.0f}) {
        const float x = sx * width * 0.37f;
        for (int i = 0; i < SEGMENTS; ++i) {
            const float a0 = static_cast<float>(i) * step, a1 = a0 + step;
            b.quad(at(inner, a0, x), at(outer, a0, x), at(outer, a1, x), at(inner, a1, x),
                   Vec3(sx * 2, 0, 0));
            // The ring's inner lip, down to the spokes.
            b.quad(at(inner, a0, x), at(inner, a1, x), at(inner, a1, x * 0.85f), at(inner, a0, x * 0.85f),
                   Vec3(x * 0.9f, 0, 0));
        }
        for (int i = 0; i < spokes; ++i) {
            const float a = 6.2831853f * static_cast<float>(i) / static_cast<float>(std::max(spokes, 1));
            b.setTransform(glm::rotate(Mat4(1), a, Vec3(1, 0, 0)));
            b.box(Vec3(x * 0.9f, (inner + radius * 0.12f) * 0.5f, 0),
                  Vec3(width * 0.08f, inner - radius * 0.12f, radius * 0.1f));
        }
        b.setTransform(Mat4(1));
    }
    b.cylinder(Vec3(0), radius * 0.15f, radius * 0.15f, width * 0.8f, 8, 0, true);
    return b.build("rim");
}
