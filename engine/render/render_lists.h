// engine/render/render_lists.h — what the renderer draws: renderables, lights and post-processing
// volumes join these lists in their enable hook and leave in their disable hook, so no frame
// walks the scenes to find them.
#pragma once
#include <vector>

namespace engine {

class Light;
class MeshRenderer;
class ParticleEmitter;
class PostProcessVolume;
class Renderable;
class Terrain;

/// Class-level lists, each in creation order; a fresh application starts them empty.
class RenderLists {
public:
    [[nodiscard]] static const std::vector<MeshRenderer*>& meshes();
    [[nodiscard]] static const std::vector<Terrain*>& terrains();
    [[nodiscard]] static const std::vector<ParticleEmitter*>& emitters();
    [[nodiscard]] static const std::vector<Light*>& lights();
    [[nodiscard]] static const std::vector<PostProcessVolume*>& volumes();

private:
    friend class Renderable;
    friend class Light;
    friend class PostProcessVolume;
    static void join(Renderable& r);
    static void leave(Renderable& r);
    static void join(Light& l);
    static void leave(Light& l);
    static void join(PostProcessVolume& v);
    static void leave(PostProcessVolume& v);
};

} // namespace engine
