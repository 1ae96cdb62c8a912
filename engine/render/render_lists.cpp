/*
 * Keeps one list per kind of component that rendering needs, so users can walk typed pointers
 * without searching the scene. Lights and post-process volumes add themselves when enabled and
 * remove themselves when disabled; renderables come in through a shared overload that sorts them
 * by concrete type. The lists hold plain pointers, so a component has to leave before it is
 * destroyed.
 */
#include "engine/render/render_lists.h"

#include "engine/core/static_state.h"
#include "engine/render/light.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/particles.h"
#include "engine/render/post_processing.h"
#include "engine/render/terrain.h"
#include "engine/scene/component_list.h"

namespace engine {

namespace {
ComponentList<MeshRenderer> meshList;
ComponentList<Terrain> terrainList;
ComponentList<ParticleEmitter> emitterList;
ComponentList<Light> lightList;
ComponentList<PostProcessVolume> volumeList;
// A list added above needs its clear here too, or its entries outlast the reset.
StaticReset reset{[] {
    meshList.clear();
    terrainList.clear();
    emitterList.clear();
    lightList.clear();
    volumeList.clear();
}};
} // namespace

const std::vector<MeshRenderer*>& RenderLists::meshes() {
    return meshList.items();
}
const std::vector<Terrain*>& RenderLists::terrains() {
    return terrainList.items();
}
const std::vector<ParticleEmitter*>& RenderLists::emitters() {
    return emitterList.items();
}
const std::vector<Light*>& RenderLists::lights() {
    return lightList.items();
}
const std::vector<PostProcessVolume*>& RenderLists::volumes() {
    return volumeList.items();
}

// Joining happens once per enable, so finding the kind here costs no frame anything.
void RenderLists::join(Renderable& r) {
    // A renderable of another kind matches no branch and is silently left out, so a new kind needs
    // a list and a branch both here and in `leave`.
    if (auto* m = dynamic_cast<MeshRenderer*>(&r))
        meshList.join(*m, r.order_);
    else if (auto* t = dynamic_cast<Terrain*>(&r))
        terrainList.join(*t, r.order_);
    else if (auto* e = dynamic_cast<ParticleEmitter*>(&r))
        emitterList.join(*e, r.order_);
}

void RenderLists::leave(Renderable& r) {
    if (auto* m = dynamic_cast<MeshRenderer*>(&r))
        meshList.leave(*m);
    else if (auto* t = dynamic_cast<Terrain*>(&r))
        terrainList.leave(*t);
    else if (auto* e = dynamic_cast<ParticleEmitter*>(&r))
        emitterList.leave(*e);
}

void RenderLists::join(Light& l) {
    // The component's own `order_` is handed to the list along with it; leaving needs only the
    // component.
    lightList.join(l, l.order_);
}
void RenderLists::leave(Light& l) {
    lightList.leave(l);
}
void RenderLists::join(PostProcessVolume& v) {
    volumeList.join(v, v.order_);
}
void RenderLists::leave(PostProcessVolume& v) {
    volumeList.leave(v);
}

void Light::OnEnable() {
    RenderLists::join(*this);
}
void Light::OnDisable() {
    RenderLists::leave(*this);
}
void PostProcessVolume::OnEnable() {
    RenderLists::join(*this);
}
void PostProcessVolume::OnDisable() {
    RenderLists::leave(*this);
}

} // namespace engine
