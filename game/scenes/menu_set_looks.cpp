#include "game/scenes/menu_set_looks.h"

#include "engine/render/light.h"
#include "engine/render/material.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/procedural/mesh_object.h"
#include "engine/render/procedural/shapes.h"
#include "engine/render/render_settings.h"
#include "engine/render/texture.h"
#include "engine/scene/component.h"
#include "engine/scene/scene.h"
#include "engine/scene/scene_object.h"

#include <algorithm>
#include <cmath>
#include <string>

using namespace engine;

namespace {

constexpr float WALL_HEIGHT = 5.0f;

/// A box of the room. The room casts no shadow (the sun would only darken it from outside), and
/// only the floor takes the car's: every pixel of a wall would otherwise pay for shadow reads.
SceneObject& part(Scene& s, SceneObject& parent, const char* name, const Vec3& size, const Vec3& at,
                  const MaterialPtr& material, bool receivesShadow = false) {
    SceneObject& o = createMeshObject(s, name, makeBoxMesh(size), material, &parent);
    o.transform().setLocalPosition(at);
    if (auto* r = o.getComponent<MeshRenderer>()) {
        r->castShadows = false;
        r->receiveShadows = receivesShadow;
    }
    return o;
}

/// Black fading out from the middle: the alpha falls off smoothly to nothing at the rim.
TexturePtr softPatchTexture() {
    static TexturePtr made;
    if (made) return made;
    constexpr int SIZE = 64;
    Bitmap image(SIZE, SIZE, 4, Color(0, 0, 0, 0));
    for (int y = 0; y < SIZE; ++y)
        for (int x = 0; x < SIZE; ++x) {
            const float u = (static_cast<float>(x) + 0.5f) / SIZE * 2 - 1;
            const float v = (static_cast<float>(y) + 0.5f) / SIZE * 2 - 1;
            const float d = std::sqrt(u * u + v * v);
            const float a = std::clamp(1.0f - d, 0.0f, 1.0f);
            image.setPixel(x, y, Color(0, 0, 0, a * a * (3 - 2 * a)));
        }
    made = std::make_shared<Texture>(std::move(image), "soft patch");
    made->wrap = TextureWrap::Clamp;
    return made;
}

class SetAmbient final : public Component {
public:
    Color ambient;

protected:
    // After the frame's state changes, which set the shared values, and before the frame is drawn.
    void LateUpdate() override {
        RenderSettingsState& rs = RenderSettings::state();
        rs.ambientMode = AmbientMode::Flat;
        rs.ambientLight = ambient;
        rs.ambientIntensity = 1;
    }
};

} // namespace

void addSetAmbient(Scene& s, SceneObject& parent, const Color& ambient) {
    s.createObject("SetAmbient", &parent).addComponent<SetAmbient>().ambient = ambient;
}

void buildWorkshop(Scene& s, SceneObject& parent, float halfSize) {
    const float span = halfSize * 2;
    auto floor = makeMaterial(Color::white(), "workshop floor");
    floor->mainTexture = makeCheckerTexture(64, 2, Color::rgba8(62, 64, 70), Color::rgba8(52, 54, 60));
    floor->mainTextureScale = Vec2(halfSize, halfSize);
    floor->smoothness = 0.55f;
    part(s, parent, "Floor", Vec3(span, 0.1f, span), Vec3(0, -0.05f, 0), floor, true);

    auto wall = makeMaterial(Color::rgba8(92, 94, 100), "workshop wall");
    wall->smoothness = 0.1f;
    auto skirting = makeMaterial(Color::rgba8(46, 48, 54), "workshop skirting");
    auto stripe = makeMaterial(Color::rgba8(190, 104, 30), "workshop stripe");
    stripe->smoothness = 0.2f;
    for (int i = 0; i < 4; ++i) {
        // Walls along X at ±Z, then along Z at ±X.
        const bool alongX = i < 2;
        const float sign = i % 2 == 0 ? 1.0f : -1.0f;
        const Vec3 size = alongX ? Vec3(span, WALL_HEIGHT, 0.2f) : Vec3(0.2f, WALL_HEIGHT, span);
        const Vec3 at =
            alongX ? Vec3(0, WALL_HEIGHT / 2, sign * halfSize) : Vec3(sign * halfSize, WALL_HEIGHT / 2, 0);
        const Vec3 inward = alongX ? Vec3(0, 0, -sign * 0.12f) : Vec3(-sign * 0.12f, 0, 0);
        const Vec3 thin = alongX ? Vec3(span, 0, 0.06f) : Vec3(0.06f, 0, span);
        part(s, parent, "Wall", size, at, wall);
        part(s, parent, "Skirting", thin + Vec3(0, 0.5f, 0), Vec3(at.x, 0.25f, at.z) + inward, skirting);
        part(s, parent, "Stripe", thin + Vec3(0, 0.18f, 0), Vec3(at.x, 1.35f, at.z) + inward, stripe);
    }
    auto ceiling = makeMaterial(Color::rgba8(58, 60, 66), "workshop ceiling");
    part(s, parent, "Ceiling", Vec3(span, 0.2f, span), Vec3(0, WALL_HEIGHT + 0.1f, 0), ceiling);
    // Lamp panels: bright, unshaded, so the room reads as lit from above.
    auto lamp = makeMaterial(Color::rgba8(250, 246, 232), "workshop lamp");
    lamp->shading = MaterialShading::Unlit;
    for (int i = -1; i <= 1; ++i)
        part(s, parent, "Lamp", Vec3(0.5f, 0.05f, span * 0.5f),
             Vec3(static_cast<float>(i) * halfSize * 0.5f, WALL_HEIGHT - 0.03f, 0), lamp);
}

void addFillLights(Scene& s, SceneObject& parent, const Vec3& cameraAt, float strength, const Color& tint) {
    const Vec3 flat = glm::length(Vec3(cameraAt.x, 0, cameraAt.z)) > 0.1f
                          ? glm::normalize(Vec3(cameraAt.x, 0, cameraAt.z))
                          : Vec3(0, 0, 1);
    const Vec3 across = glm::cross(VEC3_UP, flat);
    struct Fill {
        const char* name;
        Vec3 at;
        float intensity;
        float range;
    };
    // Beside the camera and a little low, to open the shaded side; high above, for the roof and the
    // bonnet; behind, to draw the outline against the background.
    const Fill fills[] = {
        {"FillLight", flat * 5.0f + across * 2.5f + Vec3(0, 1.6f, 0), 1.1f, 13},
        {"TopLight", Vec3(0, 4.2f, 0), 0.7f, 9},
        {"RimLight", -flat * 5.0f - across * 2.0f + Vec3(0, 2.5f, 0), 0.9f, 12},
    };
    for (const Fill& f : fills) {
        SceneObject& o = s.createObject(f.name, &parent);
        o.transform().setLocalPosition(f.at);
        auto& light = o.addComponent<Light>();
        light.type = LightType::Point;
        light.color = tint;
        light.intensity = f.intensity * strength;
        light.range = f.range;
        light.shadows = LightShadows::None;
    }
}

void addContactShadow(Scene& s, SceneObject& parent, const Vec3& at, float length, float width, float yaw) {
    auto patch = makeMaterial(Color(1, 1, 1, 0.8f), "contact shadow");
    patch->shading = MaterialShading::Transparent;
    patch->mainTexture = softPatchTexture();
    patch->smoothness = 0;
    SceneObject& o =
        createMeshObject(s, "ContactShadow", makeBoxMesh(Vec3(width, 0.002f, length)), patch, &parent);
    o.transform().setLocalPosition(at + Vec3(0, 0.004f, 0));
    if (auto* r = o.getComponent<MeshRenderer>()) {
        r->castShadows = false;
        r->receiveShadows = false;
    }
    o.transform().setEulerAngles(Vec3(0, yaw, 0));
}
