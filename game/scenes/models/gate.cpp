/*
 * Builds a gate as a root object with child meshes for the arch, the lamps and, if asked for, a
 * checkered banner. One entry point creates the root and hands it to the other, which adds the
 * children and returns pointers to what a caller may switch or recolour later. The banner is not
 * among the returned parts.
 */
#include "game/scenes/models/gate.h"

#include "engine/render/mesh_renderer.h"
#include "engine/render/procedural/mesh_builder.h"
#include "engine/render/procedural/mesh_object.h"
#include "engine/render/procedural/shapes.h"
#include "engine/scene/scene.h"
#include "engine/scene/scene_object.h"

using namespace engine;

GateParts buildGate(Scene& scene, const GateDef& def, std::string name, SceneObject* parent) {
    return buildGateOn(scene, def, scene.createObject(std::move(name), parent));
}

GateParts buildGateOn(Scene& scene, const GateDef& def, SceneObject& root) {
    GateParts parts;
    parts.root = &root;
    auto archMaterial = makeMaterial(def.color, "gate");
    archMaterial->smoothness = 0.4f;
    parts.arch =
        &createMeshObject(scene, "Arch", makeArchMesh(def.width, def.height, def.thickness, Color::white()),
                          archMaterial, parts.root);
    parts.lightMaterial = makeMaterial(def.lightColor, "gate light");
    parts.lightMaterial->shading = MaterialShading::Unlit;
    parts.lightMaterial->emissionColor =
        Color(def.lightColor.r * 0.6f, def.lightColor.g * 0.6f, def.lightColor.b * 0.6f);
    // Both pillars' lamps and the beam's go into one mesh, so toggling a single object blinks them
    // together.
    MeshBuilder lamps;
    const float inner = def.width * 0.5f, t = def.thickness;
    for (int side : {-1, 1})
        for (int i = 0; i < def.lightsPerPillar; ++i) {
            // Dividing by the count plus one keeps lamps off the ground and the beam: 3 lamps at
            // height 4.5 sit at 1.125, 2.25 and 3.375.
            const float y =
                def.height * (static_cast<float>(i) + 1) / (static_cast<float>(def.lightsPerPillar) + 1);
            lamps.box(Vec3(static_cast<float>(side) * (inner + 0.02f), y, 0),
                      Vec3(0.08f, t * 0.5f, t * 0.5f));
        }
    // Five lamps on the -Z side only, which a car driving towards +Z meets first; at width 9 they
    // run from x = -3.6 to 3.6 in steps of 1.8.
    for (int i = 0; i < 5; ++i)
        lamps.box(Vec3(-inner * 0.8f + inner * 0.4f * static_cast<float>(i), def.height + 0.02f, -t * 0.62f),
                  Vec3(t * 0.5f, t * 0.5f, 0.06f));
    parts.lights =
        &createMeshObject(scene, "Lights", lamps.build("gate lights"), parts.lightMaterial, parts.root);
    if (def.banner) {
        auto banner = makeMaterial(Color::white(), "finish banner");
        // Mipmapped like the other textures of lit meshes, so first sight of the finish builds no
        // program variant of its own (and the squares do not shimmer far away).
        banner->mainTexture = makeCheckerTexture(64, 8, Color::white(), Color::black());
        MeshBuilder b;
        b.box(Vec3(0, def.height - 0.4f, 0), Vec3(def.width, 0.8f, 0.05f));
        auto& o = createMeshObject(scene, "Banner", b.build("banner"), banner, parts.root);
        // Texture the banner along its length: u across X, v up.
        Mesh& m = *o.getComponent<MeshRenderer>()->mesh;
        // Whatever the width, u spans 4 (from -1.5 to 2.5), while v goes from 0 at the banner's
        // bottom edge to 1 at its top.
        for (std::size_t i = 0; i < m.positions.size(); ++i)
            m.uvs[i] =
                Vec2(m.positions[i].x / def.width * 4 + 0.5f, (m.positions[i].y - def.height + 0.8f) / 0.8f);
        // The uvs changed after the renderer received the mesh, so its version must move on too.
        ++m.version;
    }
    return parts;
}
