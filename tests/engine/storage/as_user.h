// tests/engine/storage/as_user.h — runs a check in a child process as an ordinary user, because
// root opens files whatever their mode says.
#pragma once
#include <filesystem>
#include <functional>
#include <grp.h>
#include <pwd.h>
#include <sys/wait.h>
#include <unistd.h>

namespace testing_storage {

/// The user the checks run as: this one when it is not root, else "nobody". -1 when root has no
/// such user to become.
inline uid_t ordinaryUser(gid_t& group) {
    if (::geteuid() != 0) {
        group = ::getegid();
        return ::geteuid();
    }
    const passwd* nobody = ::getpwnam("nobody");
    if (!nobody) return static_cast<uid_t>(-1);
    group = nobody->pw_gid;
    return nobody->pw_uid;
}

/// Gives `folder` (and what it holds) to the ordinary user.
inline void giveTo(const std::filesystem::path& folder, uid_t user, gid_t group) {
    if (::geteuid() != 0) return;
    [[maybe_unused]] int ignored = ::chown(folder.c_str(), user, group);
    for (const auto& entry : std::filesystem::recursive_directory_iterator(folder))
        ignored = ::chown(entry.path().c_str(), user, group);
}

/// Runs `check` in a child as the ordinary user; answers its result (0..255), or -1 when the child
/// could not become that user or died.
inline int runAs(uid_t user, gid_t group, const std::function<int()>& check) {
    const pid_t child = ::fork();
    if (child < 0) return -1;
    if (child == 0) {
        if (::geteuid() == 0 && (::setgroups(0, nullptr) != 0 || ::setgid(group) != 0 || ::setuid(user) != 0))
            ::_exit(255);
        ::_exit(check());
    }
    int status = 0;
    if (::waitpid(child, &status, 0) != child || !WIFEXITED(status)) return -1;
    return WEXITSTATUS(status) == 255 ? -1 : WEXITSTATUS(status);
}

} // namespace testing_storage
