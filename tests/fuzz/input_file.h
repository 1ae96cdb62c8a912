// tests/fuzz/input_file.h — what the data-file targets share: the input handed to the game's own
// file reader (so its size cap and read path run too) and a log that formats every line but shows none.
#pragma once
#include "engine/core/log.h"

#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

namespace fuzz {

/// Takes every log line, so the readers' error formatting runs without flooding stderr.
class QuietSink final : public engine::LogSink {
public:
    void write(engine::LogLevel, std::string_view message) override { bytes += message.size(); }
    std::size_t bytes = 0;
};

inline void quietLog() {
    static const bool added = [] {
        engine::Log::instance().addSink(std::make_shared<QuietSink>());
        return true;
    }();
    (void)added;
}

/// A folder of this process's own, removed at exit; on a memory file system where there is one.
inline const std::filesystem::path& workFolder() {
    static const std::filesystem::path folder = [] {
        std::error_code ec;
        std::filesystem::path base = std::filesystem::is_directory("/dev/shm", ec)
                                         ? std::filesystem::path("/dev/shm")
                                         : std::filesystem::temp_directory_path();
        std::filesystem::path f = base / ("varok-fuzz-" + std::to_string(::getpid()));
        std::filesystem::create_directories(f);
        static const std::filesystem::path removeAtExit = f;
        std::atexit([] {
            std::error_code ignored;
            std::filesystem::remove_all(removeAtExit, ignored);
        });
        return f;
    }();
    return folder;
}

/// Writes the input to `<work folder>/<name>` and answers its path.
inline std::filesystem::path writeInput(const char* name, const std::uint8_t* data, std::size_t size) {
    const std::filesystem::path path = workFolder() / name;
    std::FILE* f = std::fopen(path.c_str(), "wb");
    if (f == nullptr) std::abort();
    if (size > 0 && std::fwrite(data, 1, size, f) != size) std::abort();
    std::fclose(f);
    return path;
}

} // namespace fuzz
