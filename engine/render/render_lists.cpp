/*
 * Keeps what the application draws in one Lists object held by the active engine context, and
 * hands each list out as a read-only vector of borrowed pointers. Enable hooks put a component
 * into its list under its creation-order key, and disable hooks take it out. The hooks of Light
 * and PostProcessVolume are defined here; those of Renderable call in from outside and are sorted
 * by kind.
 */
#include "engine/render/render_lists.h"

#include "engine/core/context.h"
#include "engine/render/light.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/particles.h"
#include "engine/render/post_processing.h"
#include "engine/render/terrain.h"
#include "engine/scene/component_list.h"

namespace engine {

namespace {
// What the running application draws, kept by the components themselves.
struct Lists {
    ComponentList<MeshRenderer> meshes;
    ComponentList<Terrain> terrains;
    ComponentList<ParticleEmitter> emitters;
    ComponentList<Light> lights;
    ComponentList<PostProcessVolume> volumes;
};
Lists& lists() {
    // Looked up on every call, so a vector reference kept across a change of active context still
    // belongs to the former one.
    return EngineContext::active().get<Lists>();
}
} // namespace

const std::vector<MeshRenderer*>& RenderLists::meshes() {
    return lists().meshes.items();
}
const std::vector<Terrain*>& RenderLists::terrains() {
    return lists().terrains.items();
}
const std::vector<ParticleEmitter*>& RenderLists::emitters() {
    return lists().emitters.items();
}
const std::vector<Light*>& RenderLists::lights() {
    return lists().lights.items();
}
const std::vector<PostProcessVolume*>& RenderLists::volumes() {
    return lists().volumes.items();
}

// Joining happens once per enable, so finding the kind here costs no frame anything.
void RenderLists::join(Renderable& r) {
    // A Renderable of any other kind matches no branch and joins nothing; a new kind needs a
    // branch here and in leave().
    if (auto* m = dynamic_cast<MeshRenderer*>(&r))
        lists().meshes.join(*m, r.order_);
    else if (auto* t = dynamic_cast<Terrain*>(&r))
        lists().terrains.join(*t, r.order_);
    else if (auto* e = dynamic_cast<ParticleEmitter*>(&r))
        lists().emitters.join(*e, r.order_);
}

void RenderLists::leave(Renderable& r) {
    // The casts need the whole derived object: run from the base destructor they would match
    // nothing and leave the pointer listed.
    if (auto* m = dynamic_cast<MeshRenderer*>(&r))
        lists().meshes.leave(*m);
    else if (auto* t = dynamic_cast<Terrain*>(&r))
        lists().terrains.leave(*t);
    else if (auto* e = dynamic_cast<ParticleEmitter*>(&r))
        lists().emitters.leave(*e);
}

void RenderLists::join(Light& l) {
    lists().lights.join(l, l.order_);
}
void RenderLists::leave(Light& l) {
    lists().lights.leave(l);
}
void RenderLists::join(PostProcessVolume& v) {
    lists().volumes.join(v, v.order_);
}
void RenderLists::leave(PostProcessVolume& v) {
    lists().volumes.leave(v);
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
