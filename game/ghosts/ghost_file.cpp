#include "game/ghosts/ghost_file.h"

#include "engine/core/log.h"
#include "game/data/data_file.h"
#include "game/ghosts/ghost_graph.h"

#include <cerrno>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <span>
#include <sys/stat.h>
#include <system_error>
#include <thread>
#include <unistd.h>

namespace GhostFile {
namespace {

Loaded unreadable(const std::string& path, const std::string& why) {
    engine::logError("Failed to read ghost file " + path);
    engine::logError("ghosts: " + why);
    return {Status::Unreadable, {}};
}

bool failedWrite(const std::string& path, const std::string& why) {
    engine::logError("Failed to write ghost file " + path);
    engine::logError("ghosts: " + why);
    return false;
}

std::string lastError() {
    return std::strerror(errno);
}

bool writeAll(int fd, const std::vector<std::uint8_t>& bytes) {
    std::size_t done = 0;
    while (done < bytes.size()) {
        const ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        done += static_cast<std::size_t>(n);
    }
    return true;
}

// Makes the rename itself durable; a failure here only risks the old file coming back after a crash.
void syncDirectory(const std::string& path) {
    std::filesystem::path dir = std::filesystem::path(path).parent_path();
    if (dir.empty()) dir = std::filesystem::path(".");
    const int fd = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY);
    if (fd < 0) return;
    ::fsync(fd);
    ::close(fd);
}

// The replaced file's blocks are freed when its last descriptor closes, which costs the disk's time
// (about half as long as writing the new run), not the game's: that close happens off the caller's
// thread, one at a time; a write that finds the previous release still running waits for it.
class Releaser {
public:
    Releaser() = default;
    Releaser(const Releaser&) = delete;
    Releaser& operator=(const Releaser&) = delete;
    ~Releaser() { wait(); }

    void release(int fd) {
        if (fd < 0) return;
        wait();
        try {
            worker_ = std::thread([fd] { ::close(fd); });
        } catch (const std::system_error&) {
            ::close(fd);
        }
    }
    void wait() {
        if (worker_.joinable()) worker_.join();
    }

private:
    std::thread worker_;
};

Releaser& releaser() {
    static Releaser r;
    return r;
}

} // namespace

Loaded read(const std::string& path) {
    // Opening never blocks, so a pipe or a device at the path cannot stall the race start; only a
    // regular file is read, and one cut short while it is read is read as far as it goes: the decoder
    // judges the rest.
    using Fault = BoundedFile::Fault;
    const BoundedFile file = readBounded(path, MAX_FILE_SIZE);
    const std::string why = std::strerror(file.error);
    switch (file.fault) {
    case Fault::None:
        break;
    case Fault::Missing:
        engine::logInfo("Ghost file " + path + " does not yet exist");
        return {Status::Missing, {}};
    case Fault::Open:
        return unreadable(path, "cannot open the file: " + why);
    case Fault::Check:
        return unreadable(path, "cannot check the file: " + why);
    case Fault::NotRegular:
        return unreadable(path, "it is not a regular file");
    case Fault::TooLarge:
        return unreadable(path, "the file is larger than " + std::to_string(MAX_FILE_SIZE) + " bytes");
    case Fault::Read:
        return unreadable(path, "cannot read the file: " + why);
    }
    const auto* data = reinterpret_cast<const std::uint8_t*>(file.bytes.data());
    GhostGraph::Decoded decoded = GhostGraph::decode(std::span<const std::uint8_t>(data, file.bytes.size()));
    if (!decoded.ok()) return unreadable(path, "cannot read the ghost run: " + decoded.error);
    engine::logInfo("Read ghost file " + path +
                    " with measurement count: " + std::to_string(decoded.samples.size()));
    return {Status::Read, std::move(decoded.samples)};
}

bool write(const std::string& path, const std::vector<PositionAndRotation>& samples) {
    // Such a run could never be read back, so it must not replace a good one.
    for (std::size_t k = 0; k < samples.size(); ++k) {
        const PositionAndRotation& s = samples[k];
        for (float f : {s.position.x, s.position.y, s.position.z, s.rotation.x, s.rotation.y, s.rotation.z,
                        s.rotation.w})
            if (!std::isfinite(f))
                return failedWrite(path, "sample " + std::to_string(k) + " has a non-finite coordinate");
    }
    const std::vector<std::uint8_t> bytes = GhostGraph::encode(samples);
    const std::string temp = path + ".new";
    const int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0) return failedWrite(path, "cannot create " + temp + ": " + lastError());
    bool ok = writeAll(fd, bytes);
    std::string why = ok ? "" : "cannot write " + temp + ": " + lastError();
    if (ok && ::fsync(fd) != 0) {
        ok = false;
        why = "cannot flush " + temp + ": " + lastError();
    }
    if (::close(fd) != 0 && ok) {
        ok = false;
        why = "cannot close " + temp + ": " + lastError();
    }
    // Non-blocking: whatever stands at the path (even a pipe) must not stall the write.
    const int replaced = ok ? ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK) : -1;
    if (ok && ::rename(temp.c_str(), path.c_str()) != 0) {
        ok = false;
        why = "cannot replace the file: " + lastError();
    }
    if (!ok) {
        if (replaced >= 0) ::close(replaced);
        ::unlink(temp.c_str());
        return failedWrite(path, why);
    }
    syncDirectory(path);
    releaser().release(replaced);
    engine::logInfo("Saved " + std::to_string(samples.size()) + " to ghost file " + path);
    return true;
}

void waitForRelease() {
    releaser().wait();
}

} // namespace GhostFile
