// engine/storage/folder_lock.h — one copy of the game at a time per data folder.
#pragma once
#include <filesystem>

namespace engine {

/// An advisory lock on the data folder itself, held until destroyed (or the process ends, however
/// it ends). A folder that cannot be locked for another reason (it cannot be made, it is not a
/// folder) is left to the stores to report.
class FolderLock {
public:
    enum class State { Held, HeldByAnother, Unavailable };

    /// Creates `folder` when missing, then tries the lock without waiting.
    explicit FolderLock(const std::filesystem::path& folder);
    ~FolderLock();
    FolderLock(const FolderLock&) = delete;
    FolderLock& operator=(const FolderLock&) = delete;

    [[nodiscard]] State state() const { return state_; }

private:
    int fd_ = -1;
    State state_ = State::Unavailable;
};

} // namespace engine
