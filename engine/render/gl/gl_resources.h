// engine/render/gl/gl_resources.h — private to the renderer: GPU copies of meshes and textures,
// rebuilt when their version changes and freed when their owner is gone.
#pragma once
#include "engine/render/texture.h"
#include "engine/scene/mesh.h"

#include <epoxy/gl.h>

#include <memory>
#include <unordered_map>
#include <vector>

namespace engine::gl {

struct GpuMesh {
    GLuint vao = 0, vbo = 0, ibo = 0;
    GLsizei indexCount = 0;
    unsigned version = ~0u;
};

class Resources {
public:
    Resources();
    ~Resources();
    Resources(const Resources&) = delete;
    Resources& operator=(const Resources&) = delete;

    /// The mesh's buffers, uploaded now if new or changed. `owner` keeps track of its life.
    const GpuMesh& mesh(const Mesh& m, const std::shared_ptr<const void>& owner);
    GLuint texture(const Texture& t, const std::shared_ptr<const void>& owner);
    GLuint cubemap(const Cubemap& c, const std::shared_ptr<const void>& owner);
    /// 1 × 1 white and a tiny grey cube map, for materials without textures.
    [[nodiscard]] GLuint white() const { return white_; }
    [[nodiscard]] GLuint greyCube() const { return greyCube_; }
    /// Frees copies whose owners are gone.
    void collect();
    [[nodiscard]] int uploads() const { return uploads_; }
    [[nodiscard]] int partialUploads() const { return partialUploads_; }
    /// Vertex and index bytes sent for meshes so far.
    [[nodiscard]] std::size_t meshBytes() const { return meshBytes_; }

private:
    struct MeshEntry {
        std::weak_ptr<const void> owner;
        GpuMesh gpu;
    };
    struct TexEntry {
        std::weak_ptr<const void> owner;
        GLuint id = 0;
        unsigned version = ~0u;
    };
    std::unordered_map<const void*, MeshEntry> meshes_;
    std::unordered_map<const void*, TexEntry> textures_;
    std::unordered_map<const void*, TexEntry> cubes_;
    GLuint white_ = 0, greyCube_ = 0;
    int uploads_ = 0;
    int partialUploads_ = 0;
    std::size_t meshBytes_ = 0;
    std::vector<float> scratch_; // one vertex span at a time, reused
};

/// False once the context the renderer drew with is gone (its objects went with it), so
/// destructors must not call OpenGL any more.
[[nodiscard]] bool hasCurrentContext();

/// Uploads an image into the bound 2D texture target.
void uploadImage(GLenum target, const Bitmap& image);

} // namespace engine::gl
