/*
 * Paints the race screen's pictures from signed distance shapes and hands them to the UI renderer
 * as sprites. Each painter function layers fills and strokes on its own SdfPainter canvas, later
 * ones over earlier ones, and returns a texture. registerPictures and plate pair a sprite path
 * with such a painter and pass both to keep, which paints on the first request, stores the texture
 * in one process-wide map and registers it on each call. texture only looks in that map, so a path
 * has to go through registerPictures or plate before it can be found there.
 */
#include "game/race/hud_pictures.h"

#include "engine/render/procedural/sdf_painter.h"
#include "engine/render/texture.h"
#include "engine/render/ui_renderer.h"
#include "game/race/in_game_ui.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <map>

using namespace engine;
namespace d = engine::sdf;

namespace hud_pictures {

namespace {

const Color INK{1, 1, 1, 1};
const Color OUTLINE{0.04f, 0.05f, 0.07f, 0.85f};
const Color PLATE{0.07f, 0.08f, 0.1f, 0.72f};

// Glyphs are light with a dark edge, so they read on sky and on sand alike.
void glyph(SdfPainter& p, const SdfPainter::Shape& shape, const Color& ink = INK) {
    // Subtracting 0.07 from a distance grows the shape by that much on every side. This goes down
    // first so the ink covers its middle and only a dark edge stays visible. The lambda holds
    // `shape` by reference, so it must not outlive this call.
    p.fill([&shape](Vec2 q) { return shape(q) - 0.07f; }, OUTLINE);
    p.fill(shape, ink);
}

TexturePtr engineLamp() {
    SdfPainter p(64, 64);
    p.fill([](Vec2 q) { return d::box(q, {0, 0}, {0.96f, 0.96f}, 0.28f); }, PLATE);
    glyph(p, [](Vec2 q) {
        // Coordinates have their origin in the centre with y pointing up, and on a square canvas
        // the edges lie at -1 and 1. A box takes its centre and half sizes, so the block reaches
        // from -0.38 to 0.42 in x.
        float s = d::box(q, {0.02f, -0.08f}, {0.4f, 0.3f}, 0.05f);         // block
        s = d::unite(s, d::box(q, {-0.02f, 0.4f}, {0.24f, 0.06f}, 0.02f)); // filler cap
        s = d::unite(s, d::box(q, {-0.02f, 0.28f}, {0.06f, 0.08f}));       // its neck
        s = d::unite(s, d::box(q, {-0.5f, -0.02f}, {0.1f, 0.07f}));        // intake
        s = d::unite(s, d::box(q, {-0.66f, -0.02f}, {0.06f, 0.2f}, 0.02f));
        s = d::unite(s, d::box(q, {0.56f, -0.08f}, {0.14f, 0.12f})); // fan housing
        s = d::unite(s, d::box(q, {0.72f, -0.08f}, {0.05f, 0.26f}, 0.02f));
        // The window in the block makes it an engine and not a box.
        return d::subtract(s, d::box(q, {0.02f, -0.08f}, {0.22f, 0.13f}, 0.03f));
    });
    return p.toTexture("hud");
}

TexturePtr oilLamp() {
    SdfPainter p(64, 64);
    p.fill([](Vec2 q) { return d::box(q, {0, 0}, {0.96f, 0.96f}, 0.28f); }, PLATE);
    glyph(p, [](Vec2 q) {
        float s = d::box(q, {-0.2f, -0.14f}, {0.42f, 0.2f}, 0.06f);             // can
        s = d::unite(s, d::box(q, {-0.28f, 0.12f}, {0.12f, 0.07f}, 0.02f));     // lid
        s = d::unite(s, d::segment(q, {0.18f, -0.02f}, {0.66f, 0.22f}, 0.06f)); // spout
        // The arc runs from 1.2 to 5.0 radians, which leaves the gap around angle 0, on the side
        // that faces the can.
        s = d::unite(s, d::arc(q, {-0.66f, -0.06f}, 0.17f, 0.05f, 1.2f, 5.0f)); // handle
        s = d::unite(s, d::circle(q, {0.68f, -0.36f}, 0.1f));                   // drop
        return d::unite(s, d::triangle(q, {0.68f, -0.08f}, {0.59f, -0.33f}, {0.77f, -0.33f}));
    });
    return p.toTexture("hud");
}

// A bar's frame: a dark trough with a light rim.
TexturePtr barFrame(int w, int h) {
    SdfPainter p(w, h);
    // The shorter side always spans -1 to 1 and the longer one grows with the aspect: 440 x 36
    // gives an extent of about (12.2, 1), so 0.06 here is roughly one pixel.
    const Vec2 e = p.extent();
    auto shape = [e](Vec2 q) { return d::box(q, {0, 0}, e - Vec2(0.06f), 0.5f); };
    p.fill(shape, Color{0.02f, 0.03f, 0.04f, 0.7f});
    p.stroke(shape, 0.12f, Color{1, 1, 1, 0.55f});
    return p.toTexture("hud");
}

// A bar's filling in `body`, lighter at the top, in `segments` cells so it reads as a gauge.
TexturePtr barFill(int w, int h, Color body, int segments) {
    SdfPainter p(w, h);
    const Vec2 e = p.extent();
    const float inset = 0.22f;
    p.fill(
        [e, inset, segments](Vec2 q) {
            // The inset keeps the filling clear of the frame's rim when both are drawn at the same
            // size; at 36 pixels high, 0.22 is about 4 pixels.
            float s = d::box(q, {0, 0}, e - Vec2(inset), 0.4f);
            // Cells divide the full width, not the inset one, so the two end cells come out 0.22
            // shorter. For 440 x 36 and 10 segments a cell is about 2.44 units, or 44 pixels, and
            // nine gaps of 0.1 units are cut between them.
            const float cell = 2 * e.x / static_cast<float>(segments);
            for (int i = 1; i < segments; ++i)
                s = d::subtract(s, d::box(q, {-e.x + cell * static_cast<float>(i), 0}, {0.05f, e.y}));
            return s;
        },
        [body](Vec2 q) {
            // At q.y = 0.78, the filling's top edge, this reaches 1.01 and is clamped to 1; at the
            // bottom edge it is about 0.55. The 0.12 term below then adds to the upper half and
            // takes from the lower, which is why the sums need their cap at 1.
            const float light = std::clamp(0.78f + 0.3f * q.y, 0.0f, 1.0f);
            return Color{std::min(1.0f, body.r * light + 0.12f * q.y),
                         std::min(1.0f, body.g * light + 0.12f * q.y),
                         std::min(1.0f, body.b * light + 0.12f * q.y), body.a};
        });
    return p.toTexture("hud");
}

// A pedal plate with grip ribs; `tall` for the throttle, squat for the brake. Pressed, it sits
// a little lower and smaller and its rim lights in `glow`.
TexturePtr pedal(bool tall, bool pressed, Color glow) {
    SdfPainter p(150, 190);
    const float k = pressed ? 0.93f : 1.0f;
    // The canvas extent is about (1, 1.27). Unpressed, both plates have their top edge at 1.12:
    // the throttle as 0 + 1.12, the brake as 0.34 + 0.78. Change a centre and its half height
    // together to keep them level.
    const Vec2 half = tall ? Vec2(0.6f, 1.12f) * k : Vec2(0.9f, 0.78f) * k;
    const Vec2 centre = tall ? Vec2(0, pressed ? -0.04f : 0) : Vec2(0, pressed ? 0.3f : 0.34f);
    auto plate = [half, centre](Vec2 q) { return d::box(q, centre, half, 0.18f); };
    if (!tall) {
        // The brake pedal hangs from its arm.
        p.fill(
            [centre](Vec2 q) {
                // For the unpressed plate the arm covers y from -1.01 to -0.21 while the plate
                // ends at -0.44. Painting it before the plate hides the overlap, so no joint
                // shows.
                return d::box(q, centre - Vec2(0, 0.95f), {0.12f, 0.4f}, 0.05f);
            },
            Color{0.25f, 0.27f, 0.3f, 0.9f});
    }
    p.fill([&plate](Vec2 q) { return plate(q) - 0.06f; }, OUTLINE);
    p.fill(plate, [centre, half](Vec2 q) {
        // Runs from 0 at the plate's bottom edge to 1 at its top, so the grey goes from 0.42 to
        // 0.72 whatever the pedal's size or pressed state.
        const float t = std::clamp(0.5f + 0.5f * (q.y - centre.y) / half.y, 0.0f, 1.0f);
        const float g = 0.42f + 0.3f * t;
        return Color{g, g, g * 1.04f, 0.92f};
    });
    const int ribs = tall ? 7 : 4;
    p.fill(
        [centre, half, ribs](Vec2 q) {
            // The nearest rib only: they are evenly spaced across the plate.
            const float step = half.y * 1.44f / static_cast<float>(ribs - 1),
                        first = centre.y - half.y * 0.72f;
            // Rounds to the closest rib's index and clamps it, so points beyond the outer ribs
            // measure to those. On the unpressed throttle step is 0.2688 and first is -0.8064: q.y
            // = 0.3 gives 4.12, hence rib 4 at y = 0.2688. At least two ribs are needed, since
            // step divides by ribs - 1.
            const float rib = std::clamp(std::round((q.y - first) / step), 0.0f, static_cast<float>(ribs - 1));
            const float y = first + step * rib;
            return d::segment(q, {centre.x - half.x * 0.62f, y}, {centre.x + half.x * 0.62f, y}, 0.035f);
        },
        Color{0.12f, 0.13f, 0.15f, 0.95f});
    p.stroke(plate, 0.07f, pressed ? glow : Color{0.85f, 0.87f, 0.9f, 0.9f});
    return p.toTexture("hud");
}

// A round steering button: a dark disc, a rim and an arrow pointing `direction` (radians).
TexturePtr arrowButton(float direction, Color rim) {
    SdfPainter p(100, 100);
    auto disc = [](Vec2 q) { return d::circle(q, {0, 0}, 0.9f); };
    p.fill(disc, PLATE);
    p.stroke(disc, 0.08f, rim);
    // f points along the arrow and s is f turned a quarter turn anticlockwise. Building the arrow
    // from these two lets one shape serve every direction.
    const Vec2 f(std::cos(direction), std::sin(direction)), s(-f.y, f.x);
    glyph(p, [f, s](Vec2 q) {
        const float head = d::triangle(q, f * 0.5f, s * 0.42f + f * 0.02f, -s * 0.42f + f * 0.02f);
        // The dot products turn q into arrow coordinates, so the shaft can be an upright box. It
        // runs from -0.48 to 0.04 along f, just past the head's base at 0.02, which leaves no
        // seam.
        return d::unite(head,
                        d::box(Vec2(glm::dot(q, f), glm::dot(q, s)), {-0.22f, 0}, {0.26f, 0.14f}, 0.03f));
    });
    return p.toTexture("hud");
}

// The way to the next gate: an arrow on a dark disc, `clockwise` degrees from pointing up.
TexturePtr gateArrow(float clockwise) {
    SdfPainter p(64, 64);
    auto disc = [](Vec2 q) { return d::circle(q, {0, 0}, 0.92f); };
    p.fill(disc, PLATE);
    p.stroke(disc, 0.07f, Color{1, 1, 1, 0.6f});
    // Turns a clockwise-from-up bearing into the anticlockwise-from-right angle that cos and sin
    // expect: 0 degrees gives f = (0, 1), up, and 90 gives (1, 0), right.
    const float a = 1.5707963f - glm::radians(clockwise);
    const Vec2 f(std::cos(a), std::sin(a)), s(-f.y, f.x);
    glyph(
        p,
        [f, s](Vec2 q) {
            const float head = d::triangle(q, f * 0.72f, s * 0.46f + f * 0.06f, -s * 0.46f + f * 0.06f);
            return d::unite(head,
                            d::box(Vec2(glm::dot(q, f), glm::dot(q, s)), {-0.3f, 0}, {0.38f, 0.14f}, 0.03f));
        },
        Color{1, 0.86f, 0.25f, 1});
    return p.toTexture("hud");
}

TexturePtr joystickRing() {
    SdfPainter p(200, 200);
    p.fill([](Vec2 q) { return d::circle(q, {0, 0}, 0.96f); }, Color{0.05f, 0.06f, 0.08f, 0.38f});
    p.stroke([](Vec2 q) { return d::circle(q, {0, 0}, 0.92f); }, 0.05f, Color{1, 1, 1, 0.8f});
    p.stroke([](Vec2 q) { return d::circle(q, {0, 0}, 0.45f); }, 0.02f, Color{1, 1, 1, 0.3f});
    for (int i = 0; i < 4; ++i) {
        const float a = 1.5707963f * static_cast<float>(i);
        const Vec2 f(std::cos(a), std::sin(a)), s(-f.y, f.x);
        // One small marker per quarter turn, its tip at 0.84 and its base at 0.7, so it sits
        // between the inner ring at 0.45 and the rim at 0.92.
        p.fill(
            [f, s](Vec2 q) { return d::triangle(q, f * 0.84f, f * 0.7f + s * 0.09f, f * 0.7f - s * 0.09f); },
            Color{1, 1, 1, 0.75f});
    }
    return p.toTexture("hud");
}

TexturePtr joystickKnob() {
    SdfPainter p(96, 96);
    auto knob = [](Vec2 q) { return d::circle(q, {0, 0}, 0.86f); };
    p.fill([&knob](Vec2 q) { return knob(q) - 0.08f; }, OUTLINE);
    // Lit from the upper left, like a ball under the thumb.
    p.fill(knob, [](Vec2 q) {
        // Brightness falls with distance from the highlight at (-0.3, 0.35), starting at 0.95. On
        // the far rim the distance is about 1.32, which would give 0.22, so the lower clamp holds
        // it at 0.3.
        const float l = std::clamp(0.95f - 0.55f * glm::length(q - Vec2(-0.3f, 0.35f)), 0.3f, 1.0f);
        return Color{l, l, l * 1.03f, 0.95f};
    });
    p.stroke([](Vec2 q) { return d::circle(q, {0, 0}, 0.42f); }, 0.05f, Color{0.3f, 0.32f, 0.36f, 0.6f});
    return p.toTexture("hud");
}

TexturePtr respawnIcon() {
    SdfPainter p(64, 64);
    // A circling arrow: round the car and back onto the track.
    glyph(p, [](Vec2 q) {
        const float ring = d::arc(q, {0, 0}, 0.55f, 0.12f, 0.9f, 5.6f);
        const float a = 0.9f;
        // The head sits on the arc's starting end, so `a` must equal the arc's first angle. The
        // tangent points clockwise, into the gap that the arc leaves between 5.6 and 0.9 radians.
        const Vec2 tip(std::cos(a) * 0.55f, std::sin(a) * 0.55f), tangent(std::sin(a), -std::cos(a)),
            out(std::cos(a), std::sin(a));
        const float head = d::triangle(q, tip + tangent * 0.34f, tip + out * 0.3f - tangent * 0.08f,
                                       tip - out * 0.3f - tangent * 0.08f);
        return d::unite(ring, head);
    });
    return p.toTexture("hud");
}

TexturePtr cameraIcon() {
    SdfPainter p(64, 64);
    glyph(p, [](Vec2 q) {
        float s = d::box(q, {0, -0.1f}, {0.74f, 0.46f}, 0.12f);
        s = d::unite(s, d::box(q, {-0.22f, 0.4f}, {0.22f, 0.12f}, 0.04f));
        // The hole has to be cut before the inner disc is added; the other way round it would
        // erase the disc. What remains is a clear ring between radius 0.17 and 0.3.
        s = d::subtract(s, d::circle(q, {0, -0.1f}, 0.3f));
        return d::unite(s, d::circle(q, {0, -0.1f}, 0.17f));
    });
    return p.toTexture("hud");
}

TexturePtr pauseIcon() {
    SdfPainter p(64, 64);
    glyph(p, [](Vec2 q) {
        return d::unite(d::box(q, {-0.25f, 0}, {0.14f, 0.55f}, 0.05f),
                        d::box(q, {0.25f, 0}, {0.14f, 0.55f}, 0.05f));
    });
    return p.toTexture("hud");
}

TexturePtr plateImage(PlateKind kind, int w, int h, float radius) {
    SdfPainter p(w, h);
    const Vec2 e = p.extent();
    // The radius in painter units; 1 unit is half the shorter side.
    const float r = std::min(radius * 2 / static_cast<float>(std::min(w, h)), 0.95f);
    auto shape = [e, r](Vec2 q) { return d::box(q, {0, 0}, e - Vec2(0.04f), r); };
    switch (kind) {
    case PlateKind::Message:
        p.fill(shape, Color::white());
        break;
    case PlateKind::Button:
        p.fill(shape, [e](Vec2 q) {
            const float t = 0.5f + 0.5f * q.y / e.y;
            return Color{0.14f + 0.08f * t, 0.16f + 0.08f * t, 0.2f + 0.08f * t, 0.92f};
        });
        p.stroke(shape, 0.06f, Color{1, 1, 1, 0.35f});
        break;
    case PlateKind::Panel:
        p.fill(shape, Color{0.05f, 0.06f, 0.08f, 0.82f});
        p.stroke(shape, 0.02f, Color{1, 1, 1, 0.25f});
        break;
    }
    return p.toTexture("hud");
}

// Holds a shared reference to each painted texture for the life of the process. The transparent
// comparator lets texture search by string_view without building a string.
std::map<std::string, TexturePtr, std::less<>>& painted() {
    static std::map<std::string, TexturePtr, std::less<>> pictures;
    return pictures;
}

// Only textures pass through here: the pixel image shares its name with the UI widget, so this
// file never builds or destroys one itself (see `SdfPainter`).
TexturePtr keep(const std::string& path, const std::function<TexturePtr()>& paint) {
    auto& all = painted();
    auto it = all.find(path);
    // `paint` runs only when the path is new, so the first picture stored under a path stays.
    // Registration below happens on hits too, which lets a repeated call make the sprite known
    // again.
    if (it == all.end()) it = all.emplace(path, paint()).first;
    UiRenderer::registerSprite(path, it->second);
    return it->second;
}

} // namespace

void registerPictures() {
    const Color throttleGlow{0.35f, 1, 0.45f, 1}, brakeGlow{1, 0.35f, 0.3f, 1};
    // Pairs each fixed path with its painter; nothing is painted until keep calls it. The paths
    // match the header's ALL list, so a new fixed picture belongs in both.
    const std::pair<const char*, std::function<TexturePtr()>> pictures[] = {
        {WARNING_ENGINE, engineLamp},
        {WARNING_OIL, oilLamp},
        {DAMAGE_FRAME, [] { return barFrame(440, 36); }},
        {DAMAGE_FILL,
         [] {
             return barFill(440, 36, Color{0.72f, 1, 0.7f, 1}, 10);
         }},
        {RPM_FILL,
         [] {
             return barFill(300, 28, Color{1, 1, 1, 1}, 12);
         }},
        {PEDAL_THROTTLE, [throttleGlow] { return pedal(true, false, throttleGlow); }},
        {PEDAL_THROTTLE_PRESSED, [throttleGlow] { return pedal(true, true, throttleGlow); }},
        {PEDAL_BRAKE, [brakeGlow] { return pedal(false, false, brakeGlow); }},
        {PEDAL_BRAKE_PRESSED, [brakeGlow] { return pedal(false, true, brakeGlow); }},
        {BUTTON_LEFT,
         [] {
             return arrowButton(3.1415927f, Color{1, 1, 1, 0.7f});
         }},
        {BUTTON_RIGHT,
         [] {
             return arrowButton(0, Color{1, 1, 1, 0.7f});
         }},
        {BUTTON_GAS, [throttleGlow] { return arrowButton(1.5707963f, throttleGlow); }},
        {BUTTON_BRAKE, [brakeGlow] { return arrowButton(-1.5707963f, brakeGlow); }},
        {JOYSTICK_RING, joystickRing},
        {JOYSTICK_KNOB, joystickKnob},
        {ICON_RESPAWN, respawnIcon},
        {ICON_CAMERA, cameraIcon},
        {ICON_PAUSE, pauseIcon},
    };
    for (const auto& [path, paint] : pictures)
        keep(path, paint);
    for (int step = 0; step < InGameUI::ARROW_STEPS; ++step) {
        // Spreads the steps evenly over the circle without repeating 0 as 360. The path comes from
        // InGameUI::arrowSprite for the same angle that is painted.
        const float degrees = 360.0f * static_cast<float>(step) / InGameUI::ARROW_STEPS;
        keep(InGameUI::arrowSprite(degrees), [degrees] { return gateArrow(degrees); });
    }
}

std::string plate(PlateKind kind, Vec2 size) {
    // Large plates are painted at a lower resolution; the renderer stretches them smoothly.
    const float scale = std::min(1.0f, 320.0f / std::max({size.x, size.y, 1.0f}));
    // A 640 x 200 widget has scale 0.5 and is painted at 320 x 100. The floor of 8 pixels keeps
    // very thin or zero-sized widgets paintable: 1280 x 10 would scale to 320 x 3 and becomes 320
    // x 8.
    const int w = std::max(8, static_cast<int>(std::lround(size.x * scale)));
    const int h = std::max(8, static_cast<int>(std::lround(size.y * scale)));
    // The corner shrinks with the picture, so 14 becomes 7 at scale 0.5. Small plates are held to
    // 0.45 of their shorter side: 20 x 20 gets 9, not 14.
    const float radius = std::min(14.0f * scale, static_cast<float>(std::min(w, h)) * 0.45f);
    // Indexed by the enum's value, so the order must follow PlateKind's enumerators.
    const char* names[] = {"button", "panel", "message"};
    std::string path = std::string("ui/hud/plate_") + names[static_cast<int>(kind)] + "_" +
                             std::to_string(w) + "x" + std::to_string(h);
    keep(path, [=] { return plateImage(kind, w, h, radius); });
    return path;
}

// A pure lookup that neither paints nor registers: even a fixed picture's path gives null until
// registerPictures has run. The caller shares ownership with the map.
std::shared_ptr<Texture> texture(std::string_view path) {
    auto& all = painted();
    auto it = all.find(path);
    return it == all.end() ? nullptr : it->second;
}

} // namespace hud_pictures
