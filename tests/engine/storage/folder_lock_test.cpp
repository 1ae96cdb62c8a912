// One copy of the game per data folder: the lock is the folder's until its holder ends.
#include "engine/storage/folder_lock.h"
#include "tests/support/temp_dir.h"

#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

using engine::FolderLock;

namespace {
/// The state another process finds when it tries the lock.
FolderLock::State stateInAnotherProcess(const std::filesystem::path& folder) {
    const pid_t child = fork();
    if (child == 0) _exit(static_cast<int>(FolderLock(folder).state()));
    int status = 0;
    waitpid(child, &status, 0);
    return static_cast<FolderLock::State>(WEXITSTATUS(status));
}
} // namespace

TEST(FolderLock, ASecondCopyFindsTheFolderTakenUntilTheFirstEnds) {
    testing_storage::TempDir dir;
    const auto folder = dir.path() / "fresh" / "data";
    {
        const FolderLock first(folder);
        ASSERT_EQ(first.state(), FolderLock::State::Held);
        EXPECT_TRUE(std::filesystem::is_directory(folder)) << "a missing folder is made";
        EXPECT_EQ(stateInAnotherProcess(folder), FolderLock::State::HeldByAnother);
    }
    EXPECT_EQ(stateInAnotherProcess(folder), FolderLock::State::Held);
    testing_storage::writeFile(dir.path() / "file", "x");
    EXPECT_EQ(FolderLock(dir.path() / "file").state(), FolderLock::State::Unavailable);
}
