// game/ghosts/ghost_file.h — reads and writes one event's ghost file, logging as the game expects.
#pragma once
#include "game/ghosts/position_and_rotation.h"

#include <cstddef>
#include <string>
#include <vector>

namespace GhostFile {

/// Files above this size are refused unread; a full 10,001-sample run takes well under 1 MiB.
inline constexpr std::size_t MAX_FILE_SIZE = 16u << 20;

enum class Status { Read, Missing, Unreadable };

struct Loaded {
    Status status = Status::Missing;
    /// The stored run; empty unless `status` is Read.
    std::vector<PositionAndRotation> samples;
};

/// Reads the run stored at `path`. Logs "Read ghost file <path> with measurement count: <n>", or
/// "Ghost file <path> does not yet exist", or the error "Failed to read ghost file <path>" followed
/// by the reason; an unreadable file gives no samples.
[[nodiscard]] Loaded read(const std::string& path);

/// Replaces the file at `path` with `samples` so that a crash or a failed write leaves the old file
/// whole: writes a new file beside it, flushes it to disk, renames it over the old one. Logs
/// "Saved <n> to ghost file <path>", or the error "Failed to write ghost file <path>" followed by the
/// reason. A run with a non-finite number is refused, as reading would refuse it. Answers whether the
/// new run is on disk.
[[nodiscard]] bool write(const std::string& path, const std::vector<PositionAndRotation>& samples);

/// The file a write replaced is released in the background (freeing its blocks takes the disk's
/// time); this waits until that is done, so one write can be measured on its own.
void waitForRelease();

} // namespace GhostFile
