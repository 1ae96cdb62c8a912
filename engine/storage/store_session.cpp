#include "engine/storage/store_session.h"

#include "engine/core/log.h"

#include <cassert>
#include <memory>

namespace engine {

namespace {
// Each app run (each test) with no stores opened has empty ones in memory.
struct MemorySession {
    std::unique_ptr<StoreSession> session;
};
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
    EngineContext& context = EngineContext::active();
    context_ = &context;
    contextLife_ = context.lifetime();
    previous_ = context.stores;
    context.stores = this;
}

const std::string& StoreSession::problem() const {
    if (!problem_.empty()) return problem_;
    return prefs_.problem().empty() ? secure_.problem() : prefs_.problem();
}

StoreSession::~StoreSession() {
    // An application that ended first took its context along; nothing is left to put back.
    if (!bound_ || contextLife_.expired()) return;
    assert(context_->stores == this && "StoreSession: sessions must end in reverse order of opening");
    context_->stores = previous_;
}

StoreSession& StoreSession::current() {
    EngineContext& context = EngineContext::active();
    if (context.stores) return *context.stores;
    auto& memory = context.get<MemorySession>().session;
    if (!memory) {
        logInfo("[storage] no data folder opened; this run keeps its values in memory");
        // Constructing binds it as current; unbind so an explicitly opened session takes over.
        memory = std::make_unique<StoreSession>(std::filesystem::path());
        context.stores = memory->previous_;
        memory->bound_ = false;
    }
    return *memory;
}

} // namespace engine
