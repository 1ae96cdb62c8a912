#include "engine/services/share.h"

#include "engine/core/context.h"
#include "engine/core/log.h"

#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <mutex>

// POSIX leaves this declaration to the program; it is passed on so the opener inherits the
// environment.
extern char** environ;

namespace engine {

namespace {
/// Full path of `program` on PATH, or empty.
std::string findOnPath(const std::string& program) {
    if (program.empty()) return {};
    // A name with a slash is taken as a path and not searched for, as a shell does.
    if (program.find('/') != std::string::npos) return access(program.c_str(), X_OK) == 0 ? program : "";
    const char* path = std::getenv("PATH");
    std::string dirs = path ? path : "/usr/bin:/bin";
    std::size_t start = 0;
    // The bound includes the end so that a trailing empty entry is still tried. For "/usr/bin:"
    // the second round starts at 9, the string's length, and yields an empty directory, which
    // stands for the current one.
    while (start <= dirs.size()) {
        const std::size_t end = dirs.find(':', start);
        const std::string dir = dirs.substr(start, end == std::string::npos ? std::string::npos : end - start);
        std::string candidate = (dir.empty() ? "." : dir) + "/" + program;
        if (access(candidate.c_str(), X_OK) == 0) return candidate;
        if (end == std::string::npos) break;
        start = end + 1;
    }
    return {};
}
} // namespace

namespace {
// The service of the running application and the desktop's helpers; the lock guards them while
// a share runs.
struct ShareState {
    std::mutex mutex;
    std::unique_ptr<ShareService> service;
    DesktopShareService::ClipboardWriter clipboard;
    std::string opener = "xdg-open";
};

ShareState& state() {
    return EngineContext::active().get<ShareState>();
}
} // namespace

// The lock covers only the lookup and the creation, not the use of the returned reference, which
// ends when set replaces the service.
ShareService& ShareService::current() {
    ShareState& s = state();
    std::lock_guard lock(s.mutex);
    if (!s.service) s.service = std::make_unique<DesktopShareService>();
    return *s.service;
}

void ShareService::set(std::unique_ptr<ShareService> service) {
    ShareState& s = state();
    std::lock_guard lock(s.mutex);
    s.service = std::move(service);
}

void DesktopShareService::setClipboardWriter(ClipboardWriter writer) {
    ShareState& s = state();
    std::lock_guard lock(s.mutex);
    s.clipboard = std::move(writer);
}

void DesktopShareService::setOpener(std::string program) {
    ShareState& s = state();
    std::lock_guard lock(s.mutex);
    s.opener = std::move(program);
}

// False only when the path is not an existing regular file; stat follows symbolic links, so a link
// to a file passes.
bool DesktopShareService::shareFile(const std::string& path, const std::string& mimeType) {
    struct stat st {};
    if (::stat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) {
        logError("share: no file to share at " + path);
        return false;
    }
    logInfo("share: file " + path + (mimeType.empty() ? "" : " (" + mimeType + ")"));
    std::string program;
    {
        ShareState& s = state();
        std::lock_guard lock(s.mutex);
        program = findOnPath(s.opener);
    }
    if (program.empty()) {
        logInfo("share: no desktop viewer found; the file stays at " + path);
        return true;
    }
    // The path is one argument of its own, never parsed by a shell.
    std::string arg0 = program;
    // argv needs writable char pointers, hence the copies, which must outlive the spawn call.
    std::string arg1 = path;
    char* argv[] = {arg0.data(), arg1.data(), nullptr};
    pid_t pid = 0;
    // Returns an error number directly, so anything but 0 is a failure. The program is already a
    // full path and needs no further search.
    if (posix_spawn(&pid, program.c_str(), nullptr, nullptr, argv, environ) != 0) {
        logWarning("share: could not start " + program + "; the file stays at " + path);
        return true;
    }
    // xdg-open returns quickly after handing the file on; do not leave a zombie behind.
    int status = 0;
    // Blocks until the opener exits and ignores its exit status, so a program given to setOpener
    // should return promptly.
    waitpid(pid, &status, 0);
    return true;
}

bool DesktopShareService::shareText(const std::string& subject, const std::string& text) {
    logInfo("share: \"" + subject + "\": " + text);
    ClipboardWriter writer;
    {
        ShareState& s = state();
        std::lock_guard lock(s.mutex);
        // Copied so that it runs without the lock; a writer that calls back into this service's
        // setters would otherwise deadlock.
        writer = s.clipboard;
    }
    // Subject "Score" with text "42" becomes two lines; without a subject the text goes out alone.
    const std::string combined = subject.empty() ? text : subject + "\n" + text;
    if (writer && writer(combined)) {
        logInfo("share: text copied to the clipboard");
        return true;
    }
    logInfo("share: no clipboard available; the text is in the log");
    return true;
}

bool RecordingShareService::shareFile(const std::string& path, const std::string& mimeType) {
    // File shares leave subject and text empty, and text shares leave path and type empty.
    shared_.push_back({path, mimeType, {}, {}});
    return true;
}

bool RecordingShareService::shareText(const std::string& subject, const std::string& text) {
    shared_.push_back({{}, {}, subject, text});
    return true;
}

} // namespace engine
