/*
 * Builds the meshes that tell gate states apart and switches them while the race runs.
 * dressGateStates hangs its parts under the gate's three light objects, so activating one of those
 * shows its whole look; GateLookState then reads which one is active, colours the arch and blinks
 * the beacon lamp. dressFinishLook does the same for the finish, but there FinishLookState itself
 * switches the look on, from the timer's checkpoint count. Both components work through references
 * that the dressing functions fill in after adding them.
 */
#include "game/scenes/gate_looks.h"

#include "engine/core/time.h"
#include "engine/render/procedural/mesh_builder.h"
#include "engine/render/procedural/mesh_object.h"
#include "engine/scene/component.h"
#include "engine/scene/object.h"
#include "engine/scene/scene.h"
#include "engine/scene/scene_object.h"
#include "game/race/checkpointcollider.h"
#include "game/race/timer.h"

#include <cmath>
#include <string>

using namespace engine;

namespace {

const GateLookColors COLORS;
constexpr float BEACON_HEIGHT = 16; ///< m above the beam: seen over hills and scenery
constexpr float BEACON_WIDTH = 0.4f;
constexpr float BEACON_BAND = 2; ///< m per colour band
constexpr float BLINK_PERIOD = 1; ///< s, on then off

// Unlit shading ignores the scene's lights, so the colour looks the same by day and by night.
MaterialPtr unlit(const Color& c, const char* name) {
    MaterialPtr m = makeMaterial(c, name);
    m->shading = MaterialShading::Unlit;
    return m;
}

// `at` is local to the parent. Being a child is what makes a part appear and vanish with its state
// object.
SceneObject& meshChild(Scene& scene, const char* name, const MeshBuilder& b, const MaterialPtr& m,
                       SceneObject& parent, const Vec3& at) {
    SceneObject& o = createMeshObject(scene, name, b.build(name), m, &parent);
    o.transform().setLocalPosition(at);
    return o;
}

// Seven-segment digits, bit 0 the top bar, then clockwise, bit 6 the middle bar.
constexpr unsigned char SEGMENTS[10] = {0x3F, 0x06, 0x5B, 0x4F, 0x66, 0x6D, 0x7D, 0x07, 0x7F, 0x6F};
constexpr float DIGIT_W = 1.0f, DIGIT_H = 1.8f, STROKE = 0.24f, DIGIT_STEP = 1.35f;

// Adds one box per lit segment, centred on (cx, cy). `d` indexes the table directly and must be 0
// to 9. `mirror` is 1 or -1 and flips x positions alone, since the boxes themselves are symmetric.
void digit(MeshBuilder& b, int d, float cx, float cy, float z, float mirror) {
    const float w = DIGIT_W, h = DIGIT_H, s = STROKE;
    const struct {
        float x, y, sx, sy;
    } seg[7] = {{0, h / 2 - s / 2, w, s},         {w / 2 - s / 2, h / 4, s, h / 2},
                {w / 2 - s / 2, -h / 4, s, h / 2}, {0, -h / 2 + s / 2, w, s},
                {-w / 2 + s / 2, -h / 4, s, h / 2}, {-w / 2 + s / 2, h / 4, s, h / 2},
                {0, 0, w, s}};
    for (int i = 0; i < 7; ++i)
        if (SEGMENTS[d] & (1u << i))
            b.box(Vec3(mirror * (cx + seg[i].x), cy + seg[i].y, z), Vec3(seg[i].sx, seg[i].sy, 0.06f));
}

/// A dark plate above the beam with `number` on both faces, read the right way round from each.
void numberPlate(Scene& scene, SceneObject& parent, const Vec3& base, int number, const Color& digits) {
    // The number must not be negative: each character becomes a table index by subtracting '0'.
    const std::string text = std::to_string(number);
    const float n = static_cast<float>(text.size());
    const float plateW = n * DIGIT_STEP + 0.5f, plateH = DIGIT_H + 0.6f, depth = 0.16f;
    MeshBuilder plate;
    plate.box(Vec3(0), Vec3(plateW, plateH, depth));
    meshChild(scene, "NumberPlate", plate, unlit(COLORS.trim, "gate number plate"), parent, base);
    MeshBuilder b;
    for (float side : {1.0f, -1.0f})
        for (std::size_t i = 0; i < text.size(); ++i) {
            // Centres the row on the plate: for "12" the digits stand at -0.675 and +0.675 on a
            // plate 3.2 m wide. In depth they start on the plate's face at 0.08 and end at 0.14,
            // so they stand out from it.
            const float cx = (static_cast<float>(i) - (n - 1) / 2) * DIGIT_STEP;
            // Seen from -Z the plate's right is +X; from +Z it is -X, so that face is mirrored.
            digit(b, text[i] - '0', cx, 0, side * (depth / 2 + 0.03f), side < 0 ? 1.0f : -1.0f);
        }
    meshChild(scene, "Number", b, unlit(digits, "gate number"), parent, base);
}

/// White bands down the inner edges of the pillars and under the beam, each between black trims.
void litFrame(Scene& scene, SceneObject& parent, const Vec3& base, Vec2 opening, float t) {
    MeshBuilder core, trim;
    // The bands are 0.08 m deeper than the frame, so they stand 0.04 m proud on both faces instead
    // of flickering in the same plane.
    const float half = opening.x / 2, depth = t + 0.08f;
    // Across the pillar's width: trim, core, trim.
    constexpr float T = 0.1f, C = 0.25f;
    // Outwards from the opening's edge the trim covers 0 to 0.1 m, the core 0.1 to 0.35 and the
    // outer trim 0.35 to 0.45.
    for (float side : {-1.0f, 1.0f}) {
        trim.box(Vec3(side * (half + T / 2), opening.y / 2, 0), Vec3(T, opening.y, depth));
        core.box(Vec3(side * (half + T + C / 2), opening.y / 2, 0), Vec3(C, opening.y, depth));
        trim.box(Vec3(side * (half + 1.5f * T + C), opening.y / 2, 0), Vec3(T, opening.y, depth));
    }
    // The beam's bands reach over both pillars' bands, 0.45 m on each side, which closes the
    // corners.
    const float span = opening.x + 2 * (2 * T + C);
    trim.box(Vec3(0, opening.y + T / 2, 0), Vec3(span, T, depth * 1.2f));
    core.box(Vec3(0, opening.y + T + C / 2, 0), Vec3(span, C, depth * 1.2f));
    trim.box(Vec3(0, opening.y + 1.5f * T + C, 0), Vec3(span, T, depth * 1.2f));
    meshChild(scene, "LitFrame", core, unlit(COLORS.next, "gate lit frame"), parent, base);
    meshChild(scene, "LitFrameTrim", trim, unlit(COLORS.trim, "gate lit trim"), parent, base);
}

/// A banded pole above the beam with a lamp on top that blinks; returns the lamp.
SceneObject& beacon(Scene& scene, SceneObject& parent, const Vec3& top, const Color& a, const Color& b) {
    MeshBuilder first, second;
    // Sixteen metres in bands of two make eight boxes, centred at 1, 3, up to 15 m. Even and odd
    // ones go to separate meshes because each mesh object takes one material.
    for (int i = 0; i * BEACON_BAND < BEACON_HEIGHT; ++i)
        (i % 2 ? second : first)
            .box(Vec3(0, (static_cast<float>(i) + 0.5f) * BEACON_BAND, 0),
                 Vec3(BEACON_WIDTH, BEACON_BAND, BEACON_WIDTH));
    meshChild(scene, "Beacon", first, unlit(a, "gate beacon"), parent, top);
    meshChild(scene, "BeaconBands", second, unlit(b, "gate beacon bands"), parent, top);
    MeshBuilder lamp;
    lamp.box(Vec3(0), Vec3(1.2f, 1.2f, 1.2f));
    // Half the lamp's 1.2 m height is added so that it rests on the pole's top instead of sinking
    // into it.
    return meshChild(scene, "BeaconLamp", lamp, unlit(COLORS.beacon, "gate beacon lamp"), parent,
                     top + Vec3(0, BEACON_HEIGHT + 0.6f, 0));
}

// Three lamps on each pillar at a quarter, half and three quarters of the opening's height, a
// little thicker than the pillar so they show on its faces.
void lamps(Scene& scene, SceneObject& parent, const Vec3& base, Vec2 opening, float t, const Color& c) {
    MeshBuilder b;
    for (float side : {-1.0f, 1.0f})
        for (int i = 1; i <= 3; ++i)
            b.box(Vec3(side * (opening.x / 2 + t / 2), opening.y * static_cast<float>(i) / 4, 0),
                  Vec3(t + 0.06f, 0.3f, t + 0.06f));
    meshChild(scene, "Lamps", b, unlit(c, "gate lamps"), parent, base);
}

/// Gives the arch the colour of the shown state and blinks the next gate's beacon lamp.
class GateLookState final : public Component {
public:
    // May be null; the lamp still blinks then.
    MaterialPtr arch;
    Ref<SceneObject> next, later, passed, blink;

protected:
    // The order of the tests decides when several objects are active: next wins over passed,
    // passed over later. With none active the arch keeps its last colour.
    void LateUpdate() override {
        const Color* c = nullptr;
        if (next && next->activeSelf()) c = &COLORS.nextArch;
        else if (passed && passed->activeSelf()) c = &COLORS.passedArch;
        else if (later && later->activeSelf()) c = &COLORS.laterArch;
        if (arch && c) arch->color = *c;
        // On in the first half of each period: at 4.2 s the remainder 0.2 lights the lamp, at 4.7
        // s it is dark. Unscaled time keeps it blinking while game time is stopped. The lamp is a
        // child of `next`, so it is seen just while that object is active.
        if (SceneObject* lamp = blink.get())
            lamp->setActive(std::fmod(Time::unscaledTime(), BLINK_PERIOD) < BLINK_PERIOD / 2);
    }
};

/// Shows the finish's way-on looks once every gate is passed.
class FinishLookState final : public Component {
public:
    Ref<SceneObject> wayOn, blink;

protected:
    void LateUpdate() override {
        // With five gates the look comes on when the checkpoint to unlock reaches six.
        const bool on = timer::getCurrentCheckpointToUnlock() > timer::getNrOfCheckpoints();
        if (SceneObject* o = wayOn.get(); o && o->activeSelf() != on) o->setActive(on);
        if (SceneObject* lamp = blink.get())
            lamp->setActive(std::fmod(Time::unscaledTime(), BLINK_PERIOD) < BLINK_PERIOD / 2);
    }
};

} // namespace

void dressGateStates(Scene& scene, checkpointcollider& gate, Vec3 frameOffset, Vec2 opening, float thickness,
                     const MaterialPtr& arch) {
    SceneObject* next = gate.LightWhite.get();
    SceneObject* later = gate.LightRed.get();
    SceneObject* passed = gate.LightGreen.get();
    // A gate lacking one of its three light objects is left undressed, before anything has been
    // built.
    if (!next || !later || !passed) return;
    // Beam top, a gap of 0.4 m, then half the plate's 2.4 m height: an opening 5 m high with
    // thickness 0.5 puts the plate's centre 7.1 m above the offset.
    const Vec3 plateAt = frameOffset + Vec3(0, opening.y + thickness + 0.4f + (DIGIT_H + 0.6f) / 2, 0);
    litFrame(scene, *next, frameOffset, opening, thickness);
    numberPlate(scene, *next, plateAt, gate.checkpointnumber, COLORS.next);
    auto& state = gate.sceneObject().addComponent<GateLookState>();
    // The beacon starts at the plate's upper edge, so the pole does not run through the number.
    state.blink = &beacon(scene, *next, plateAt + Vec3(0, (DIGIT_H + 0.6f) / 2, 0), COLORS.next, COLORS.beacon);
    numberPlate(scene, *later, plateAt, gate.checkpointnumber, Color::rgba8(120, 112, 100));
    // Later and passed gates share the lamp shape and differ by colour; a passed gate gets no
    // number plate.
    lamps(scene, *later, frameOffset, opening, thickness, COLORS.laterLamp);
    lamps(scene, *passed, frameOffset, opening, thickness, COLORS.passedLamp);
    state.arch = arch;
    state.next = next;
    state.later = later;
    state.passed = passed;
}

void dressFinishLook(Scene& scene, SceneObject& frame, Vec2 opening, float thickness, const MaterialPtr& arch) {
    if (arch) arch->color = Color::rgba8(235, 235, 235);
    // Black bands round the white pillars: a chequered arch no gate has.
    MeshBuilder bands;
    // Each band fills 0.6 m from y upwards and leaves 0.6 m of pillar bare: an opening of 5 m gets
    // four bands, starting at 0.3, 1.5, 2.7 and 3.9.
    for (float side : {-1.0f, 1.0f})
        for (float y = 0.3f; y < opening.y; y += 1.2f)
            bands.box(Vec3(side * (opening.x / 2 + thickness / 2), y + 0.3f, 0),
                      Vec3(thickness + 0.04f, 0.6f, thickness + 0.04f));
    meshChild(scene, "FinishBands", bands, unlit(COLORS.trim, "finish bands"), frame, Vec3(0));
    SceneObject& wayOn = scene.createObject("FinishWayOn", &frame);
    litFrame(scene, wayOn, Vec3(0), opening, thickness);
    // The component sits on the frame and not on `wayOn`, the object it has to switch back on.
    auto& state = frame.addComponent<FinishLookState>();
    state.blink = &beacon(scene, wayOn, Vec3(0, opening.y + thickness, 0), COLORS.next, COLORS.trim);
    state.wayOn = &wayOn;
    wayOn.setActive(false);
}
