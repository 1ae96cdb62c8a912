// engine/render/gl/gl_program_cache.h — private to the renderer: linked programs kept on disk, so a
// later start links each from its stored binary instead of compiling its sources.
#pragma once
#include <epoxy/gl.h>

#include <cstdint>
#include <filesystem>
#include <string>

namespace engine::gl {

/// One file per program, named by a hash of the driver and the sources, holding the driver's
/// program binary and a checksum. A file that does not load (damaged, cut short, or from another
/// driver version the hash missed) is reported once, removed and written again after the normal
/// build. Without a folder, or on a driver with no binary formats, it does nothing.
class ProgramCache {
public:
    ProgramCache() = default;
    explicit ProgramCache(std::filesystem::path folder);
    [[nodiscard]] bool enabled() const { return enabled_; }
    /// A program linked from the stored binary for these sources, or 0 (nothing stored, or a
    /// damaged file, which is logged and removed).
    [[nodiscard]] GLuint load(const std::string& name, const std::string& vertex, const std::string& fragment) const;
    /// Stores `program` (linked with the retrievable hint) for these sources; false when it
    /// could not be written.
    bool store(GLuint program, const std::string& vertex, const std::string& fragment) const;
    /// The file that holds the program of these sources.
    [[nodiscard]] std::filesystem::path fileFor(const std::string& vertex, const std::string& fragment) const;

private:
    std::filesystem::path folder_;
    std::string driver_;
    bool enabled_ = false;
};

} // namespace engine::gl
