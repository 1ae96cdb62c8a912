// A writer killed at a random moment must leave both stores intact, holding a value it wrote.
#include "engine/storage/store_session.h"
#include "tests/support/temp_dir.h"

#include "engine/core/log.h"
#include "engine/storage/secure_store.h"

#include <gtest/gtest.h>

#include <csignal>
#include <cstdint>
#include <cstdio>
#include <random>
#include <string>
#include <sys/wait.h>
#include <unistd.h>

using engine::StoreSession;
using testing_storage::countFiles;
using testing_storage::TempDir;

namespace {

/// Child: from the stored value on, writes increasing values to both stores and reports each
/// completed pair through the pipe. Never returns.
[[noreturn]] void writeForever(const std::filesystem::path& dir, int reportFd) {
    StoreSession session(dir);
    // Each failure exits with its own code, which the parent prints as part of the wait status.
    if (!session.ok()) _exit(3);
    // Continuing from the stored value keeps the numbers rising across rounds, so a store that
    // fell back to an older state would show.
    for (std::int32_t value = session.prefs().getInt("counter", 0) + 1;; ++value) {
        // The order matters to the parent's checks: prefs first, then the secure store, then the
        // report. A kill can therefore leave the secure value one behind prefs, but not ahead of
        // it, and a reported value is in both.
        if (!session.prefs().setInt("counter", value)) _exit(4);
        if (!session.secure().write("counter", std::to_string(value))) _exit(5);
        if (write(reportFd, &value, sizeof value) != sizeof value) _exit(6);
    }
}

} // namespace

TEST(StoreCrash, AKilledWriterLeavesIntactStoresWithAWrittenValue) {
    TempDir dir;
    std::mt19937 random(std::random_device{}());
    std::int32_t previous = 0;
    // The rounds share one folder, so each writer starts from what the previous kill left behind.
    for (int round = 0; round < 20; ++round) {
        int fds[2];
        ASSERT_EQ(pipe(fds), 0);
        const pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            close(fds[0]);
            writeForever(dir.path(), fds[1]);
        }
        // The parent must drop its own write end, or the draining loop below would wait forever
        // instead of seeing the end of the pipe.
        close(fds[1]);
        // Kill after a random number of completed writes: the child is then somewhere inside
        // its next pair of writes.
        const int wanted = std::uniform_int_distribution<int>(1, 40)(random);
        std::int32_t acknowledged = previous;
        for (int n = 0; n < wanted; ++n) {
            std::int32_t value = 0;
            ASSERT_EQ(read(fds[0], &value, sizeof value), static_cast<ssize_t>(sizeof value))
                << "writer died";
            acknowledged = value;
        }
        kill(child, SIGKILL);
        int status = 0;
        ASSERT_EQ(waitpid(child, &status, 0), child);
        // Only death by signal counts; a writer that exited with one of its codes hit a store
        // error before the kill.
        ASSERT_TRUE(WIFSIGNALED(status)) << "writer ended on its own, status " << status;
        // Collects the reports written between the last read and the kill. If 5 were read but the
        // child had got to 9, prefs may hold 9 or 10, and the upper bound below would fail against
        // 5.
        for (std::int32_t value = 0; read(fds[0], &value, sizeof value) == sizeof value;)
            acknowledged = value;
        close(fds[0]);

        // Installed before the stores are opened, so errors logged while they recover are counted
        // too.
        engine::ScopedLogCapture log;
        StoreSession session(dir.path());
        ASSERT_TRUE(session.ok()) << "round " << round;
        EXPECT_EQ(log->count(engine::LogLevel::Error), 0) << "round " << round;
        // The fallback of -1 lies below any reported value, so a lost counter fails the lower
        // bound.
        const std::int32_t plain = session.prefs().getInt("counter", -1);
        const auto secure = session.secure().read("counter");
        ASSERT_TRUE(secure.has_value()) << "round " << round;
        const std::int32_t sealed = std::stoi(*secure);
        // The write after the last report may or may not have committed; nothing older is lost.
        EXPECT_GE(plain, acknowledged) << "round " << round;
        EXPECT_LE(plain, acknowledged + 1) << "round " << round;
        // One behind is the case where the kill fell between the two writes of a pair.
        EXPECT_TRUE(sealed == plain || sealed == plain - 1)
            << "round " << round << ": " << sealed << " vs " << plain;
        // At least one new report was read this round, so the counter must have moved on.
        EXPECT_GT(plain, previous) << "round " << round;
        previous = plain;
    }
    EXPECT_EQ(countFiles(dir.path(), ".damaged-"), 0);
}

// Killed between two writes of one batch, a writer leaves neither.
TEST(StoreCrash, AKillInsideABatchKeepsNoneOfItsWrites) {
    TempDir dir;
    {
        // Scoped so that this session is closed before the children open the same folder.
        StoreSession session(dir.path());
        ASSERT_TRUE(session.ok());
        ASSERT_TRUE(session.secure().write("money", "10000"));
        ASSERT_TRUE(session.secure().write("xp", "0"));
    }
    // One write touches only an existing key, two add "besttime", which was not stored before, and
    // three reach "xp" as well. The undo must restore old values and also leave the new key
    // absent.
    for (int writesBeforeKill = 1; writesBeforeKill <= 3; ++writesBeforeKill) {
        const pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            StoreSession session(dir.path());
            engine::SecureBatch batch;
            const char* keys[] = {"money", "besttime", "xp"};
            for (int n = 0; n < writesBeforeKill; ++n)
                if (!engine::SecurePrefs::write(keys[n], "777")) _exit(3);
            // SIGKILL runs no destructors, so the batch is still open when the process ends. A
            // plain return or exit here would not test an interrupted batch.
            raise(SIGKILL);
            _exit(4);
        }
        int status = 0;
        ASSERT_EQ(waitpid(child, &status, 0), child);
        // Tells the intended kill apart from exit code 3, where a write inside the batch was
        // refused.
        ASSERT_TRUE(WIFSIGNALED(status)) << "status " << status;
        engine::ScopedLogCapture log;
        StoreSession session(dir.path());
        ASSERT_TRUE(session.ok());
        EXPECT_EQ(session.secure().read("money"), "10000") << writesBeforeKill;
        EXPECT_EQ(session.secure().read("besttime"), std::nullopt) << writesBeforeKill;
        EXPECT_EQ(session.secure().read("xp"), "0") << writesBeforeKill;
        EXPECT_EQ(log->count(engine::LogLevel::Error), 0);
    }
}

// Copies of the game started together on a fresh folder agree on one key.
TEST(StoreCrash, CopiesStartingTogetherShareOneKey) {
    constexpr int COPIES = 4;
    for (int round = 0; round < 10; ++round) {
        TempDir dir;
        // A starting gate: nothing is ever written to it, and its closing is the signal.
        int gate[2];
        ASSERT_EQ(pipe(gate), 0);
        pid_t children[COPIES];
        for (int i = 0; i < COPIES; ++i) {
            children[i] = fork();
            ASSERT_GE(children[i], 0);
            if (children[i] == 0) {
                // A child holding its own write end would never see the pipe close. Since each
                // fork inherits one, no copy is released until the last child has closed its end
                // as well, which makes them start nearly together.
                close(gate[1]);
                char go = 0;
                if (read(gate[0], &go, 1) != 0) _exit(6); // released when the parent closes the pipe
                engine::ScopedLogCapture log;
                engine::SecureStore store;
                if (!store.open(dir.path())) {
                    std::fprintf(stderr, "copy %d: %s\n", i, store.problem().c_str());
                    _exit(3);
                }
                if (!store.write("copy" + std::to_string(i), "here")) _exit(4);
                for (const auto& line : log->lines())
                    if (line.level == engine::LogLevel::Error)
                        std::fprintf(stderr, "copy %d: %s\n", i, line.message.c_str());
                // A store may open and write successfully and still have logged trouble with the
                // key file, so that gets a code of its own.
                _exit(log->contains(engine::LogLevel::Error, "key file") ? 5 : 0);
            }
        }
        close(gate[0]);
        // Releases the waiting copies.
        close(gate[1]);
        for (int i = 0; i < COPIES; ++i) {
            int status = 0;
            ASSERT_EQ(waitpid(children[i], &status, 0), children[i]);
            EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0)
                << "round " << round << " copy " << i << ": status " << status;
        }
        // Opened after all copies have ended. Reading back every copy's entry shows that none was
        // lost to another's write or sealed with a key that was then replaced.
        engine::SecureStore store;
        ASSERT_TRUE(store.open(dir.path()));
        for (int i = 0; i < COPIES; ++i)
            EXPECT_EQ(store.read("copy" + std::to_string(i)), "here") << "round " << round << " copy " << i;
        EXPECT_EQ(countFiles(dir.path(), ".damaged-"), 0) << "round " << round;
        EXPECT_EQ(countFiles(dir.path(), ".new"), 0) << "round " << round;
    }
}
