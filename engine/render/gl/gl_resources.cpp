#include "engine/render/gl/gl_resources.h"

#include <SDL.h>

#include <algorithm>
#include <cstdint>
#include <vector>

namespace engine::gl {

bool hasCurrentContext() {
    return SDL_GL_GetCurrentContext() != nullptr;
}

// Fills level 0 of the texture already bound by the caller; `target` may also be a single cube
// face. An image that does not have one channel is read as four bytes a pixel.
void uploadImage(GLenum target, const Bitmap& image) {
    // Alignment is context state that outlives this call; 1 means rows are read without padding,
    // whatever was set before.
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    if (image.channels == 1) {
        // Stored as four equal channels: every texture then has one format, and a software
        // rasteriser compiles a shader once per format it samples (the first frame waits on each).
        std::vector<std::uint8_t> rgba(image.pixels.size() * 4);
        // A byte of 200 becomes 200, 200, 200, 200, so alpha carries the value too.
        for (std::size_t i = 0; i < image.pixels.size(); ++i)
            std::fill_n(&rgba[i * 4], 4, image.pixels[i]);
        glTexImage2D(target, 0, GL_RGBA8, image.width, image.height, 0, GL_RGBA, GL_UNSIGNED_BYTE, rgba.data());
    } else {
        glTexImage2D(target, 0, GL_RGBA8, image.width, image.height, 0, GL_RGBA, GL_UNSIGNED_BYTE,
                     image.pixels.data());
    }
}

Resources::Resources() {
    // The stand-ins sample the way the textures they replace do (a mipmapped, repeating 2D
    // image; a filtered, clamped cube): a software rasteriser compiles a shader once for each
    // way its textures are sampled, and the first frame waits on every compile.
    const unsigned char white[16] = {255, 255, 255, 255, 255, 255, 255, 255,
                                     255, 255, 255, 255, 255, 255, 255, 255};
    glGenTextures(1, &white_);
    glBindTexture(GL_TEXTURE_2D, white_);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, 2, 2, 0, GL_RGBA, GL_UNSIGNED_BYTE, white);
    glGenerateMipmap(GL_TEXTURE_2D);
    // Wrapping is left alone because GL's default for a new 2D texture is already to repeat.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR_MIPMAP_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    const unsigned char grey[4] = {128, 128, 128, 255};
    glGenTextures(1, &greyCube_);
    glBindTexture(GL_TEXTURE_CUBE_MAP, greyCube_);
    for (int f = 0; f < 6; ++f)
        glTexImage2D(GL_TEXTURE_CUBE_MAP_POSITIVE_X + static_cast<GLenum>(f), 0, GL_RGBA8, 1, 1, 0, GL_RGBA,
                     GL_UNSIGNED_BYTE, grey);
    glTexParameteri(GL_TEXTURE_CUBE_MAP, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_CUBE_MAP, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_CUBE_MAP, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_CUBE_MAP, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_CUBE_MAP, GL_TEXTURE_WRAP_R, GL_CLAMP_TO_EDGE);
}

Resources::~Resources() {
    // GL calls without a context are undefined, so the names are then left undeleted.
    if (!hasCurrentContext()) return;
    for (auto& [k, e] : meshes_) {
        glDeleteVertexArrays(1, &e.gpu.vao);
        glDeleteBuffers(1, &e.gpu.vbo);
        glDeleteBuffers(1, &e.gpu.ibo);
    }
    for (auto& [k, e] : textures_)
        glDeleteTextures(1, &e.id);
    for (auto& [k, e] : cubes_)
        glDeleteTextures(1, &e.id);
    glDeleteTextures(1, &white_);
    glDeleteTextures(1, &greyCube_);
}

namespace {
// Interleaved: position 3, normal 3, uv 2, colour 4.
void packVertex(const Mesh& m, std::size_t i, float* v) {
    const Vec3& p = m.positions[i];
    // Streams shorter than the positions are allowed: each missing normal, uv or colour gets a
    // default, so the layout stays 12 floats.
    const Vec3 nn = i < m.normals.size() ? m.normals[i] : VEC3_UP;
    const Vec2 uv = i < m.uvs.size() ? m.uvs[i] : Vec2(0);
    const Color c = i < m.colors.size() ? m.colors[i] : Color::white();
    v[0] = p.x, v[1] = p.y, v[2] = p.z, v[3] = nn.x, v[4] = nn.y, v[5] = nn.z;
    v[6] = uv.x, v[7] = uv.y, v[8] = c.r, v[9] = c.g, v[10] = c.b, v[11] = c.a;
}
} // namespace

// Answers the buffers for `m` by the cheapest of three ways: as they are, patched, or uploaded
// whole. A null `owner` counts as expired, so such a mesh is uploaded whole on every call.
const GpuMesh& Resources::mesh(const Mesh& m, const std::shared_ptr<const void>& owner) {
    MeshEntry& e = meshes_[&m];
    // A new mesh may sit at the address of a dead one and even carry the same version. Resetting
    // the version forces a full upload, while the GL names are kept and refilled.
    if (e.owner.expired() || e.owner.lock() != owner) {
        e.owner = owner;
        e.gpu.version = ~0u;
    }
    if (e.gpu.version == m.version && e.gpu.vao) return e.gpu;
    // The patch applies only on top of the exact version it was made from. With `patchedFrom` 7
    // and version 8, a buffer at 7 takes the spans; one at 6 missed a change and is uploaded
    // whole. The vertex count and indices must be unchanged, since the buffer's size and
    // `indexCount` are not touched here.
    if (e.gpu.vao && e.gpu.version == m.patchedFrom && m.version == m.patchedFrom + 1) {
        // Only some vertices moved: send those spans into the buffer that already holds the rest.
        glBindBuffer(GL_ARRAY_BUFFER, e.gpu.vbo);
        for (const Mesh::Span& span : m.patchedSpans) {
            // A span reaching past the last vertex is skipped: first 90 with count 20 in a mesh of
            // 100.
            if (span.first + span.count > m.positions.size()) continue;
            scratch_.resize(std::size_t{span.count} * 12);
            for (std::uint32_t i = 0; i < span.count; ++i)
                packVertex(m, span.first + i, &scratch_[std::size_t{i} * 12]);
            const auto bytes = static_cast<GLsizeiptr>(scratch_.size() * sizeof(float));
            // A vertex is 48 bytes, so a span with first 10 and count 3 writes 144 bytes at offset
            // 480.
            glBufferSubData(GL_ARRAY_BUFFER,
                            static_cast<GLintptr>(std::size_t{span.first} * 12 * sizeof(float)), bytes,
                            scratch_.data());
            meshBytes_ += static_cast<std::size_t>(bytes);
        }
        e.gpu.version = m.version;
        ++uploads_;
        ++partialUploads_;
        return e.gpu;
    }
    if (!e.gpu.vao) {
        glGenVertexArrays(1, &e.gpu.vao);
        glGenBuffers(1, &e.gpu.vbo);
        glGenBuffers(1, &e.gpu.ibo);
    }
    // Interleaved: position 3, normal 3, uv 2, colour 4.
    const std::size_t n = m.positions.size();
    std::vector<float> data(n * 12);
    for (std::size_t i = 0; i < n; ++i)
        packVertex(m, i, &data[i * 12]);
    // The vertex array records the index buffer binding and the attribute layout, so it must be
    // bound before both are set.
    glBindVertexArray(e.gpu.vao);
    glBindBuffer(GL_ARRAY_BUFFER, e.gpu.vbo);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(data.size() * sizeof(float)), data.data(),
                 GL_STATIC_DRAW);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, e.gpu.ibo);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(m.indices.size() * sizeof(std::uint32_t)),
                 m.indices.data(), GL_STATIC_DRAW);
    const GLsizei stride = 12 * sizeof(float);
    // `offset` is in floats; GL wants bytes, so the colour's 8 becomes 32.
    const auto attrib = [&](GLuint index, GLint size, std::size_t offset) {
        glEnableVertexAttribArray(index);
        glVertexAttribPointer(index, size, GL_FLOAT, GL_FALSE, stride,
                              reinterpret_cast<const void*>(offset * sizeof(float)));
    };
    attrib(0, 3, 0);
    attrib(1, 3, 3);
    attrib(2, 2, 6);
    attrib(3, 4, 8);
    // Unbound so that a later index buffer binding cannot change this mesh's array.
    glBindVertexArray(0);
    e.gpu.indexCount = static_cast<GLsizei>(m.indices.size());
    e.gpu.version = m.version;
    meshBytes_ += data.size() * sizeof(float) + m.indices.size() * sizeof(std::uint32_t);
    ++uploads_;
    return e.gpu;
}

GLuint Resources::texture(const Texture& t, const std::shared_ptr<const void>& owner) {
    TexEntry& e = textures_[&t];
    if (e.owner.expired() || e.owner.lock() != owner) {
        e.owner = owner;
        e.version = ~0u;
    }
    // Tested before the empty image, so pixels dropped without a version change keep their
    // uploaded texture.
    if (e.id && e.version == t.version) return e.id;
    // The version is not recorded, so the image is uploaded once it has pixels.
    if (t.image.empty()) return white_;
    if (!e.id) glGenTextures(1, &e.id);
    glBindTexture(GL_TEXTURE_2D, e.id);
    uploadImage(GL_TEXTURE_2D, t.image);
    const GLint wrap = t.wrap == TextureWrap::Repeat ? GL_REPEAT : GL_CLAMP_TO_EDGE;
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, wrap);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, wrap);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    if (t.mipmaps) {
        glGenerateMipmap(GL_TEXTURE_2D);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR_MIPMAP_LINEAR);
    } else {
        // GL's default minifying filter needs mipmaps; without this the texture would be
        // incomplete.
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    }
    e.version = t.version;
    ++uploads_;
    return e.id;
}

GLuint Resources::cubemap(const Cubemap& c, const std::shared_ptr<const void>& owner) {
    TexEntry& e = cubes_[&c];
    if (e.owner.expired() || e.owner.lock() != owner) {
        e.owner = owner;
        e.version = ~0u;
    }
    if (e.id && e.version == c.version) return e.id;
    for (const Bitmap& f : c.faces)
        if (f.empty() || f.width != f.height || f.channels != 4) return greyCube_;
    if (!e.id) glGenTextures(1, &e.id);
    glBindTexture(GL_TEXTURE_CUBE_MAP, e.id);
    // The face enums are consecutive, so `faces` must be ordered +X, -X, +Y, -Y, +Z, -Z.
    for (int f = 0; f < 6; ++f)
        uploadImage(GL_TEXTURE_CUBE_MAP_POSITIVE_X + static_cast<GLenum>(f),
                    c.faces[static_cast<std::size_t>(f)]);
    glTexParameteri(GL_TEXTURE_CUBE_MAP, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_CUBE_MAP, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_CUBE_MAP, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_CUBE_MAP, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_CUBE_MAP, GL_TEXTURE_WRAP_R, GL_CLAMP_TO_EDGE);
    e.version = c.version;
    ++uploads_;
    return e.id;
}

// Names handed out earlier for a dead owner's object are invalid after this call.
void Resources::collect() {
    for (auto it = meshes_.begin(); it != meshes_.end();) {
        if (it->second.owner.expired()) {
            glDeleteVertexArrays(1, &it->second.gpu.vao);
            glDeleteBuffers(1, &it->second.gpu.vbo);
            glDeleteBuffers(1, &it->second.gpu.ibo);
            // `erase` answers the next entry, so only the other branch advances.
            it = meshes_.erase(it);
        } else {
            ++it;
        }
    }
    for (auto* map : {&textures_, &cubes_})
        for (auto it = map->begin(); it != map->end();) {
            if (it->second.owner.expired()) {
                glDeleteTextures(1, &it->second.id);
                it = map->erase(it);
            } else {
                ++it;
            }
        }
}

} // namespace engine::gl
