/*
 * Opens the preference store and the sealed store for one data folder and keeps a chain of open
 * sessions, so code can reach the innermost one without being handed it. When none is open, a
 * session in memory is made on demand and stays outside the chain.
 */
#include "engine/storage/store_session.h"

#include "engine/core/log.h"
#include "engine/core/static_state.h"

#include <cassert>
#include <memory>

namespace engine {

namespace {
std::unique_ptr<StoreSession>& memorySession() {
    static std::unique_ptr<StoreSession> session;
    return session;
}
// A new app run (a test) starts with empty stores in memory.
StaticReset resetMemory{[] { memorySession().reset(); }};
} // namespace

StoreSession::StoreSession(const std::filesystem::path& dataDir) : dataDir_(dataDir) {
    if (dataDir.empty()) {
        prefs_.open({});
        secure_.open({});
    } else {
        std::error_code ec;
        if (std::filesystem::exists(dataDir, ec) && !std::filesystem::is_directory(dataDir, ec)) {
            problem_ = "[storage] the data folder " + dataDir.string() +
                       " is not a folder; nothing is saved this run";
            logError(problem_);
        }
        prefs_.open(dataDir / PREFS_FILE);
        secure_.open(dataDir);
    }
    // Each session remembers the one it covers: open A, then B, and ending B makes A current
    // again; hence the strict reverse order.
    previous_ = current_;
    current_ = this;
}

const std::string& StoreSession::problem() const {
    if (!problem_.empty()) return problem_;
    return prefs_.problem().empty() ? secure_.problem() : prefs_.problem();
}

StoreSession::~StoreSession() {
    if (!bound_) return;
    assert(current_ == this && "StoreSession: sessions must end in reverse order of opening");
    current_ = previous_;
}

StoreSession& StoreSession::current() {
    if (current_) return *current_;
    auto& memory = memorySession();
    if (!memory) {
        logInfo("[storage] no data folder opened; this run keeps its values in memory");
        // Constructing binds it as current; unbind so an explicitly opened session takes over.
        memory = std::make_unique<StoreSession>(std::filesystem::path());
        // `current_` was null on entry, so this restores null. The memory session is thus found
        // again, values kept, whenever no opened session is current.
        current_ = memory->previous_;
        memory->bound_ = false;
    }
    return *memory;
}

} // namespace engine
