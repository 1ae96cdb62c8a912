/*
 * Keeps linked program binaries on disk, one file for each combination of driver, vertex source
 * and fragment source. The constructor decides once whether the cache can work; if not, load and
 * store return at once and the caller builds as usual. load checks a file step by step before
 * giving its bytes to the driver, and any failed check removes the file and returns 0, so that the
 * build which follows can store a new one. store and load share the Header layout and the name
 * made by fileFor.
 */
#include "engine/render/gl/gl_program_cache.h"

#include "engine/core/log.h"

#include <array>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <iterator>
#include <system_error>
#include <vector>

namespace engine::gl {

namespace {

constexpr std::array<char, 4> MAGIC = {'V', 'K', 'P', 'B'};
// Raise this when Header or what follows it changes: load then drops the older files and they are
// built again.
constexpr std::uint32_t FORMAT_VERSION = 1;
// Far above any program's binary; a larger file is not read.
constexpr std::uintmax_t MAX_FILE_BYTES = 16u << 20;

// Written and read as raw memory, in the machine's own byte order. The fields add up to 24 bytes
// (4 + 4 + 4 + 4 + 8) with no padding between them; the binary follows directly.
struct Header {
    std::array<char, 4> magic = MAGIC;
    std::uint32_t version = FORMAT_VERSION;
    std::uint32_t binaryFormat = 0;
    std::uint32_t length = 0;
    std::uint64_t checksum = 0;
};

// Passing an earlier result as h continues that hash, as if the pieces had been one block; fileFor
// chains its inputs this way.
std::uint64_t fnv1a(const void* data, std::size_t size, std::uint64_t h = 14695981039346656037ull) {
    const auto* p = static_cast<const unsigned char*>(data);
    for (std::size_t i = 0; i < size; ++i) {
        h ^= p[i];
        h *= 1099511628211ull;
    }
    return h;
}

std::string glString(GLenum name) {
    const auto* s = reinterpret_cast<const char*>(glGetString(name));
    return s ? s : "";
}

} // namespace

// Needs a current GL context unless the folder is empty. enabled_ is set last, so each early
// return leaves the cache switched off.
ProgramCache::ProgramCache(std::filesystem::path folder) : folder_(std::move(folder)) {
    if (folder_.empty()) return;
    GLint formats = 0;
    glGetIntegerv(GL_NUM_PROGRAM_BINARY_FORMATS, &formats);
    if (formats <= 0) return;
    std::error_code ec;
    std::filesystem::create_directories(folder_, ec);
    if (ec) {
        logWarning("[render] no program cache: cannot make " + folder_.string() + ": " + ec.message());
        return;
    }
    // A binary only fits the driver that made it.
    driver_ = glString(GL_VENDOR) + "\n" + glString(GL_RENDERER) + "\n" + glString(GL_VERSION) + "\n";
    enabled_ = true;
}

std::filesystem::path ProgramCache::fileFor(const std::string& vertex, const std::string& fragment) const {
    std::uint64_t h = fnv1a(driver_.data(), driver_.size());
    h = fnv1a(vertex.data(), vertex.size(), h);
    // The zero byte marks where the vertex source ends. Without it, the pairs "ab" + "c" and "a" +
    // "bc" would hash alike and share one file.
    h = fnv1a("\0", 1, h);
    h = fnv1a(fragment.data(), fragment.size(), h);
    char name[32];
    std::snprintf(name, sizeof name, "%016llx.bin", static_cast<unsigned long long>(h));
    return folder_ / name;
}

GLuint ProgramCache::load(const std::string& name, const std::string& vertex, const std::string& fragment) const {
    if (!enabled_) return 0;
    const std::filesystem::path path = fileFor(vertex, fragment);
    std::ifstream in(path, std::ios::binary);
    if (!in) return 0;
    // Shared way out for a file that cannot be used. A failed removal is ignored, since store
    // replaces the file anyway.
    const auto damaged = [&](const std::string& why) {
        logWarning("[render] the stored program \"" + name + "\" in " + path.string() + " " + why +
                   ": building it again");
        std::error_code ec;
        std::filesystem::remove(path, ec);
        return 0u;
    };
    std::error_code sizeError;
    const auto size = std::filesystem::file_size(path, sizeError);
    if (sizeError || size > MAX_FILE_BYTES) return damaged("is too large for a program");
    const std::vector<char> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    in.close();
    Header h;
    if (bytes.size() < sizeof h) return damaged("is cut short");
    std::memcpy(&h, bytes.data(), sizeof h);
    if (h.magic != MAGIC || h.version != FORMAT_VERSION) return damaged("is not a program file");
    // Comes before the checksum, so that hashing h.length bytes stays inside the buffer. With a
    // length of 1000 the file must hold exactly 1024 bytes.
    if (bytes.size() != sizeof h + h.length) return damaged("does not hold the length it names");
    const char* binary = bytes.data() + sizeof h;
    if (fnv1a(binary, h.length) != h.checksum) return damaged("is damaged");
    const GLuint program = glCreateProgram();
    // This takes the place of compiling and linking. A driver may refuse a binary even when its
    // bytes are intact, so the link status still decides.
    glProgramBinary(program, h.binaryFormat, binary, static_cast<GLsizei>(h.length));
    GLint ok = 0;
    glGetProgramiv(program, GL_LINK_STATUS, &ok);
    if (!ok) {
        glDeleteProgram(program);
        return damaged("does not load in this driver");
    }
    // The caller owns the program from here on.
    return program;
}

bool ProgramCache::store(GLuint program, const std::string& vertex, const std::string& fragment) const {
    if (!enabled_) return false;
    GLint length = 0;
    glGetProgramiv(program, GL_PROGRAM_BINARY_LENGTH, &length);
    // No binary to be had from the driver means nothing to store.
    if (length <= 0) return false;
    std::vector<char> binary(static_cast<std::size_t>(length));
    GLenum format = 0;
    GLsizei written = 0;
    glGetProgramBinary(program, length, &written, &format, binary.data());
    if (written <= 0) return false;
    Header h;
    h.binaryFormat = format;
    // The driver's written count is used, not the size asked for, so the header matches the bytes
    // that follow it.
    h.length = static_cast<std::uint32_t>(written);
    h.checksum = fnv1a(binary.data(), h.length);
    // Written beside and renamed, so a reader never sees half a file.
    const std::filesystem::path path = fileFor(vertex, fragment);
    std::filesystem::path part = path;
    part += ".part";
    {
        std::ofstream out(part, std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(&h), sizeof h);
        out.write(binary.data(), h.length);
        if (!out) {
            std::error_code ec;
            std::filesystem::remove(part, ec);
            return false;
        }
    }
    std::error_code ec;
    std::filesystem::rename(part, path, ec);
    // The old file, if there was one, stays in place when the rename fails; only the partial file
    // is cleared away.
    if (ec) std::filesystem::remove(part, ec);
    return !ec;
}

} // namespace engine::gl
